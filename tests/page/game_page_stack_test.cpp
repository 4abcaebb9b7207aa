// The game page over the local stack: entering a zone, the welcome's tuning, leaving in order, the
// watchdog and the refused connect, the teleport and the read-only dungeon.
#include <QAbstractButton>
#include <QLabel>

#include "page_stack_fixture.h"

namespace {

using page_test::PageStackTest;

/// A welcome with every tuning token (1 sid, 6 map, 32 the auto-combat default off).
const QString kWelcome = QStringLiteral(
    "WELCOME 1 x 0 0 2500 virnak_2km 60 150 2 5 3 2 6 9 80 20 11 3 75 2000 10 90 130 170 210 110 55 22 0 0 0 0");

class GamePageStack : public PageStackTest {
protected:
    /// Opens the page and runs until the world shows the player and monsters from the zone.
    game::GamePage* enterZone(std::shared_ptr<game::GamePageDeps> deps = nullptr, l10n::Lang lang = l10n::Lang::En) {
        game::GamePage* page = openPage(std::move(deps), lang);
        const bool shown = runUntil([&] {
            game::IsoHuntGame* g = page->game();
            return connected() && g && g->player() && g->selfState() && !g->isoWorld().mobs.empty();
        });
        game::IsoHuntGame* g = page->game();
        EXPECT_TRUE(shown) << "status: " << page->statusLine().toStdString() << " game " << (g != nullptr)
                           << " player " << (g && g->player()) << " self " << (g && g->selfState())
                           << " mobs " << (g ? g->isoWorld().mobs.size() : 0);
        return page;
    }
};

TEST_F(GamePageStack, entersTheZoneAppliesTheWelcomeAndLeavesInOrder) {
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
    EXPECT_EQ(game::IsoHuntWorld::activeSepSpacingPx(), 0.0);
    EXPECT_EQ(m.minAttackCooldownTicks, 1);
    EXPECT_EQ(m.walkSpeedCmPerSec, 130);
    EXPECT_EQ(m.attackRangeCm, 90);
    EXPECT_EQ(m.maxHpBase, 210);

    // Nothing stored and the server's default off: automatic combat stays off, HP potions are on.
    EXPECT_EQ(g.autoCombatMode(), hud::AutoCombatMode::off);
    EXPECT_TRUE(g.autoPotion.value().hpEnabled);
    EXPECT_TRUE(g.autoSetupHint.value());
    const QStringList words = wordsAtPeer();
    EXPECT_TRUE(words.contains("PROGREQ"));
    EXPECT_TRUE(words.contains("INVREQ"));

    // Leaving while a trade is open: the trade is cancelled, the party left, then the farewell.
    g.trade.setValue(zone::TradeState{});
    zonePeer->clearReceived();
    g.callbacks().onLeaveToLobby();
    pump();
    ASSERT_NE(dialog("leaveDialog"), nullptr);
    press("leaveDialogConfirm");
    ASSERT_TRUE(run(3000, [&] { return !locations.isEmpty(); }));
    EXPECT_EQ(locations, QStringList{"/characters"});
    run(300);
    QStringList order;
    for (const QString& w : wordsAtPeer())
        if (w == "TCANCEL" || w == "PSETPARTY" || w == "BYE") order.push_back(w);
    ASSERT_GE(order.size(), 3);
    EXPECT_EQ(order.mid(0, 3), (QStringList{"TCANCEL", "PSETPARTY", "BYE"}));
    EXPECT_TRUE(std::holds_alternative<zone::ZoneSessionIdle>(zone->stateValue()));
}

}  // namespace
