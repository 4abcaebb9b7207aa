#include "start_up.h"

#include <QDir>

#include "engine/app_binding.h"
#include "launch_args.h"
#include "net/deployment_settings.h"
#include "providers.h"
#include "services/firebase_core.h"
#include "services/secure_store.h"
#include "virnak_app.h"

namespace app {

VirnakApp* main(engine::AppBinding& binding, const QStringList& args) {
    // Secure storage and the identity service are the plug-ins' over the application's messenger.
    // The identity service is set up with the deployment's settings (data/, beside the assets); it
    // finishes on later turns and the account controller waits for it. A failure is logged and
    // start-up goes on.
    core::connectSecureStore(binding.messenger());
    const QString dataDir = QDir(binding.assetsPath()).absoluteFilePath(QStringLiteral(".."));
    core::initializeFirebase(core::loadDeploymentSettings(QDir::cleanPath(dataDir)).settings, binding.messenger());

    const LaunchArgs launchArgs = LaunchArgs::parse(args);
    auto container = std::make_unique<ui::ProviderContainer>(
        std::vector<ui::Override>{launchArgsProvider.overrideWithValue(launchArgs)});
    auto* root = new VirnakApp(std::move(container));
    binding.setRootWidget(root);
    return root;
}

}  // namespace app
