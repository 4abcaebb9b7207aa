#pragma once
// The address sanitizer options every program of ours built with it starts from:
//  - detect_odr_violation=1: the engine and the plugins are shared libraries that each link the static
//    libraries they use, so a class's virtual table is defined in several of them and the dynamic linker
//    picks one; only copies of different sizes are one-definition faults.
//  - intercept_tls_get_addr=0: the leak checker of this toolchain's runtime mistakes a dynamically loaded
//    library's thread-local block (the image plugins' libjpeg) that malloc placed 16 bytes into a page for
//    one with a glibc header, reads a garbage range from it and dies at exit ("Tracer caught signal 11").
//    Untracked, those blocks are still found through glibc's own table, so no leak goes unseen.
//  - allocator_release_to_os_interval_ms=-1: freed memory stays with the process; each return to the
//    system flushes every thread's address cache, and these builds are for development, where CPU time
//    counts for more than resident memory.

#define VIRNAK_ADDRESS_SANITIZER_OPTIONS \
    "detect_odr_violation=1:intercept_tls_get_addr=0:allocator_release_to_os_interval_ms=-1"
