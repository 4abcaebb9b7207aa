#include "start_up.h"

#include <QDir>

#include "base/clock.h"
#include "engine/app_binding.h"
#include "launch_args.h"
#include "net/deployment_settings.h"
#include "providers.h"
#include "services/firebase_core.h"
#include "services/secure_store.h"
#include "virnak_app.h"

namespace app {

VirnakApp* main(engine::AppBinding& binding, const QStringList& args) {
    // The identity service with the deployment's settings (data/, beside the assets). It finishes
    // on later turns; the account controller waits for it. A failure is logged and start-up goes on.
    static const base::SystemClock clock;
    const QString dataDir = QDir(binding.assetsPath()).absoluteFilePath(QStringLiteral(".."));
    core::initializeFirebase(core::loadDeploymentSettings(QDir::cleanPath(dataDir)).settings, core::secureStore(),
                             clock);

    const LaunchArgs launchArgs = LaunchArgs::parse(args);
    auto container = std::make_unique<ui::ProviderContainer>(
        std::vector<ui::Override>{launchArgsProvider.overrideWithValue(launchArgs)});
    auto* root = new VirnakApp(std::move(container));
    binding.setRootWidget(root);
    return root;
}

}  // namespace app
