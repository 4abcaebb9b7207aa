// The game page over the local stack: entering a zone, the welcome's tuning, leaving in order, the
// watchdog and the refused connect, the teleport and the read-only dungeon.
#include <QAbstractButton>
#include <QLabel>

#include "base/log.h"
#include "features/game/game_page_texts.h"
#include "page_stack_fixture.h"

namespace {

using page_test::PageStackTest;

/// A welcome with every tuning token (1 sid, 6 map, 32 the auto-combat default off).
const QString kWelcome = QStringLiteral(
    "WELCOME 1 x 0 0 2500 virnak_2km 60 150 2 5 3 2 6 9 80 20 11 3 75 2000 10 90 130 170 210 110 55 22 0 0 0 0");

// Tests here share one path: enterZone opens the page, the peer then sends lines or falls silent,
// and the result is read from the page's status line, the dialogs above it, the recorded locations
// and the words that reached the peer. What the peer will answer has to be set before the page
// opens, since the welcome or refusal comes back during the connect.
class GamePageStack : public PageStackTest {
protected:
    /// Opens the page and runs until the world shows the player and monsters from the zone.
    game::GamePage* enterZone(std::shared_ptr<game::GamePageDeps> deps = nullptr, l10n::Lang lang = l10n::Lang::En) {
        // The page comes back before it has a game, so page->game() is asked for again on each
        // check below instead of being kept from here.
        game::GamePage* page = openPage(std::move(deps), lang);
        // The null checks run from left to right: g is tested before its player, state and world
        // are touched. Waiting for a monster as well proves that zone data has arrived, not just
        // the welcome.
        const bool shown = runUntil([&] {
            game::IsoHuntGame* g = page->game();
            return connected() && g && g->player() && g->selfState() && !g->isoWorld().mobs.empty();
        });
        // A timeout is reported with EXPECT because gtest's ASSERT macros can't be used in a
        // function that returns a value. The page is returned even then, which is why callers
        // check page->game() before they dereference it.
        game::IsoHuntGame* g = page->game();
        EXPECT_TRUE(shown) << "status: " << page->statusLine().toStdString() << " game " << (g != nullptr)
                           << " player " << (g && g->player()) << " self " << (g && g->selfState())
                           << " mobs " << (g ? g->isoWorld().mobs.size() : 0);
        return page;
    }
};

TEST_F(GamePageStack, entersTheZoneAppliesTheWelcomeAndLeavesInOrder) {
    // Set before enterZone, because the connect made there is what this line answers.
    zonePeer->setWelcomeLine(kWelcome);
    game::GamePage* page = enterZone();
    ASSERT_NE(page->game(), nullptr);
    game::IsoHuntGame& g = *page->game();
    EXPECT_TRUE(autoEntered);
    EXPECT_EQ(page->statusLine(), "✓ Connected sid=1 (" + zonePeer->udpAddr() + ")");
    EXPECT_TRUE(page->overlayActive("hud"));
    EXPECT_EQ(g.pcTitle.value(), "Hunter (Lv 1)");

    // The welcome's tuning values.
    const core::WorldMetrics& m = core::WorldMetrics::instance();
    // Zero is a real spacing, not a missing value, so it has to replace whatever was active
    // before.
    EXPECT_EQ(game::IsoHuntWorld::activeSepSpacingPx(), 0.0);
    // These metrics live in a process-wide singleton that the welcome writes to. The 130, 90 and
    // 210 below are tokens of kWelcome, so a shifted token would show up here as a wrong number.
    EXPECT_EQ(m.minAttackCooldownTicks, 1);
    EXPECT_EQ(m.walkSpeedCmPerSec, 130);
    EXPECT_EQ(m.attackRangeCm, 90);
    EXPECT_EQ(m.maxHpBase, 210);

    // Nothing stored and the server's default off: automatic combat stays off, HP potions are on.
    EXPECT_EQ(g.autoCombatMode(), hud::AutoCombatMode::off);
    EXPECT_TRUE(g.autoPotion.value().hpEnabled);
    EXPECT_TRUE(g.autoSetupHint.value());
    // Both requests are sent by the client on its own after the connect; the test does nothing to
    // trigger them.
    const QStringList words = wordsAtPeer();
    EXPECT_TRUE(words.contains("PROGREQ"));
    EXPECT_TRUE(words.contains("INVREQ"));

    // Leaving while a trade is open: the trade is cancelled, the party left, then the farewell.
    g.trade.setValue(zone::TradeState{});
    // The trade is put straight into the game's state, without an exchange with the peer. Clearing
    // the received lines afterwards leaves only what the departure sends to be judged.
    zonePeer->clearReceived();
    g.callbacks().onLeaveToLobby();
    pump();
    ASSERT_NE(dialog("leaveDialog"), nullptr);
    press("leaveDialogConfirm");
    // The navigation is awaited first, and the 300 ms after it give the last lines time to reach
    // the peer before they are read.
    ASSERT_TRUE(run(3000, [&] { return !locations.isEmpty(); }));
    EXPECT_EQ(locations, QStringList{"/characters"});
    run(300);
    QStringList order;
    // Other words may arrive in between, so only the three of interest are kept, in order of
    // arrival.
    for (const QString& w : wordsAtPeer())
        if (w == "TCANCEL" || w == "PSETPARTY" || w == "BYE") order.push_back(w);
    // At least three, not exactly three: a repeated word after the first three is accepted, so
    // TCANCEL, PSETPARTY, BYE, BYE would still pass.
    ASSERT_GE(order.size(), 3);
    EXPECT_EQ(order.mid(0, 3), (QStringList{"TCANCEL", "PSETPARTY", "BYE"}));
    EXPECT_TRUE(std::holds_alternative<zone::ZoneSessionIdle>(zone->stateValue()));
}

}  // namespace

