#pragma once

#include <QStringList>

namespace engine {
class AppBinding;
}

namespace app {

class VirnakApp;

/// The application's start-up: reads the launch options and starts the UI inside one provider
/// container whose only override is the parsed `LaunchArgs`. `args` are the start arguments
/// without the program name. Returns the root widget, which the binding's view now holds.
VirnakApp* main(engine::AppBinding& binding, const QStringList& args);

}  // namespace app
