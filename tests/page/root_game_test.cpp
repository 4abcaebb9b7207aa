// The game page inside the application's real root over the local stack: the HUD's board button,
// the control menu's log-out and the shell's teardown after it, and what a notification opens.
#include <QAbstractButton>
#include <QWindow>

#include "base/json.h"
#include "features/board/board_post_view.h"
#include "features/character/roster_rules.h"
#include "features/auth/entry_context.h"
#include "features/dm/dm_chat_view.h"
#include "features/dm/social_entry.h"
#include "features/game/game_page_deps.h"
#include "features/game/game_screens.h"
#include "net/nakama_client_provider.h"
#include "page_stack_fixture.h"
#include "providers.h"
#include "router.h"
#include "services/local_prefs.h"
#include "state/auth_providers.h"
#include "state/board_repository.h"
#include "state/social_providers.h"
#include "state/zone_session_provider.h"
#include "ui/router.h"
#include "virnak_app.h"

namespace {

using testing_support::runTask;

template <typename T>
std::shared_ptr<T> borrowed(T* object) {
    return std::shared_ptr<T>(object, [](T*) {});
}

/// The root shell signed in, with the game page's routes, entering a character into the zone peer's
/// world. The zone session and the game page run on the zone's manual clock.
class RootGame : public page_test::ZoneStackTest {
protected:
    void SetUp() override {
        ZoneStackTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ui::Frame::end();
        game::registerGameScreens();
        character::rosterRunFlags() = {};
        character::rosterRunFlags().autoEnterConsumed = true;
        runTask(prefs.init());
        startWorld(4);

        controller_->build();
        signUp();
        ASSERT_TRUE(controller_->session());
        const auto created = runTask(client_->rpc(*controller_->session(), QStringLiteral("character_create"),
                                                  QStringLiteral(R"({"name":"Hunter","gender":"female"})")));
        ASSERT_TRUE(created);
        const auto json = base::json::parse(created->value_or(QString()).toStdString());
        characterId = QString::fromStdString(base::json::readString(*json, "id").value_or(""));
        ASSERT_FALSE(characterId.isEmpty());

        // The container is the party's only owner.
        auto* auth = controller_.get();
        auto party = std::make_shared<social::PartyController>(realtimeConnector(), clock_, clock_,
                                                               [auth] { return auth->session(); });
        auto container = std::make_unique<ui::ProviderContainer>(std::vector<ui::Override>{
            state::authControllerProvider.overrideWithValue(borrowed(controller_.get())),
            app::nakamaClientProvider.overrideWithValue(borrowed(client_.get())),
            app::deviceLocaleProvider.overrideWithValue(QLocale(QStringLiteral("en"))),
            entry::assetRootProvider.overrideWithValue(QStringLiteral(VIRNAK_ASSET_DIR)),
            entry::localPrefsProvider.overrideWithValue(&prefs),
            app::zoneSessionProvider.overrideWithValue(
                std::make_shared<zone::ZoneSessionController>(zoneClock, zoneClock)),
            social::partyControllerProvider.overrideWithValue(std::move(party)),
        });
        root = std::make_unique<app::VirnakApp>(std::move(container), &pair_.app());
        root->resize(1280, 720);
        root->show();
        pump();
        // The page's own timers run on the zone's clock; the view draws without OpenGL.
        const std::shared_ptr<game::GamePageDeps>& deps = root->container().read(game::gamePageDepsProvider);
        deps->clock = &zoneClock;
        deps->scheduler = &zoneClock;
        deps->rasterView = true;
        ASSERT_TRUE(waitReal([&] { return root->router().location() == QStringLiteral("/characters"); }))
            << root->router().location().toStdString();
    }

    void TearDown() override {
        root.reset();
        pump();
        settle(10);
        ZoneStackTest::TearDown();
    }

    ui::Navigator& navigator() const { return *app::rootNavigatorKey.currentState(); }
    QWidget* topContent() const {
        const ui::Route* top = navigator().top();
        return top ? top->content() : nullptr;
    }
    template <typename T = QWidget>
    T* visible(const QString& name) const {
        for (T* widget : root->findChildren<T*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        pump();
    }

    /// Goes to the character's game page and runs until the world shows the player from the zone.
    game::GamePage* enterZone() {
        root->router().go(QStringLiteral("/play/") + characterId);
        pump();
        game::GamePage* page = nullptr;
        const bool shown = runUntil([&] {
            page = dynamic_cast<game::GamePage*>(topContent());
            game::IsoHuntGame* g = page ? page->game() : nullptr;
            return g && g->player() && g->selfState();
        });
        EXPECT_TRUE(shown) << (page ? page->statusLine().toStdString() : root->router().location().toStdString());
        return shown ? page : nullptr;
    }

    storage::InMemoryKeyValueStore prefsStore;
    core::LocalPrefs prefs{[this]() -> QCoro::Task<core::PreferencesOpen> {
        co_return core::PreferencesOpen{&prefsStore, {}};
    }};
    QString characterId;
    std::unique_ptr<app::VirnakApp> root;
};

TEST_F(RootGame, theHudBoardButtonOpensTheBoard) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("hud-board")) != nullptr; }));
    EXPECT_EQ(visible(QStringLiteral("boardSheet")), nullptr);
    click(visible(QStringLiteral("hud-board")));
    EXPECT_TRUE(waitReal([&] { return visible(QStringLiteral("boardSheet")) != nullptr; }));
}