namespace {

// Checks the watchdog from both sides of its limit on a connection that has worked: quiet while
// snapshots come, quiet 4 s after they stop, and one dialog within the next 2 s.
TEST_F(GamePageStack, aZonePeerThatStopsGivesTheLostConnectionDialogAndTheWayBack) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page->game(), nullptr);
    run(2000);
    EXPECT_EQ(dialog("connectionLostDialog"), nullptr) << "snapshots keep the connection alive";
    // The zone world is built on the peer, so it has to stop before the peer is destroyed.
    stopWorld();
    zonePeer.reset();
    run(4000);
    EXPECT_EQ(dialog("connectionLostDialog"), nullptr) << "not before 5 s without a snapshot";
    // 4000 ms have already passed, so this wait reaches 6000 ms and takes in the 5 s limit with a
    // second to spare.
    ASSERT_TRUE(run(2000, [&] { return dialog("connectionLostDialog") != nullptr; }));
    run(5000);
    // Depth 2 is the page plus one dialog; a second dialog from a later tick would make it 3.
    EXPECT_EQ(navigator->depth(), 2) << "one dialog, however many ticks pass";
    press("connectionLostDialogButton");
    EXPECT_EQ(locations, QStringList{"/characters"});
    EXPECT_TRUE(run(500, [&] { return std::holds_alternative<zone::ZoneSessionIdle>(zone->stateValue()); }));
}

