// The application library's entry point, called by the engine with the start arguments.
#include <QStringList>
#include <cstdio>
#include <exception>

#include "app_screens.h"
#include "engine/app_binding.h"
#include "start_up.h"
#include "virnak_engine.h"

extern "C" VIRNAK_ENGINE_EXPORT void virnak_app_main(VirnakAppBindingRef binding, int argc,
                                                     const char* const* argv) {
    try {
        QStringList args;
        for (int i = 0; i < argc; ++i) args.append(QString::fromUtf8(argv[i]));
        app::registerAppScreens();
        // Runs on: the root widget appears once the local preferences are open.
        app::main(engine::AppBinding::fromRef(binding), args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[app] start-up failed: %s\n", e.what());
    }
}
