#pragma once

// Hands the heap memory this process has freed back to the system. After a long output is
// cleared or a command ends, the allocator keeps the freed pages for later use; the resident
// size then stays at its high-water mark although nothing uses the memory any more.
namespace HeapRelease {

// Returns freed heap pages to the system where the allocator allows it; elsewhere does nothing.
// Costs a walk over the heap (a few milliseconds for a large one): call it after big frees,
// not on every small one.
void returnFreedMemory();

} // namespace HeapRelease