// Both ways of failing the first connect must end in the same text and the same entering screen.
// They differ only in the count of wire rejections.
TEST_F(GamePageStack, aRefusedOrSilentFirstConnectKeepsThePageWithTheFailureOnItsStatusLine) {
    struct Case {
        zonepeer::HelloReply reply;
        int rejections;  // a refused wire protocol also shows the update screen
    };
    for (const Case c : {Case{zonepeer::HelloReply::protoUnsupported, 1}, Case{zonepeer::HelloReply::silent, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.reply));
        // Both cases run in one fixture, so the counter starts again here; otherwise the silent
        // case would still see the 1 from the refused case.
        wireRejections = 0;
        zonePeer->setHelloReply(c.reply);
        game::GamePage* page = openPage();
        ASSERT_TRUE(runUntil([&] { return page->statusText().startsWith("Zone connection failed"); }));
        EXPECT_EQ(page->statusText(), "Zone connection failed (already connected or refused)");
        EXPECT_EQ(wireRejections, c.rejections);
        // Long past the watchdog's limits: no dialog, and the page stays where it is.
        run(30000);
        EXPECT_EQ(navigator->depth(), 1) << navigator->top()->name().toStdString();
        EXPECT_TRUE(locations.isEmpty());
        // The game already exists when the connect fails, unlike after a failed enter, where it
        // stays null.
        EXPECT_NE(page->game(), nullptr);
        // The entering screen still covers the world: it says why and offers the way back.
        auto* back = page->findChild<QAbstractButton*>("enteringBack");
        // The button and the label are found by object name, so renaming either widget breaks
        // these lookups without a compile error.
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isVisible());
        auto* text = page->findChild<QLabel*>("enteringText");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), page->statusText());
        // The session's own error, when it holds one, else the page's failure text.
        if (const auto* failed = std::get_if<zone::ZoneSessionError>(&zone->stateValue()))
            EXPECT_EQ(page->statusLine(), QStringLiteral("✗ ") + failed->text);
        else
            EXPECT_EQ(page->statusLine(), page->statusText());
        // The page goes before the session it uses. The session is then disposed and replaced, so
        // the next case doesn't start from this one's failure.
        navigator.reset();
        pump();
        zone->dispose();
        zone = std::make_shared<zone::ZoneSessionController>(zoneClock, zoneClock);
    }
}

// Covers failures that come before any zone connect: no session at all, and a server that refuses
// the character. In both the page has no game, only its status text and the way back.
TEST_F(GamePageStack, signedOutOrAFailedEnterSaysWhyAndOffersTheWayBack) {
    struct Case {
        bool signedOut;
        const char* status;
    };
    for (const Case c : {Case{true, "No session"}, Case{false, "Failed to enter"}}) {
        signedOut = c.signedOut;
        // The refusal must be in place before openPage, which starts the enter request.
        if (!c.signedOut) peer_.inject("character_enter", game_server_peer::InjectedFailure::refusal("no_character"));
        game::GamePage* page = openPage();
        ASSERT_TRUE(waitReal([&] { return !page->statusText().isEmpty(); }));
        EXPECT_TRUE(page->statusText().startsWith(c.status)) << page->statusText().toStdString();
        EXPECT_EQ(page->game(), nullptr);
        auto* back = page->findChild<QAbstractButton*>("enteringBack");
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isVisible());
        // The click is delivered synchronously, so the location can be read on the next line.
        // value(0) gives an empty string on an empty list, so a click without effect fails the
        // check instead of reading out of range.
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_EQ(locations.value(0), "/characters");
        // Cleared so that the next case's value(0) is its own navigation and not this one.
        locations.clear();
        navigator.reset();
        pump();
    }
}

// Runs in Korean to check that the character's name and the raw reason token are both placed into
// the translated text. The status line carries the reason too, but not the name.
TEST_F(GamePageStack, aKickShowsTheCharacterInItsDialogOnceAndReturnsToTheList) {
    game::GamePage* page = enterZone(nullptr, l10n::Lang::Ko);
    ASSERT_NE(page->game(), nullptr);
    zonePeer->sendLine("KICKED duplicate_login");
    ASSERT_TRUE(run(1000, [&] { return dialog("kickDialog") != nullptr; }));
    auto* message = dialog("kickDialog")->findChild<QLabel*>("kickDialogMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "\"Hunter\" 캐릭터로 다른 기기에서 로그인하여 연결이 종료되었습니다.\n\n(사유: duplicate_login)");
    EXPECT_EQ(page->statusLine(), "⚠ 다른 기기에서 로그인 (duplicate_login)");
    run(3000);
    // Still the page and one dialog after three more seconds: the end of the connection must not
    // stack another dialog on top of the kick.
    EXPECT_EQ(navigator->depth(), 2);
    press("kickDialogButton");
    EXPECT_EQ(locations, QStringList{"/characters"});
    EXPECT_TRUE(std::holds_alternative<zone::ZoneSessionIdle>(zone->stateValue()));
}

