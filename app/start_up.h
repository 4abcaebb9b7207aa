#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

#include "state/launch_args.h"

namespace engine {
class AppBinding;
}

namespace app {

class VirnakApp;

/// The application's start-up, in order: marks a clean exit when the application quits, opens the local
/// preferences and waits for them, starts the audio service and the graphics and overhead settings
/// without waiting, parses the launch options and starts the UI. `args` are the start arguments without
/// the program name. Completes with the root widget, which the binding's view now holds.
QCoro::Task<VirnakApp*> main(engine::AppBinding& binding, QStringList args);

/// Starts the UI: one provider container whose only override is `launchArgs`, with the root widget.
VirnakApp* startUi(engine::AppBinding& binding, const LaunchArgs& launchArgs);

}  // namespace app
