// Sign-in submitted on the log-in page to the character list drawn with the account's cards, over the
// local stack on loopback: the identity-service emulator (VIRNAK_TEST_AUTH_EMULATOR) and the
// game-server peer, with the real account controller and the root shell. Reports the median in
// milliseconds. Run from a release build with the emulator started (see bench/entry/run).
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QUuid>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/binary_messenger.h"
#include "features/auth/entry_context.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/login_page.h"
#include "features/character/roster_rules.h"
#include "firebase_auth_channel.h"
#include "firebase_core_channel.h"
#include "game_server/game_server_peer.h"
#include "nakama/nakama_client.h"
#include "net/nakama_client_provider.h"
#include "router.h"
#include "run_task.h"
#include "secure_storage_channel.h"
#include "services/channel_key_value_store.h"
#include "services/firebase_auth_service.h"
#include "services/firebase_core.h"
#include "services/local_prefs.h"
#include "shell/virnak_app.h"
#include "state/auth_controller.h"
#include "state/auth_providers.h"
#include "state/providers.h"
#include "storage/in_memory_key_value_store.h"
#include "support/bench_support.h"
#include "ui/frame.h"
#include "ui/motion.h"
#include "ui/provider_container.h"
#include "ui/router.h"

namespace {

using bench_support::median;

using Clock = std::chrono::steady_clock;
using testing_support::runTask;

// Used both to create the account and to fill in the log-in form, so the two must stay the same.
const QString kPassword = QStringLiteral("correct-horse-9");

template <typename T>
std::shared_ptr<T> borrowed(T* object) {
    // The empty deleter lends the object without passing on ownership, so the real owner must keep
    // it alive for as long as a copy of the pointer is in use.
    return std::shared_ptr<T>(object, [](T*) {});
}

/// Turns the loop until `done` holds or 10 s pass.
bool pumpUntil(const std::function<bool()>& done) {
    QElapsedTimer wait;
    wait.start();
    while (!done() && wait.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // processEvents() does not deliver deferred deletions when no event loop is running, so
        // they are sent here; otherwise widgets released with deleteLater() would pile up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::Frame::end();
    }
    // Asks once more, so that a condition met during the last turn before the time limit still
    // counts.
    return done();
}

/// Notes when a character card is first painted after arm().
class PaintWatch : public QObject {
public:
    // Filtering on the application object catches cards that do not exist yet when the watch is
    // made. It needs a QApplication to be running.
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    void arm() { seen_.reset(); }
    std::optional<Clock::time_point> seen() const { return seen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once a time is noted, later paints are ignored until arm() clears it.
        if (seen_ || event->type() != QEvent::Paint) return false;
        const QString name = watched->objectName();
        // Sprite widgets inside a card share the card's name prefix, so they are excluded by their
        // longer one. The filter runs before the widget handles the event, so the time noted is
        // the start of the paint.
        if (name.startsWith(QLatin1String("character-card-")) && !name.startsWith(QLatin1String("character-card-sprite-")))
            seen_ = Clock::now();
        return false;
    }

private:
    std::optional<Clock::time_point> seen_;
};

/// The account layer and the shell over the emulator and the game-server peer.
class LocalStack {
public:
    // The steps build on each other: the peer must run before its port is read, and the storage
    // and identity handlers are served on the platform side before initializeFirebase() uses the
    // app side. False means that the peer did not start or Firebase was not initialised.
    bool start(const QString& emulator) {
        game_server_peer::PeerConfig config;
        config.identityProjectId = "demo-virnak";
        peer_ = std::make_unique<game_server_peer::GameServerPeer>(config);
        if (!peer_->start()) return false;
        client_ = std::make_unique<nakama::NakamaClient>(nakama::GameServerEndpoint{
            QStringLiteral("127.0.0.1"), peer_->port(), QString::fromStdString(peer_->config().serverKey), false});
        secure_storage_plugin::serveSecureStorage(pair_.platform(), store_);
        host_ = std::make_unique<firebase_plugins::IdentityHost>(store_, clock_);
        firebase_plugins::serveFirebaseCore(pair_.platform(), *host_);
        firebase_plugins::serveFirebaseAuth(pair_.platform(), *host_);
        core::DeploymentSettings settings;
        // The emulator value is appended straight after the scheme, so it must be a bare host and
        // port.
        settings.identityEndpoint = QUrl(QStringLiteral("http://") + emulator);
        settings.identityApiKey = QStringLiteral("bench-api-key");
        settings.identityProjectId = QStringLiteral("demo-virnak");
        runTask(core::initializeFirebase(settings, pair_.app(), firebase_));
        controller_ = std::make_unique<state::AuthController>(*client_, firebase_, appStore_, clock_, false,
                                                              state::AuthTimeouts{5000, 5000, 5000});
        runTask(prefs_.init());
        return firebase_.isInitialized();
    }

