#include "start_up.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <cstdio>

#include "base/environment.h"
#include "base/log.h"
#include "base/worker_pool.h"
#include "engine/app_binding.h"
#include "net/connectivity_provider.h"
#include "net/deployment_settings.h"
#include "net/nakama_client_provider.h"
#include "router.h"
#include "services/app_paths.h"
#include "services/notification_router.h"
#include "services/push_notification_service.h"
#include "shell/app_services.h"
#include "sign_in_reaction.h"
#include "state/auth_providers.h"
#include "state/providers.h"
#include "ui/fonts.h"
#include "ui/navigator.h"
#include "world/render/world_assets.h"
#include <QTimer>
#include "l10n/display_locale.h"
#include "net/v5_config.h"
#include "services/crashlytics_service.h"
#include "services/firebase_core.h"
#include "services/local_prefs.h"
#include "services/preferences_store.h"
#include "services/secure_store.h"
#include "shell/virnak_app.h"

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

QCoro::Task<> startPushNotifications() { co_await core::PushNotificationService::instance().initialize(); }

QCoro::Task<> registerPush(nakama::NakamaClient& client, nakama::Session session) {
    co_await core::PushNotificationService::instance().registerAfterLogin(client, std::move(session));
}

// A new user's sign-in registers for push notifications and, after the next frame, opens a pending one.
void reactToSignIn(VirnakApp& root) {
    // The screens a notification opens are plugged in with the application's screens.
    core::NotificationRouter::Targets targets = core::NotificationRouter::instance().targets();
    targets.navigator = [] {
        ui::Navigator* navigator = rootNavigatorKey.currentState();
        return navigator && navigator->isVisible() ? navigator : nullptr;
    };
    core::NotificationRouter::instance().setTargets(std::move(targets));
    ui::ProviderContainer& container = root.container();
    std::shared_ptr<state::AuthController> auth = container.read(state::authControllerProvider);
    std::shared_ptr<nakama::NakamaClient> client = container.read(nakamaClientProvider);
    static SignInReaction* reaction = nullptr;  // follows the account for the whole run
    delete reaction;
    reaction = new SignInReaction(
        auth->state().value(), [auth](auto listener) { return auth->listen(std::move(listener)); },
        [client, &root](const nakama::Session& session) {
            registerPush(*client, session);
            QTimer::singleShot(0, &root, [] { core::NotificationRouter::instance().consumePending(); });
        });
}

}  // namespace

QCoro::Task<VirnakApp*> main(engine::AppBinding& binding, QStringList args) {
    // The toolkit's pool serves its painting only; the application's own work has threads of its own.
    base::limitToolkitPool();
    // Secure storage and the identity service are the plug-ins' over the application's messenger.
    // The identity service is set up with the deployment's settings (data/, beside the assets); it
    // finishes on later turns and the account controller waits for it. A failure is logged and
    // start-up goes on. A deployment that failed its check reaches no identity service at all: every
    // sign-in then fails with that, and the player stays signed out.
    core::connectSecureStore(binding.messenger());
    connectNetworkState(binding.messenger());
    const QString dataDir = QDir::cleanPath(QDir(binding.assetsPath()).absoluteFilePath(QStringLiteral("..")));
    const core::DeploymentLoad& deploymentLoad = core::processDeployment(dataDir);
    const core::DeploymentSettings deployment = deploymentLoad.settings;
    if (deploymentLoad.ok())
        core::initializeFirebase(deployment, binding.messenger());
    else
        core::refuseFirebase(QStringLiteral("the deployment settings are invalid"));
    core::CrashlyticsService::instance().init();
    core::AnalyticsService::instance().init();
    startPushNotifications();
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        core::CrashlyticsService::instance().markCleanExit();
    });
    co_await core::LocalPrefs::instance().init();
    game::WorldAssets::setRoot(binding.assetsPath());
    if (!ui::Fonts::loadItemIcons(binding.assetsPath()))
        base::logLine(QStringLiteral("fonts"), QStringLiteral("the item icon font is missing; items show stand-in icons"));
    AppServices& services = AppServices::ensure(binding.assetsPath(), core::secureStore());
    // The companion keeps its settings in the local preferences; without them, in the secure store.
    const core::PreferencesOpen preferences = co_await core::openPreferences();
    services.createCompanion(CompanionServices::Dependencies{
        services.audioEngine, services.audio,
        preferences.store ? *preferences.store : core::secureStore(), services.scheduler, services.clock,
        deployment.webBaseUrl, core::appSupportDir(), binding.assetsPath(), voice::SpeechModelPins::load(dataDir),
        core::V5Config::isStaging(), deployment.transportSecurity,
        l10n::resolveDisplayLocale(l10n::Locale::fromQLocale(QLocale::system())).languageCode});
    services.startInBackground();
    const LaunchArgs launchArgs =
        LaunchArgs::parse(args).withPasswordFromOutside(QProcessEnvironment::systemEnvironment(), readPasswordLine);
    // Not handed on to anything this process starts, nor left readable in its memory.
    base::eraseEnvironmentVariable(kPasswordVariable);
    VirnakApp* root = startUi(binding, launchArgs);
    reactToSignIn(*root);
    co_return root;
}

VirnakApp* startUi(engine::AppBinding& binding, const LaunchArgs& launchArgs) {
    auto container = std::make_unique<ui::ProviderContainer>(
        std::vector<ui::Override>{launchArgsProvider.overrideWithValue(launchArgs)});
    auto* root = new VirnakApp(std::move(container), &binding.messenger());
    binding.setRootWidget(root);
    return root;
}

}  // namespace app
