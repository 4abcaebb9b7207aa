// The application library the test engine starts: it records the arguments it was given.
#include <cstdio>
#include <string>

#include "test_engine_control.h"
#include "virnak_engine.h"

extern "C" void virnak_app_main(VirnakAppBindingRef, int argc, const char* const* argv) {
    virnak_test_engine_note(("app started argc=" + std::to_string(argc)).c_str());
    for (int i = 0; i < argc; ++i) {
        // Hex keeps every byte, blanks and line breaks included, on one record line.
        std::string line = "app argument ";
        for (const char* c = argv[i]; *c != '\0'; ++c) {
            char hex[3];
            std::snprintf(hex, sizeof(hex), "%02x", static_cast<unsigned char>(*c));
            line += hex;
        }
        virnak_test_engine_note(line.c_str());
    }
}
