#include "start_up.h"

#include <QCoreApplication>
#include <QDir>

#include "app_services.h"
#include "base/clock.h"
#include "engine/app_binding.h"
#include "net/deployment_settings.h"
#include "providers.h"
#include "services/crashlytics_service.h"
#include "services/firebase_core.h"
#include "services/local_prefs.h"
#include "services/secure_store.h"
#include "virnak_app.h"

namespace app {

QCoro::Task<VirnakApp*> main(engine::AppBinding& binding, QStringList args) {
    // The identity service with the deployment's settings (data/, beside the assets). It finishes
    // on later turns; the account controller waits for it. A failure is logged and start-up goes on.
    static const base::SystemClock clock;
    const QString dataDir = QDir(binding.assetsPath()).absoluteFilePath(QStringLiteral(".."));
    core::initializeFirebase(core::loadDeploymentSettings(QDir::cleanPath(dataDir)).settings, core::secureStore(),
                             clock);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        core::CrashlyticsService::instance().markCleanExit();
    });
    co_await core::LocalPrefs::instance().init();
    AppServices::ensure(binding.assetsPath()).startInBackground();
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