    /// A new account with two characters, signed out again.
    QString makeAccount() {
        // A random id gives each run its own address, so sign-up does not collide with an account
        // the emulator still holds.
        const QString email = QStringLiteral("bench-%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128));
        runTask(controller_->signUpEmail(QStringLiteral("Bench"), email, kPassword));
        // The characters are created before logout() because each call needs the session that
        // sign-up opened.
        for (const char* made : {R"({"name":"Ann","gender":"female"})", R"({"name":"Bo","gender":"male"})"})
            runTask(client_->rpc(*controller_->session(), QStringLiteral("character_create"), QString::fromLatin1(made)));
        runTask(controller_->logout());
        return email;
    }

    void startShell() {
        // The overrides make the shell use this stack's controller, client and preferences, so the
        // account made by makeAccount() is known to the same server the shell talks to.
        auto container = std::make_unique<ui::ProviderContainer>(std::vector<ui::Override>{
            state::authControllerProvider.overrideWithValue(borrowed(controller_.get())),
            app::nakamaClientProvider.overrideWithValue(borrowed(client_.get())),
            entry::assetRootProvider.overrideWithValue(QStringLiteral(VIRNAK_ASSET_DIR)),
            entry::localPrefsProvider.overrideWithValue(&prefs_),
        });
        root = std::make_unique<app::VirnakApp>(std::move(container), &pair_.app());
        root->resize(1280, 720);
        root->show();
        controller_->build();
    }

    template <typename T = QWidget>
    T* find(const QString& name) const {
        // Hidden widgets are passed over, so a page that exists but is not showing does not count.
        // Returns null when nothing visible matches; root must be set first.
        for (T* widget : root->findChildren<T*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }

    state::AuthController& controller() { return *controller_; }

    std::unique_ptr<app::VirnakApp> root;

private:
    base::SystemClock clock_;
    std::unique_ptr<game_server_peer::GameServerPeer> peer_;
    storage::InMemoryKeyValueStore store_;
    engine::MessengerPair pair_;
    // Built from pair_, which therefore has to be declared above it.
    core::ChannelKeyValueStore appStore_{&pair_.app()};
    std::unique_ptr<nakama::NakamaClient> client_;
    std::unique_ptr<firebase_plugins::IdentityHost> host_;
    core::FirebaseAuthService firebase_;
    // Declared after the client, the Firebase service and the store it is built from, so it is
    // destroyed before them.
    std::unique_ptr<state::AuthController> controller_;
    storage::InMemoryKeyValueStore prefsStore_;
    // Preferences open on the in-memory store above, so no run inherits settings from an earlier
    // one.
    core::LocalPrefs prefs_{
        [this]() -> QCoro::Task<core::PreferencesOpen> { co_return core::PreferencesOpen{&prefsStore_, {}}; }};
};

// One account and one shell serve all iterations. Each signs in through the form, waits for the
// first card to be painted and logs out again, which brings the shell back to where the next one
// starts.
void BM_SignInToCharacterList(benchmark::State& state) {
    const QString emulator = qEnvironmentVariable("VIRNAK_TEST_AUTH_EMULATOR");
    if (emulator.isEmpty()) {
        state.SkipWithError("VIRNAK_TEST_AUTH_EMULATOR is not set");
        return;
    }
    // Turns reduced motion off whatever the system asks for, so the animations are part of what is
    // measured; the override is cleared at the end.
    ui::Motion::setReducedOverride(false);
    LocalStack stack;
    if (!stack.start(emulator)) {
        state.SkipWithError("the local stack did not start");
        return;
    }
    const QString email = stack.makeAccount();
    character::rosterRunFlags().autoEnterConsumed = true;  // the list stays; no character is entered
    stack.startShell();
    PaintWatch roster;
    std::vector<double> times;
    for (auto _ : state) {
        // Either page will do as a starting point; from the landing page the router is sent on to
        // the log-in form.
        if (!pumpUntil([&] { return stack.find(QStringLiteral("login-submit")) || stack.find(QStringLiteral("landing-login")); })) {
            state.SkipWithError("no log-in page");
            return;
        }
        if (!stack.find(QStringLiteral("login-submit"))) stack.root->router().go(QStringLiteral("/login"));
        pumpUntil([&] { return stack.find<entry::EntryField>(QStringLiteral("login-email")) != nullptr; });
        stack.find<entry::EntryField>(QStringLiteral("login-email"))->setText(email);
        stack.find<entry::EntryField>(QStringLiteral("login-password"))->setText(kPassword);
        // Without this the time noted in the previous iteration would still be set and the wait
        // below would end at once.
        roster.arm();
        // Finding the page and filling in the fields happen before this point and are not
        // measured.
        const auto submitted = Clock::now();
        stack.find<QAbstractButton>(QStringLiteral("login-submit"))->click();
        if (!pumpUntil([&] { return roster.seen().has_value(); })) {
            state.SkipWithError("the character list was not drawn");
            return;
        }
        // The end is the time noted by the paint filter, not the moment the wait returns, so the
        // rest of that loop turn is left out.
        times.push_back(std::chrono::duration<double, std::milli>(*roster.seen() - submitted).count());
        // The library expects seconds here, while the median above is kept in milliseconds.
        state.SetIterationTime(std::chrono::duration<double>(*roster.seen() - submitted).count());
        runTask(stack.controller().logout());
    }
    state.counters["median_ms"] = median(times);
    // root is the stack's first member and would otherwise be destroyed last, after the controller
    // and client that the shell only borrows.
    stack.root.reset();
    ui::Motion::setReducedOverride(std::nullopt);
}

}  // namespace

// Manual time makes the library count only what SetIterationTime() reports, so logging out between
// iterations is free. The count is fixed because every iteration is a whole sign-in.
BENCHMARK(BM_SignInToCharacterList)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, as that is when the platform plugin is
    // chosen; with it the bench needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench_support::runBenchmarks(argc, argv);
}
