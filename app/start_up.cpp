#include "start_up.h"

#include <QCoreApplication>
#include <QDir>

#include "app_services.h"
#include "engine/app_binding.h"
#include "features/game/render/world_assets.h"
#include "net/deployment_settings.h"
#include "providers.h"
#include "services/crashlytics_service.h"
#include "services/firebase_core.h"
#include "services/local_prefs.h"
#include "services/secure_store.h"
#include "virnak_app.h"

namespace app {

QCoro::Task<VirnakApp*> main(engine::AppBinding& binding, QStringList args) {
    // Secure storage and the identity service are the plug-ins' over the application's messenger.
    // The identity service is set up with the deployment's settings (data/, beside the assets); it
    // finishes on later turns and the account controller waits for it. A failure is logged and
    // start-up goes on.
    core::connectSecureStore(binding.messenger());
    const QString dataDir = QDir(binding.assetsPath()).absoluteFilePath(QStringLiteral(".."));
    core::initializeFirebase(core::loadDeploymentSettings(QDir::cleanPath(dataDir)).settings, binding.messenger());
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        core::CrashlyticsService::instance().markCleanExit();
    });
    co_await core::LocalPrefs::instance().init();
    game::WorldAssets::setRoot(binding.assetsPath());
    AppServices::ensure(binding.assetsPath(), core::secureStore()).startInBackground();
    const LaunchArgs launchArgs = LaunchArgs::parse(args);
    co_return startUi(binding, launchArgs);
}

VirnakApp* startUi(engine::AppBinding& binding, const LaunchArgs& launchArgs) {
    auto container = std::make_unique<ui::ProviderContainer>(
        std::vector<ui::Override>{launchArgsProvider.overrideWithValue(launchArgs)});
    auto* root = new VirnakApp(std::move(container), &binding.messenger());
    binding.setRootWidget(root);
    return root;
}

}  // namespace app
