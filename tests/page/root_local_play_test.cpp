// Local play in the application's real root over the stack's peers, answering as the servers of the
// real stack do: the auto-hunt fights the monsters that come for the player (the attacks made by the
// character itself in reach, and the hunt the zone runs within a roaming radius), a crit potion's
// effect counts down, a supply crate opens from the gear sheet, the level the hunt reaches shows on the
// leaderboard, and a version check that asks for an update stops the player at start.
#include <QListView>

#include "features/game/sheets/leaderboard_views.h"
#include "features/game/sheets/supply_crate_dialog.h"
#include "features/version/version_gate_overlay.h"
#include "progress_reporter.h"
#include "root_game_fixture.h"
#include "world/pathfinding/poi.h"

namespace {

using page_test::RootGame;
using testing_support::runTask;

const QPointF kPracticeField(-74, -1647);  // a hunting ground next to the safe zone
const QString kCrate = QStringLiteral("container_recovered_supply");

/// The root in the zone peer's world around the practice field, with a few monsters near the spawn
/// that one blow kills, each worth a level; the world keeps progression on the game server through
/// the zone server's own reports, as the stack's zone server does.
class RootLocalPlay : public RootGame {
protected:
    void SetUp() override {
        RootGame::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        reporter = std::make_unique<zonepeer::ProgressReporter>("127.0.0.1:" + std::to_string(peer_.port()),
                                                                QString::fromStdString(peer_.config().serverKey));
        zonepeer::ZoneWorldLayout layout;
        layout.spawn = kPracticeField;
        layout.monsterCount = 3;
        layout.monsterSpread = 250;
        layout.monsterBaseHp = 1;
        layout.monsterHpPerLevel = 0;
        layout.minMonsterLevel = layout.maxMonsterLevel = 10;
        world = std::make_unique<zonepeer::ZoneWorld>(*zonePeer, zoneClock, 5, layout);
        world->setProgressSink([this](const zonepeer::ProgressReport& p) { reporter->report(p); });
        world->start();
    }

    /// Enters the zone and waits until the page has restored the auto-combat mode and the first
    /// inventory has arrived.
    game::IsoHuntGame* enterAndSettle() {
        game::GamePage* page = enterZone();
        if (!page) return nullptr;
        game::IsoHuntGame* g = page->game();
        EXPECT_TRUE(runUntil([&] { return g->inventory.value().revision > 0; }));
        return g;
    }

    /// Switches the auto-hunt on with a roaming radius, as the auto-combat sheet's range and the HUD's
    /// auto button do.
    void huntWithin(game::IsoHuntGame& g, int rangeM) {
        if (g.autoCombatMode() == hud::AutoCombatMode::magnetic) g.toggleMagnetic();
        g.autoCombat.setValue(g.autoCombat.value().copyWith({.huntMoveRangeM = rangeM}));
        g.toggleMagnetic();
        ASSERT_EQ(g.autoCombatMode(), hud::AutoCombatMode::magnetic);
    }

    std::optional<zonepeer::ZoneWorld::HunterView> hunter() const {
        const auto hunters = world->hunters();
        if (hunters.empty()) return std::nullopt;
        return hunters.front();
    }

    void shoot(const QString& name) {
        QDir().mkpath(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR));
        EXPECT_TRUE(root->grab().save(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR "/%1.png").arg(name)));
    }

    std::unique_ptr<zonepeer::ProgressReporter> reporter;
};

struct HuntCase {
    const char* name;
    int rangeM;
};

class RootAutoHunt : public RootLocalPlay, public testing::WithParamInterface<HuntCase> {};

TEST_P(RootAutoHunt, theAutoHuntKillsTheMonstersThatComeForThePlayer) {
    ASSERT_TRUE(nav::magneticZoneAt(kPracticeField.x(), kPracticeField.y())) << "the auto-hunt may act here";
    game::IsoHuntGame* g = enterAndSettle();
    ASSERT_NE(g, nullptr);
    ASSERT_NO_FATAL_FAILURE(huntWithin(*g, GetParam().rangeM));
    EXPECT_TRUE(runUntil([&] { return hunter() && hunter()->kills >= 2; }))
        << "kills " << (hunter() ? hunter()->kills : -1) << ", hp " << (hunter() ? hunter()->hp : -1);
    EXPECT_GT(hunter()->hp, 0) << "the player fought back before it fell";
    if (GetParam().rangeM > 0) {
        // The zone runs the hunt: it heard the anchor and the leash, and says so in its snapshots.
        EXPECT_TRUE(hunter()->autoHunt);
        bool leashed = false;
        for (const auto& r : zonePeer->receivedOfKind(QStringLiteral("AUTO")))
            leashed = leashed || (r.line.startsWith(QStringLiteral("AUTO 1 ")) && r.line.endsWith(QStringLiteral(" 300")));
        EXPECT_TRUE(leashed);
        EXPECT_TRUE(runUntil([&] { return g->selfState() && g->selfState()->autopilot; }));
    } else {
        // The character attacks what is in its reach, which the welcome told it.
        EXPECT_FALSE(hunter()->autoHunt);
        EXPECT_FALSE(zonePeer->receivedOfKind(QStringLiteral("ATTACK")).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RootAutoHunt,
                         testing::Values(HuntCase{"inReach", 0}, HuntCase{"withinARoamingRadius", 3}),
                         [](const testing::TestParamInfo<HuntCase>& info) { return info.param.name; });

TEST_F(RootLocalPlay, theLevelTheHuntReachesShowsOnTheLeaderboardAsOnTheHud) {
    game::IsoHuntGame* g = enterAndSettle();
    ASSERT_NE(g, nullptr);
    ASSERT_NO_FATAL_FAILURE(huntWithin(*g, 0));
    ASSERT_TRUE(runUntil([&] { return hunter() && hunter()->level >= 2; }));
    const int level = hunter()->level;
    ASSERT_TRUE(runUntil([&] { return g->level.value() == level; })) << "the HUD shows Lv " << g->level.value();
    // The zone's report reaches the game server.
    const std::string userId = controller_->session()->userId().toStdString();
    ASSERT_TRUE(waitReal([&] {
        const auto object = peer_.object("character_progression", characterId.toStdString(), userId);
        const auto value = object ? base::json::parse(object->value) : std::nullopt;
        return value && base::json::readInt(*value, "lv") == level;
    }));

    g->onOpenControlMenu();
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("control-menu-leaderboard")) != nullptr; }));
    click(visible(QStringLiteral("control-menu-leaderboard")));
    QListView* list = nullptr;
    ASSERT_TRUE(waitReal([&] {
        list = visible<QListView>(QStringLiteral("leaderboard-top-list"));
        return list && list->model()->rowCount() > 0;
    }));
    QStringList rows;
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        const QModelIndex index = list->model()->index(i, 0);
        rows << index.data().toString() + QLatin1Char(' ') + index.data(sheets::RankRowsModel::valueRole).toString();
    }
    EXPECT_TRUE(rows.contains(QStringLiteral("Hunter Lv %1").arg(level))) << rows.join(", ").toStdString();
    shoot(QStringLiteral("root_leaderboard_after_hunt"));
}

