/*
 * Gives the entry tests a running shell whose account controller, game client and preferences
 * belong to the fixture and are only lent to the shell's providers. SetUp clears process-wide
 * state, the test signs a player up, and startShell builds a fresh provider container and window,
 * as often as a test wants a new run. Helpers then find visible widgets by object name, click them
 * and turn the event loop until a condition holds. A small loopback HTTP server stands in for the
 * mail endpoint, and a channel handler can report a machine without network.
 */
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "account_fixture.h"
#include "engine/method_channel.h"
#include "features/auth/account_deletion_service.h"
#include "features/auth/entry_context.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/login_page.h"
#include "features/character/roster_rules.h"
#include "identity/identity_client.h"
#include "identity/identity_config.h"
#include "net/connectivity_provider.h"
#include "net/nakama_client_provider.h"
#include "router.h"
#include "services/local_prefs.h"
#include "shell/virnak_app.h"
#include "state/auth_providers.h"
#include "state/providers.h"
#include "support/await_events.h"
#include "support/frame_pump.h"
#include "ui/frame.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "ui/placeholder_page.h"
#include "ui/router.h"

// gtest finds PrintTo through the namespace of the argument's type, so it must sit where QString
// does, also when Qt is built with a namespace of its own.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace entry_test {

// The deleter does nothing, so the fixture keeps ownership and the object must outlive every copy
// of the pointer.
template <typename T>
std::shared_ptr<T> borrowed(T* object) {
    return std::shared_ptr<T>(object, [](T*) {});
}