TEST_F(GamePageStack, aTeleportReconnectsSwitchesToTheAssignedMapAndCountsTheReadOnlyExitDown) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page->game(), nullptr);
    game::IsoHuntGame& g = *page->game();
    EXPECT_EQ(g.autoCombatMode(), hud::AutoCombatMode::magnetic)
        << "nothing stored and a welcome without the default flag: automatic combat comes on";
    // The capture has to exist before the teleport, because the line about the assigned map is
    // logged during the reconnect.
    base::LogCapture log;
    // Answers the reconnect, not the current session. It assigns gangnam_subway although the
    // teleport names subway_dungeon, so the client has to follow the server's map and not the one
    // it asked for.
    zonePeer->setWelcomeLine("WELCOME 2 x 8 4 120 gangnam_subway");
    zonePeer->clearReceived();
    zonePeer->sendTele("subway_dungeon", 300, -400);
    // Both parts are needed: sid 2 shows that the new welcome was taken, and the active map shows
    // that the switch followed it.
    ASSERT_TRUE(runUntil([&] {
        return g.selfSid.value() == 2 && core::WorldMetrics::instance().activeMap.mapId == "gangnam_subway";
    })) << page->statusLine().toStdString();
    EXPECT_EQ(log.matching("enterDungeon(subway_dungeon): 서버가 gangnam_subway 로 배정").size(), 1);
    const auto hellos = zonePeer->receivedOfKind("HELLO");
    // The received lines were cleared before the teleport, so this counts the reconnect alone. Its
    // HELLO still names the requested map, as the assigned one is known only from the answer.
    ASSERT_EQ(hellos.size(), 1);
    EXPECT_TRUE(hellos.front().line.contains("subway_dungeon")) << hellos.front().line.toStdString();
    EXPECT_TRUE(runUntil([&] { return g.autoCombatMode() == hud::AutoCombatMode::off; }))
        << "no restore on this road: automatic combat goes off";
    EXPECT_TRUE(zonePeer->receivedOfKind("PROGREQ").size() >= 1) << "the new session is bound again";

    // Level 1 is at or below the map's gate of 100: read-only, and the forced exit counts down.
    if (!g.lastProg) g.lastProg = zone::ProgressionEvent{};  // the progression the zone reports for the character
    ASSERT_TRUE(run(200, [&] { return g.dungeonReadOnly.value(); }));
    EXPECT_EQ(g.dungeonExitCountdown.value(), 60);
    // The countdown's second by second, a picture every quarter of a second.
    const auto never = [] { return false; };
    run(30000, never, 250);
    EXPECT_EQ(g.dungeonExitCountdown.value(), 30);
    // 30 s are left and 31 s pass, so the extra second also shows that the count stops at 0 and
    // doesn't go negative.
    run(31000, never, 250);
    EXPECT_EQ(g.dungeonExitCountdown.value(), 0);
}