TEST_F(RootLocalPlay, aCritPotionsEffectCountsDown) {
    game::IsoHuntGame* g = enterAndSettle();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->potionCountOf(QStringLiteral("potion_crit")), 2);
    ASSERT_TRUE(g->usePotion(QStringLiteral("potion_crit")));
    ASSERT_TRUE(runUntil([&] { return g->critPotionLeft() > 0; })) << "the zone starts the effect";
    const double first = g->critPotionLeft();
    EXPECT_LE(first, 900) << "30 s of 1/30 s ticks";
    EXPECT_TRUE(runUntil([&] { return g->potionCountOf(QStringLiteral("potion_crit")) == 1; }));
    run(2000);
    EXPECT_LT(g->critPotionLeft(), first - 30) << "at least a second went";
    EXPECT_GT(g->critPotionLeft(), 0);

    // A second one stacks: the time left grows by another 30 s.
    const double before = g->critPotionLeft();
    ASSERT_TRUE(g->usePotion(QStringLiteral("potion_crit")));
    EXPECT_TRUE(runUntil([&] { return g->critPotionLeft() > before + 600; }));
    shoot(QStringLiteral("root_crit_potion"));
}

TEST_F(RootLocalPlay, aSupplyCrateOpensFromTheGearSheet) {
    game::IsoHuntGame* g = enterAndSettle();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->inventory.value().materials.count(kCrate), 2);
    g->onOpenGearSheet();  // the HUD's gear button
    ASSERT_TRUE(waitReal([&] { return visible<QAbstractButton>(QStringLiteral("gearTab_parts")) != nullptr; }));
    click(visible<QAbstractButton>(QStringLiteral("gearTab_parts")));
    QAbstractButton* open = nullptr;
    ASSERT_TRUE(waitReal([&] {
        open = visible<QAbstractButton>(QStringLiteral("openCrate_") + kCrate);
        return open != nullptr;
    }));
    click(open);
    sheets::SupplyCrateDialog* dialog = nullptr;
    ASSERT_TRUE(waitReal([&] {
        dialog = visible<sheets::SupplyCrateDialog>(QStringLiteral("supplyCrateDialog"));
        return dialog != nullptr;
    }));
    click(dialog->findChild<QWidget*>(QStringLiteral("supplyCrate")));
    ASSERT_TRUE(runUntil([&] { return dialog->attempt().stage() != sheets::SupplyCrateAttempt::Stage::opening; }));
    EXPECT_EQ(dialog->attempt().stage(), sheets::SupplyCrateAttempt::Stage::result) << dialog->statusText().toStdString();
    const auto cards = dialog->findChildren<QWidget*>(QStringLiteral("rewardCard")).size() +
                       dialog->findChildren<QWidget*>(QStringLiteral("jackpotCard")).size();
    EXPECT_EQ(cards, 2) << "a crate holds two kinds of things";
    EXPECT_TRUE(runUntil([&] { return dialog->remaining() == 1; }));
    EXPECT_EQ(world->stockOf(characterId)->materials.value(kCrate), 1);
    EXPECT_EQ(dialog->statusText(), QStringLiteral("Tap to open"));
    shoot(QStringLiteral("root_supply_crate_opened"));
}

/// The root signed in while the game server's version check tells every client to update.
class RootForcedUpdateAtStart : public RootGame {
protected:
    void signInPlayer() override {
        game_server_peer::BootCheckPolicy policy;
        policy.status = "force_update";
        peer_.setBootCheck(policy);
        RootGame::signInPlayer();
    }
};

TEST_F(RootForcedUpdateAtStart, theUpdatePageStopsThePlayerBeforeTheZone) {
    ASSERT_TRUE(runUntil([&] {
        QWidget* update = root->gateOverlay()->updateRequiredPage();
        return update && update->isVisible();
    }));
    // Asked for the zone behind the page, the game page goes no further than the gate.
    root->router().go(QStringLiteral("/play/") + characterId);
    run(3000);
    EXPECT_TRUE(zonePeer->receivedOfKind(QStringLiteral("HELLO")).isEmpty());
    EXPECT_TRUE(root->gateOverlay()->updateRequiredPage()->isVisible());
    QDir().mkpath(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR));
    EXPECT_TRUE(root->grab().save(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR "/root_update_required_at_start.png")));
}

}  // namespace
