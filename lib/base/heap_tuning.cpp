#include "base/heap_tuning.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace base {

void returnLargeBlocksToSystem() {
#if defined(__GLIBC__)
    // 256 KiB: a 128 x 128 frame or a decoded page is mapped on its own, small objects stay in the arenas.
    constexpr int kMapThresholdBytes = 256 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes);
    // Give the top of an arena back once 1 MiB of it is free, instead of the adaptive default: small
    // blocks freed between the periodic trims would otherwise keep up to 8 MiB more resident.
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    // Two arenas: otherwise every decoding and network thread gets one of its own, and the free
    // space left in each of them stays resident.
    mallopt(M_ARENA_MAX, 2);
#endif
}

void returnFreePagesToSystem() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace base