TEST_F(GamePageStack, theWindowClosingAsksThenLeavesBeforeItLetsTheProgramExit) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page->game(), nullptr);
    // Empty means the request is still waiting for the player, so the tests of has_value below
    // tell a pending request from an answered one.
    std::optional<ui::AppExitResponse> answer;
    // The coroutine runs up to its co_await when called and finishes later. Its captures live in
    // the lambda object, so ask, answer and page must all outlive the suspended request; a
    // temporary lambda would leave it with dangling references.
    auto ask = [&]() -> QCoro::Task<> { answer = co_await page->lifecycle().requestExit(); };
    ask();
    pump();
    ASSERT_NE(dialog("exitDialog"), nullptr);
    press("exitDialogCancel");
    ASSERT_TRUE(waitReal([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, ui::AppExitResponse::cancel);
    EXPECT_TRUE(connected()) << "cancelling keeps the game running";

    // Emptied again, or the wait below would succeed at once on the earlier cancel.
    answer.reset();
    zonePeer->clearReceived();
    ask();
    pump();
    press("exitDialogConfirm");
    ASSERT_TRUE(run(2000, [&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, ui::AppExitResponse::exit);
    EXPECT_TRUE(wordsAtPeer().contains("BYE")) << "the farewell went out before the answer";

    answer.reset();
    ask();
    pump();
    // One pump and no button press: the game has already been left, so there is nothing to ask.
    // Comparing the optional itself makes a missing answer fail instead of dereferencing an empty
    // value.
    EXPECT_EQ(answer, ui::AppExitResponse::exit) << "a second request exits at once";
}

}  // namespace

namespace {

/// Writes what the navigator shows to the build tree.
void saveScreenshot(QWidget& widget, const QString& name) {
    // mkpath creates missing parent directories and also succeeds when the directory is already
    // there, so repeated runs need no clean-up.
    QDir().mkpath(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR));
    const QString path = QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
    // grab renders the widget with its children, so a dialog inside the navigator is in the
    // picture. A failed save marks the test as failed but lets the remaining languages run.
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// Walks through the whole cycle once per language with one fixture: enter, picture, silence,
// dialog, picture, leave. Each round has to hand the next one an idle session and a running world.
TEST_F(GamePageStack, theWorldAndTheLostConnectionDialogInEveryLanguage) {
    auto withOverlays = [this] {
        auto deps = makeDeps();
        deps->overlays = game::hostedOverlays();
        return deps;
    };
    const std::pair<l10n::Lang, const char*> langs[] = {
        {l10n::Lang::En, "en"}, {l10n::Lang::Ko, "ko"}, {l10n::Lang::Ja, "ja"}, {l10n::Lang::Zh, "zh"}};
    for (const auto& [lang, code] : langs) {
        game::GamePage* page = enterZone(withOverlays(), lang);
        ASSERT_NE(page->game(), nullptr) << code;
        EXPECT_NE(page->overlayWidget("hud"), nullptr) << "the HUD is hosted over the game view";
        run(1500);  // the monsters walk into view
        saveScreenshot(*navigator, QStringLiteral("game_page_%1").arg(QLatin1String(code)));
        stopWorld();  // the zone stops sending
        // 7 s is enough for the 5 s limit without snapshots. The peer itself stays up here,
        // because the next language connects to it again.
        ASSERT_TRUE(run(7000, [&] { return dialog("connectionLostDialog") != nullptr; })) << code;
        pump();
        saveScreenshot(*navigator, QStringLiteral("connection_lost_%1").arg(QLatin1String(code)));
        press("connectionLostDialogButton");
        navigator.reset();
        run(1000);
        // Stops the test here if the session isn't idle, since the next language would otherwise
        // enter on a session still in use.
        ASSERT_TRUE(std::holds_alternative<zone::ZoneSessionIdle>(zone->stateValue())) << code;
        startWorld(8);  // the world as the fixture starts it, for the next language
    }
}

}  // namespace

namespace {

TEST_F(GamePageStack, theRefusedConnectInEveryLanguage) {
    // Set once before the loop; the peer keeps refusing for all four languages.
    zonePeer->setHelloReply(zonepeer::HelloReply::protoUnsupported);
    const std::pair<l10n::Lang, const char*> langs[] = {
        {l10n::Lang::En, "en"}, {l10n::Lang::Ko, "ko"}, {l10n::Lang::Ja, "ja"}, {l10n::Lang::Zh, "zh"}};
    for (const auto& [lang, code] : langs) {
        auto deps = makeDeps();
        deps->overlays = game::hostedOverlays();
        game::GamePage* page = openPage(deps, lang);
        // The init capture copies lang because a structured binding can't be captured by reference
        // in C++17. The text is compared in the page's own language, so a fallback to another
        // language would time out here.
        ASSERT_TRUE(runUntil([&, lang = lang] {
            return page->statusText() == game_page_texts::kZoneConnectFailed.in(lang);
        })) << code;
        run(1500);
        EXPECT_EQ(navigator->depth(), 1) << code;
        saveScreenshot(*navigator, QStringLiteral("connect_refused_%1").arg(QLatin1String(code)));
        navigator.reset();
        pump();
        zone->dispose();
        zone = std::make_shared<zone::ZoneSessionController>(zoneClock, zoneClock);
    }
}

}  // namespace
