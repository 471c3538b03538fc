#include "platform/HeapRelease.h"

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
