#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "base/log.h"
#include "engine/app_binding.h"
#include "engine/method_channel.h"
#include "net/connectivity_provider.h"
#include "net/nakama_client_provider.h"
#include "pump.h"
#include "shell/app_services.h"
#include "shell/virnak_app.h"
#include "start_up.h"
#include "state/providers.h"
#include "ui/motion.h"

namespace {

/// A binding without an engine: the root widget goes into a plain parent widget; the data folder is a
/// temporary one holding `deployment` as deployment.json.
class TestBinding : public engine::AppBinding {
public:
    explicit TestBinding(const QByteArray& deployment) {
        QDir(data.path()).mkdir(QStringLiteral("assets"));
        QFile file(QDir(data.path()).filePath(QStringLiteral("deployment.json")));
        if (file.open(QIODevice::WriteOnly)) file.write(deployment);
    }
    engine::BinaryMessenger& messenger() override { return pair.app(); }
    void setRootWidget(QWidget* root) override { root->setParent(&view); }
    QString assetsPath() const override { return QDir(data.path()).filePath(QStringLiteral("assets")); }

    QTemporaryDir data;
    engine::MessengerPair pair;
    QWidget view;
};

/// The platform side of a channel that records the methods called on it and answers none.
struct SilentChannel {
    SilentChannel(engine::BinaryMessenger& platform, const char* name) : channel(platform, name) {
        channel.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodReply reply) {
            methods.push_back(call.method);
            reply.error("unavailable", "not served here");
        });
    }
    engine::MethodChannel channel;
    std::vector<std::string> methods;
};

/// The platform side of the connectivity plug-in: a wired network; counts the state checks.
struct WiredNetwork {
    explicit WiredNetwork(engine::BinaryMessenger& platform) : channel(platform, "virnak/connectivity") {
        channel.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodReply reply) {
            if (call.method == "check") ++checks;
            reply.success(engine::EncodableValue(engine::EncodableList{engine::EncodableValue(std::string("ethernet"))}));
        });
    }
    engine::MethodChannel channel;
    int checks = 0;
};

TEST(StartUp, runsTheRootInsideOneContainerWithTheParsedLaunchArgs) {
    // Without motion the sign-in screen starts no preview scene, whose asset loads would still be
    // under way when the test ends (the scene has tests of its own).
    ui::Motion::setReducedOverride(true);
    const std::shared_ptr<void> restoreMotion(nullptr, [](void*) { ui::Motion::setReducedOverride(std::nullopt); });
    // A deployment that fails its check: no identity endpoint, and a web host reached in the clear far away.
    TestBinding binding(R"({"gameServerHost": "127.0.0.1", "serverKey": "0f1e2d3c4b5a69788796a5b4c3d2e1f0",
        "transportSecurity": false, "identityApiKey": "k", "identityProjectId": "demo-virnak",
        "webBaseUrl": "http://www.example.com/files", "accountDeletionEndpoint": "http://127.0.0.1:8088/d"})");
    WiredNetwork network(binding.pair.platform());
    SilentChannel identity(binding.pair.platform(), "virnak/firebase_core");
    base::LogCapture log;
    // The password variable is read once and its bytes are overwritten before it leaves the environment.
    const QByteArray secret("env-secret-value");
    qputenv(app::kPasswordVariable, secret);
    const char* held = std::getenv(app::kPasswordVariable);
    ASSERT_NE(held, nullptr);
    app::VirnakApp* root =
        QCoro::waitFor(app::main(binding, {"--character", "Hunter 1", "--password", "s3cret-literal"}));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parentWidget(), &binding.view);
    const app::LaunchArgs& args = root->container().read(app::launchArgsProvider);
    EXPECT_EQ(args.characterName, QString("Hunter 1"));
    EXPECT_FALSE(args.account.has_value());
    EXPECT_FALSE(args.password.has_value()) << "a password on the command line is refused";
    EXPECT_EQ(log.matching(app::kLiteralPasswordRefused).size(), 1);
    EXPECT_EQ(std::getenv(app::kPasswordVariable), nullptr);
    EXPECT_EQ(QByteArray(held, secret.size()), QByteArray(secret.size(), '\0'));
    // The connectivity state started with the application and asked the platform.
    ASSERT_NE(root->container().read(app::connectivityProvider), nullptr);
    EXPECT_TRUE(engine_test::pumpUntil([&] { return network.checks > 0; }));

    // The deployment is read once, its problem logged once, and no identity service is set up with it:
    // the set-up is logged as failed and start-up went on.
    const core::DeploymentSettings& settings = root->container().read(app::deploymentSettingsProvider);
    EXPECT_TRUE(settings.identityEndpoint.isEmpty());
    EXPECT_EQ(log.matching("identityEndpoint is missing").size(), 1);
    EXPECT_EQ(log.matching("webBaseUrl may use plain http only on a loopback host").size(), 1);
    // The refused web host is not used: the companion was handed none, so its speech models say so.
    EXPECT_TRUE(settings.webBaseUrl.isEmpty());
    app::AppServices* services = app::AppServices::current();
    ASSERT_TRUE(services != nullptr && services->companion != nullptr);
    voice::TovanModelManager& models = services->companion->speech().models();
    QCoro::waitFor(models.ensureModel());
    EXPECT_TRUE(models.error().contains("no usable web host")) << models.error().toStdString();
    EXPECT_TRUE(engine_test::pumpUntil([&] { return !log.matching("Firebase").isEmpty(); }));
    EXPECT_TRUE(identity.methods.empty()) << identity.methods.front();
    // The session restoration the shell started asks the (absent) plug-ins too; let it end.
    engine_test::pump(50);

    // The host is told to end (Ctrl+C in the terminal): the application confirms the close without its
    // question, and no connectivity check is left waiting.
    bool stoppedAtConfirm = false;
    engine::MethodChannel lifecycle(binding.pair.platform(), app::VirnakApp::kLifecycleChannel);
    lifecycle.setMethodCallHandler([&](const engine::MethodCall& call, engine::MethodReply reply) {
        if (call.method == "confirmClose") stoppedAtConfirm = root->container().read(app::connectivityProvider)->stopped();
        reply.success();
    });
    bool answered = false;
    lifecycle.invokeMethod("onExitRequested", {}, [&](const engine::MethodResult&) { answered = true; });
    ASSERT_TRUE(engine_test::pumpUntil([&] { return answered; }));
    EXPECT_TRUE(stoppedAtConfirm);
    EXPECT_EQ(root->findChild<QWidget*>(QStringLiteral("closeDialog")), nullptr) << "no question";
    lifecycle.setMethodCallHandler({});
}

TEST(StartUp, launchArgsProviderAloneHoldsNoOptions) {
    ui::ProviderContainer container;
    EXPECT_EQ(container.read(app::launchArgsProvider), app::LaunchArgs{});
}

}  // namespace