/// A loopback HTTP endpoint answering every request with one status and body; keeps the bodies.
class MailEndpoint {
public:
    MailEndpoint() {
        // No port is given, so the system picks a free one, and url() reads it back.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal can stand for several waiting connections, hence the loop.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/fn").arg(server_.serverPort())); }

    int status = 200;
    QByteArray body = "{}";
    QList<QByteArray> requests;
    QList<QByteArray> paths;

private:
    // A request may arrive in pieces, so the bytes are gathered per socket until the blank line
    // and then Content-Length bytes are there; without that header the body counts as empty. "POST
    // /fn HTTP/1.1" records the path /fn. Path and body are copied before the buffer is removed,
    // because the reference into the hash ends there. Status and body are read when answering, so
    // a test may change them between requests.
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        int length = 0;
        for (const QByteArray& line : buffer.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toInt();
        if (buffer.size() < end + 4 + length) return;
        paths.append(buffer.left(buffer.indexOf('\n')).split(' ').value(1));
        requests.append(buffer.mid(end + 4, length));
        buffers_.remove(socket);
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

/// The platform side of the connectivity plug-in on a machine whose network is down.
struct NoNetwork {
    explicit NoNetwork(engine::BinaryMessenger& platform) : channel(platform, "virnak/connectivity") {
        // Whatever method is called gets the same answer, a list holding only "none".
        channel.setMethodCallHandler([](const engine::MethodCall&, engine::MethodReply reply) {
            reply.success(engine::EncodableValue(engine::EncodableList{engine::EncodableValue(std::string("none"))}));
        });
    }
    ~NoNetwork() { channel.setMethodCallHandler({}); }
    engine::MethodChannel channel;
};

/// The root shell with the entry screens over the real account controller, the identity-service
/// emulator and the game-server peer. Fails under CI=true when the emulator is missing.
class EntryStackTest : public accounts_test::AccountTest {
protected:
    void SetUp() override {
        if (qgetenv("VIRNAK_TEST_AUTH_EMULATOR").isEmpty() && qgetenv("CI") == "true")
            FAIL() << "the identity-service emulator is not running (VIRNAK_TEST_AUTH_EMULATOR)";
        AccountTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        ui::Frame::end();
        ui::Motion::setReducedOverride(true);
        entry::LoginPage::resetLaunchCredentialsForTesting();
        // These flags outlive a test; without the reset, an automatic entry used up earlier would
        // change where the next roster leads.
        character::rosterRunFlags() = {};
        accounts_test::runTask(prefs.init());
    }

    void TearDown() override {
        // The shell holds borrowed pointers to the controller and the client, so it has to go
        // before the base class takes those down.
        root.reset();
        pump();
        app::disconnectNetworkState();
        ui::Motion::setReducedOverride(std::nullopt);
        AccountTest::TearDown();
    }

    void startShell(app::LaunchArgs args = {}, const QString& locale = QStringLiteral("en")) {
        // A second call replaces the running shell: the old one is destroyed and its pending
        // events are handled before the new one is built.
        root.reset();
        pump();
        entry::AccountDeletionService::Deps deps;
        deps.firebase = firebase_.get();
        deps.clock = &clock_;
        deps.scheduler = &clock_;
        deps.signOutEverywhere = [this]() -> QCoro::Task<> { co_await controller_->logout(); };
        // Read once here, so a test that wants another endpoint sets mailEndpoint before starting
        // the shell.
        deps.mailEndpoint = mailEndpoint.isEmpty() ? mail.url() : mailEndpoint;
        auto container = std::make_unique<ui::ProviderContainer>(std::vector<ui::Override>{
            state::authControllerProvider.overrideWithValue(borrowed(controller_.get())),
            app::nakamaClientProvider.overrideWithValue(borrowed(client_.get())),
            app::deviceLocaleProvider.overrideWithValue(QLocale(locale)),
            app::launchArgsProvider.overrideWithValue(std::move(args)),
            entry::assetRootProvider.overrideWithValue(QStringLiteral(VIRNAK_ASSET_DIR)),
            entry::localPrefsProvider.overrideWithValue(&prefs),
            entry::accountDeletionServiceProvider.overrideWithValue(
                std::make_shared<entry::AccountDeletionService>(std::move(deps))),
        });
        root = std::make_unique<app::VirnakApp>(std::move(container), &pair_.app());
        root->resize(1280, 720);
        root->show();
        pump();
    }

    /// Signs up a player, then starts the shell signed in as that player.
    QString startSignedIn(const QString& name = QStringLiteral("Ann")) {
        const QString email = signUp(name);
        startShell();
        controller_->build();
        waitFor([&] { return screen() == "CharacterListPage"; });
        return email;
    }

    static void pump(int turns = 6) { testing_support::pumpFrames(turns); }

    /// Turns the loop until `done` holds (the peers answer in real time; up to the tests' ceiling).
    bool waitFor(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        // The condition is tested before the first turn and again after the last, so it should
        // have no side effects. Deferred deletions are sent explicitly, which lets a wait for a
        // vanished widget finish. Running out of time does not fail the test by itself; the caller
        // has to check the result.
        while (!done() && timer.elapsed() < testing_support::kEventCeilingMs) {
            testing_support::awaitEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ui::Frame::end();
        }
        return done();
    }

    ui::Navigator& navigator() const { return *app::rootNavigatorKey.currentState(); }
    ui::Router& router() const { return root->router(); }

    QWidget* topPage() const {
        // Goes from the top down past dialogs, sheets and other routes that are not pages, so
        // screen() still names the page beneath an open dialog.
        for (int i = navigator().depth() - 1; i >= 0; --i) {
            const ui::Route* route = navigator().routeAt(i);
            if (route->kind() == ui::RouteKind::page) return route->content();
        }
        return nullptr;
    }

    QString screen() const {
        QWidget* page = topPage();
        if (page == nullptr) return {};
        if (auto* placeholder = dynamic_cast<app::PlaceholderPage*>(page)) return placeholder->screen();
        return page->objectName();
    }

    /// The visible widget of that name and type anywhere in the shell (pages, sheets, dialogs, overlays).
    template <typename T = QWidget>
    T* find(const QString& name) const {
        // Several widgets can share a name, for instance on a covered page, so hidden matches are
        // passed over.
        for (T* widget : root->findChildren<T*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }

    template <typename T = QWidget>
    T* waitForWidget(const QString& name) {
        waitFor([&] { return find<T>(name) != nullptr; });
        return find<T>(name);
    }

    void click(const QString& name) {
        auto* widget = waitForWidget(name);
        // Ends only this helper; the test itself continues after a missing widget.
        ASSERT_NE(widget, nullptr) << name.toStdString() << " on " << screen().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        pump();
    }

    /// The field of that name on the top page.
    entry::EntryField* field(const QString& name) const { return find<entry::EntryField>(name); }

    void type(const QString& name, const QString& text) {
        entry::EntryField* f = field(name);
        ASSERT_NE(f, nullptr) << name.toStdString();
        // Replaces the whole text in one go, without key events. Unlike click, this helper does
        // not wait, so the field must already be visible.
        f->setText(text);
    }

    QString labelText(const QString& name) const {
        auto* label = find<QLabel>(name);
        // A missing label reads like an empty one, so waiting for a text also covers the label not
        // being there yet.
        return label ? label->text() : QString();
    }

    /// Removes the identity user from another device (its own client and storage), behind the program's back.
    void removeIdentityUserElsewhere(const QString& email) {
        QNetworkAccessManager network;
        // A store of its own keeps this sign-in apart from the fixture's client, whose session
        // still looks valid afterwards.
        storage::InMemoryKeyValueStore store;
        identity::IdentityClient other(network, store, clock_,
                                       identity::IdentityConfig::forEndpoint(identityEndpoint_, QStringLiteral("test-api-key")));
        ASSERT_TRUE(accounts_test::runTask(other.signInWithEmail(email, accounts_test::kPassword)).ok());
        ASSERT_TRUE(accounts_test::runTask(other.deleteCurrentUser()).ok());
    }

    bool identityAccountExists(const QString& email) {
        // Probes by signing in with the tests' shared password, which replaces the current sign-in
        // of identity_ and, on success, ends signed out. Any failed sign-in counts as a missing
        // account.
        const auto signedIn = accounts_test::runTask(identity_->signInWithEmail(email, accounts_test::kPassword));
        if (signedIn.ok()) accounts_test::runTask(identity_->signOut());
        return signedIn.ok();
    }

    MailEndpoint mail;
    QUrl mailEndpoint;  // the endpoint the deletion service calls; `mail` when empty
    storage::InMemoryKeyValueStore prefsStore;
    // The store is declared first, so it outlives the preferences that point to it. The opener
    // runs when SetUp calls init().
    core::LocalPrefs prefs{[this]() -> QCoro::Task<core::PreferencesOpen> { co_return core::PreferencesOpen{&prefsStore, {}}; }};
    std::unique_ptr<app::VirnakApp> root;
};

}  // namespace entry_test
