// The game's own narration events on the game page over the local stack reach the companion's
// narration: a level-up sent by the zone and a wandering player coming into view are spoken, and so is
// the gear sheet's notice of a set that cannot be worn yet.
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTemporaryDir>

#include "features/game/game_page_narration.h"
#include "features/game/hud/companion_game_bridge.h"
#include "page_stack_fixture.h"
#include "scripted_speech.h"
#include "services/narration/narration_bubble.h"
#include "services/narration/narration_controller.h"
#include "services/voice/eluma_voice_controller.h"
#include "storage/in_memory_key_value_store.h"

namespace {

using page_test::PageStackTest;

constexpr const char* kRules = R"(
version: 1
rules:
  - id: up
    trigger: level_up
    say: 레벨 {level} 달성!
  - id: near
    trigger: nearby_player
    say: 누가 왔어.
)";

class NarrationOnPage : public PageStackTest {
protected:
    void SetUp() override {
        PageStackTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QFile asset(rulesDir.filePath(QStringLiteral("narration.yaml")));
        ASSERT_TRUE(asset.open(QIODevice::WriteOnly));
        asset.write(kRules);
        asset.close();
        narration.emplace(companion::NarrationController::Dependencies{
            voice, bubble, preferences, zoneClock, zoneClock, assistantOn, network,
            rulesDir.filePath(QStringLiteral("narration.yaml")), rulesDir.filePath(QStringLiteral("support")),
            QUrl(QStringLiteral("http://127.0.0.1:9")), false, [] { return false; },
            [this] { return narratedGame(); }});
    }
    void TearDown() override {
        PageStackTest::TearDown();
        source.reset();
        narration.reset();
    }

    /// The page's game as narration reads it, one source per game.
    companion::NarrationGame* narratedGame() {
        game::IsoHuntGame* game = page ? page->game() : nullptr;
        if (!game) return nullptr;
        if (game != sourceGame) {
            source.emplace(*game);
            sourceGame = game;
        }
        return &*source;
    }

    /// Opens the page with narration wired as the program wires it, and runs until the world shows
    /// the zone's monsters and the game has been entered for narration (inventory and progression
    /// received).
    void enterZone() {
        std::shared_ptr<game::GamePageDeps> deps = makeDeps();
        deps->sheets = game::hostedSheetOpeners();
        game::wireNarration(deps->companion, *narration, [this] { return narratedGame(); });
        page = openPage(deps);
        ASSERT_TRUE(runUntil([&] {
            game::IsoHuntGame* g = page->game();
            return connected() && g && g->player() && g->selfState() && !g->isoWorld().mobs.empty() && g->lastProg &&
                   g->inventory.value().ready;
        })) << page->statusLine().toStdString();
        run(500);
    }

    QTemporaryDir rulesDir;
    QNetworkAccessManager network;
    companion_test::ScriptedSpeech speech;
    storage::InMemoryKeyValueStore preferences;
    base::ValueNotifier<bool> assistantOn{true};
    companion::ElumaVoiceController voice{{speech, preferences, zoneClock, zoneClock, assistantOn, QStringLiteral("ko")}};
    companion::NarrationBubble bubble{zoneClock};
    std::optional<companion::NarrationController> narration;
    std::optional<hud::GameNarrationSource> source;
    game::IsoHuntGame* sourceGame = nullptr;
    QPointer<game::GamePage> page;  // goes with the navigator
};

TEST_F(NarrationOnPage, aLevelUpFromTheZoneIsSpoken) {
    enterZone();
    ASSERT_NE(page->game(), nullptr);
    EXPECT_FALSE(speech.spoken.contains(QStringLiteral("레벨 2 달성!")));
    zonePeer->sendLine(QStringLiteral("PROG 0 0 400 2 0 0 0 0"));
    EXPECT_TRUE(run(3000, [&] { return speech.spoken.contains(QStringLiteral("레벨 2 달성!")); }))
        << speech.spoken.join(QLatin1Char('|')).toStdString();
}

TEST_F(NarrationOnPage, aPlayerJoiningNearbyIsSpoken) {
    enterZone();
    ASSERT_NE(page->game(), nullptr);
    EXPECT_TRUE(page->game()->isoWorld().remotePcs.size() == 0) << "nobody else is in the zone yet";
    // A second hunter joins the zone at the same spawn.
    zone::ZoneSessionController other(zoneClock, zoneClock);
    bool done = false, joined = false;
    [](zone::ZoneSessionController& c, zone::ZoneConnectRequest r, bool& d, bool& o) -> QCoro::Task<> {
        o = co_await c.connect(std::move(r));
        d = true;
    }(other, zone::ZoneConnectRequest{"acc-bo", "c-bo", "Bo", "n0nce", zonePeer->udpAddr()}, done, joined);
    ASSERT_TRUE(run(5000, [&] { return done; }));
    ASSERT_TRUE(joined);
    EXPECT_TRUE(run(3000, [&] { return speech.spoken.contains(QStringLiteral("누가 왔어.")); }))
        << speech.spoken.join(QLatin1Char('|')).toStdString();
    other.dispose();
    run(200);
}

TEST_F(NarrationOnPage, theGearSheetSpeaksWhatASetStillLacks) {
    enterZone();
    ASSERT_NE(page->game(), nullptr);
    page->game()->onOpenGearSheet();  // what the HUD's gear button calls
    run(500);
    QWidget* sheet = navigator->findChild<QWidget*>(QStringLiteral("gearSheet"));
    ASSERT_NE(sheet, nullptr);
    QWidget* content = sheet->findChild<QWidget*>(QStringLiteral("gearSheetContent"));
    QWidget* incomplete = nullptr;
    for (QWidget* card : sheet->findChildren<QWidget*>()) {
        if (!card->objectName().startsWith(QStringLiteral("setCard_s")) || !card->isVisible()) continue;
        if (!content || !content->isAncestorOf(card)) continue;
        auto* owned = card->findChild<QLabel*>(QStringLiteral("setOwned"));
        if (owned && owned->text() != QStringLiteral("3/3")) {
            incomplete = card;
            break;
        }
    }
    ASSERT_NE(incomplete, nullptr) << "a set the new character does not own whole";
    QTest::mouseClick(incomplete, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(run(3000, [&] {
        for (const QString& line : speech.spoken)
            if (line.startsWith(QStringLiteral("You don't have "))) return true;
        return false;
    })) << speech.spoken.join(QLatin1Char('|')).toStdString();
}

}  // namespace