TEST_F(RootGame, loggingOutThroughTheControlMenuSignsOutAndTheShellGoesCleanly) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);
    page->game()->onOpenControlMenu();
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("control-menu-log-out")) != nullptr; }));
    click(visible(QStringLiteral("control-menu-log-out")));
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("logoutDialogConfirm")) != nullptr; }));
    click(visible(QStringLiteral("logoutDialogConfirm")));
    EXPECT_TRUE(runUntil([&] { return !controller_->session() && root->router().location() == QStringLiteral("/login"); }))
        << root->router().location().toStdString();
    EXPECT_TRUE(std::holds_alternative<zone::ZoneSessionIdle>(
        root->container().read(app::zoneSessionProvider)->stateValue()));
    // The shell goes while the page's last waits may still be pending.
    root.reset();
    pump();
    settle(10);
}

/// What a notification opens over the signed-in shell.
class RootNotifications : public RootGame {
protected:
    void route(core::PendingNotification notification) {
        core::NotificationRouter::Targets targets;
        targets.navigator = [] { return app::rootNavigatorKey.currentState(); };
        core::NotificationRouter router{social_entry::withNotificationOpeners(std::move(targets))};
        auto routing = router.route(std::move(notification));
        waitReal([&] { return routing.isReady(); });
        pump();
    }
};

TEST_F(RootNotifications, aConversationAPostOrTheBoardOpens) {
    const QString category = QStringLiteral("free");
    const auto post = runTask(social::BoardRepository(*client_, *controller_->session())
                                  .postCreate(category, QStringLiteral("Selling armor"), QStringLiteral("Cheap")));
    ASSERT_TRUE(post) << post.failure().text().toStdString();

    route({"n1", "dm", "peer-1", {}, {}});
    EXPECT_NE(dynamic_cast<dm::DmChatView*>(topContent()), nullptr) << "the conversation as a page";
    navigator().pop();
    pump();

    route({"n2", "board", {}, category, post->key});
    EXPECT_TRUE(waitReal([&] { return dynamic_cast<board::BoardPostView*>(topContent()) != nullptr; }))
        << "the post's page";
    navigator().pop();
    pump();

    struct Case {
        const char* what;
        QString postKey;
    };
    for (const Case& c : {Case{"no post named", {}}, Case{"a post that cannot be fetched", QStringLiteral("gone")}}) {
        SCOPED_TRACE(c.what);
        route({"n3", "board", {}, category, c.postKey});
        EXPECT_TRUE(waitReal([&] { return visible(QStringLiteral("boardSheet")) != nullptr; }));
        navigator().pop();
        pump();
        EXPECT_TRUE(waitReal([&] { return visible(QStringLiteral("boardSheet")) == nullptr; }));
    }
}

/// Movement lines the zone peer received whose intent is not zero.
int movingInputsAtPeer(const zonepeer::ZoneTestPeer& peer) {
    int moving = 0;
    for (const auto& r : peer.received()) {
        const QStringList t = r.line.split(QLatin1Char(' '));
        if (t.value(0) == QLatin1String("INPUT") && (t.value(2).toInt() != 0 || t.value(3).toInt() != 0)) ++moving;
    }
    return moving;
}

TEST_F(RootGame, aMovementKeyHeldRightAfterEnteringMovesThePlayerWithoutAClick) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->findChild<QWidget*>(QStringLiteral("gameView")), nullptr);
    // The world takes keys once it has finished loading.
    ASSERT_TRUE(runUntil([&] { return page->game()->player()->isMounted(); }));
    EXPECT_EQ(movingInputsAtPeer(*zonePeer), 0);
    // The key goes where the window sends it, as a player's key press does.
    QWindow* window = root->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::keyPress(window, Qt::Key_W);
    for (int ms = 0; ms < 600; ms += 16) {
        pump(1);
        zoneClock.advance(16);
    }
    QTest::keyRelease(window, Qt::Key_W);
    pump();
    QWidget* focus = root->focusWidget();
    EXPECT_GT(movingInputsAtPeer(*zonePeer), 0)
        << "keyboard focus on " << (focus ? focus->objectName().toStdString() : std::string("nothing"));
}

}  // namespace
