#pragma once
// The address sanitizer's defaults for a program built with it (base/address_sanitizer_options.h says
// which and why). Include from exactly one source of the program (the one with main): it defines the
// function the sanitizer runtime looks up at start.

#include "base/address_sanitizer_options.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIRNAK_ADDRESS_SANITIZER 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define VIRNAK_ADDRESS_SANITIZER 1
#endif

#ifdef VIRNAK_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options() {
    return VIRNAK_ADDRESS_SANITIZER_OPTIONS;
}
#endif
