/* The engine's interface must stay plain C: this file only has to compile as C. */
#include "virnak_engine.h"

int virnak_c_header_check(void);

int virnak_c_header_check(void) {
    VirnakEngineProperties properties = {0};
    VirnakEngineRef (*create)(const VirnakEngineProperties*) = virnak_engine_create;
    properties.app_library_path = "data/app.so";
    return properties.entry_point_argc + (create != virnak_engine_create);
}
