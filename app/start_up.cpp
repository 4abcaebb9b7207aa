#include "start_up.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <cstdio>

#include "app_services.h"
#include "engine/app_binding.h"
#include "features/game/render/world_assets.h"
#include "net/connectivity_provider.h"
#include "net/deployment_settings.h"
#include "providers.h"
#include "services/crashlytics_service.h"
#include "services/firebase_core.h"
#include "services/local_prefs.h"
#include "services/secure_store.h"
#include "virnak_app.h"

namespace app {

namespace {

/// One line of standard input without its line end; none at its end.
std::optional<QString> readPasswordLine() {
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    const QByteArray line = input.readLine();
    if (line.isEmpty()) return std::nullopt;
    return QString::fromUtf8(line).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
}

}  // namespace

QCoro::Task<VirnakApp*> main(engine::AppBinding& binding, QStringList args) {
    // Secure storage and the identity service are the plug-ins' over the application's messenger.
    // The identity service is set up with the deployment's settings (data/, beside the assets); it
    // finishes on later turns and the account controller waits for it. A failure is logged and
    // start-up goes on. A deployment that failed its check reaches no identity service at all: every
    // sign-in then fails with that, and the player stays signed out.
    core::connectSecureStore(binding.messenger());
    connectNetworkState(binding.messenger());
    const QString dataDir = QDir(binding.assetsPath()).absoluteFilePath(QStringLiteral(".."));
    const core::DeploymentLoad& deployment = core::processDeployment(QDir::cleanPath(dataDir));
    if (deployment.ok())
        core::initializeFirebase(deployment.settings, binding.messenger());
    else
        core::refuseFirebase(QStringLiteral("the deployment settings are invalid"));
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        core::CrashlyticsService::instance().markCleanExit();
    });
    co_await core::LocalPrefs::instance().init();
    game::WorldAssets::setRoot(binding.assetsPath());
    AppServices::ensure(binding.assetsPath(), core::secureStore()).startInBackground();
    const LaunchArgs launchArgs =
        LaunchArgs::parse(args).withPasswordFromOutside(QProcessEnvironment::systemEnvironment(), readPasswordLine);
    qunsetenv(kPasswordVariable);  // not handed on to anything this process starts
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
