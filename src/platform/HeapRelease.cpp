#include "platform/HeapRelease.h"

// Any C library header defines the library's own macros (__GLIBC__) tested below.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#elif defined(__APPLE__)
#include <malloc/malloc.h>
#endif

void HeapRelease::returnFreedMemory() {
#if defined(__GLIBC__)
    // Every arena, not only the main one: output is decoded on worker threads too.
    malloc_trim(0);
#elif defined(__APPLE__)
    malloc_zone_pressure_relief(nullptr, 0);
#endif
}
