#pragma once

// The application's real root, signed in over the local stack, with the game page's routes: the
// identity-service emulator, the game-server peer and the zone peer.
#include <QAbstractButton>

#include "base/json.h"
#include "features/auth/entry_context.h"
#include "features/board/board_post_view.h"
#include "features/character/roster_rules.h"
#include "features/dm/dm_chat_view.h"
#include "features/dm/social_entry.h"
#include "features/game/game_page_deps.h"
#include "features/game/game_screens.h"
#include "net/nakama_client_provider.h"
#include "page_stack_fixture.h"
#include "router.h"
#include "services/local_prefs.h"
#include "shell/virnak_app.h"
#include "state/auth_providers.h"
#include "state/board_repository.h"
#include "state/providers.h"
#include "state/social_providers.h"
#include "state/zone_session_provider.h"
#include "ui/router.h"

namespace page_test {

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

        signInPlayer();
        if (HasFatalFailure()) return;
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
            app::deviceLocaleProvider.overrideWithValue(QLocale(localeName)),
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

    /// Signs the player in before the root is built: a new e-mail account unless a case says otherwise.
    virtual void signInPlayer() {
        controller_->build();
        signUp();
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

    /// The device locale the shell starts in (its display language).
    QString localeName = QStringLiteral("en");
    storage::InMemoryKeyValueStore prefsStore;
    core::LocalPrefs prefs{[this]() -> QCoro::Task<core::PreferencesOpen> {
        co_return core::PreferencesOpen{&prefsStore, {}};
    }};
    QString characterId;
    std::unique_ptr<app::VirnakApp> root;
};

}  // namespace page_test
