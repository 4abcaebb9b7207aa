// What the game page connects over the local stack, as the running client hosts it: the zone's
// ambience on the graphics settings and the server's clock, events that repeat, the HUD's stacking
// of the onboarding card, Space in a read-only dungeon and the party left after one joined earlier.
#include <QAbstractButton>

#include "base/log.h"
#include "features/game/hud/game_hud_overlay.h"
#include "features/game/hud/reward_toast_layer.h"
#include "features/game/hud/top_bar.h"
#include "game2d/view/game_view.h"
#include "page_stack_fixture.h"
#include "services/settings/graphics_settings_controller.h"
#include "storage/in_memory_key_value_store.h"
#include "world/render/snapshot_interpolator.h"
#include "world/render/vfx/environment_particle_system.h"
#include "world/render/vfx/zone_tint_component.h"

namespace {

using game_settings::ParticleLevel;
using page_test::PageStackTest;
using testing_support::runTask;

/// Counts the widgets of one object name that are shown, anywhere in the application.
class ShownCounter : public QObject {
public:
    explicit ShownCounter(QString name) : name_(std::move(name)) { qApp->installEventFilter(this); }
    ~ShownCounter() override { qApp->removeEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == name_) ++count_;
        return false;
    }

private:
    QString name_;
    int count_ = 0;
};

template <typename T>
T* worldChild(game::IsoHuntGame& game) {
    for (const auto& child : game.isoWorld().children())
        if (auto* found = dynamic_cast<T*>(child.get())) return found;
    return nullptr;
}

class GamePageWiring : public PageStackTest {
protected:
    /// The page as the running client builds it (its HUD and sheets), run until the world shows the
    /// player and monsters from the zone.
    /// `made` sees the game as soon as it exists.
    game::GamePage* enterZone(const std::function<void(game::IsoHuntGame&)>& made = {}) {
        auto deps = makeDeps();
        deps->overlays = game::hostedOverlays();
        deps->sheets = game::hostedSheetOpeners();
        game::GamePage* page = openPage(deps);
        game::IsoHuntGame* seen = nullptr;
        EXPECT_TRUE(runUntil([&] {
            game::IsoHuntGame* g = page->game();
            if (g && g != seen && made) made(*g);
            seen = g;
            return connected() && g && g->player() && g->selfState() && !g->isoWorld().mobs.empty();
        })) << page->statusLine().toStdString();
        return page;
    }
    /// Runs the zone side for `zoneMs` in steps of 48 ms (the ambience needs time, not precision).
    void runCoarse(std::int64_t zoneMs) {
        for (std::int64_t t = 0; t < zoneMs; t += 48) {
            pump(1);
            zoneClock.advance(48);
        }
        pump(1);
    }
    hud::GameHudOverlay* hud(game::GamePage* page) const {
        return dynamic_cast<hud::GameHudOverlay*>(page->overlayWidget(QStringLiteral("hud")));
    }
};

TEST_F(GamePageWiring, theZoneAmbienceFollowsTheGraphicsSettingsAndTheServersDayClock) {
    // The zone's clock stands at half a day: the time tint is the sunset's.
    world.reset();
    zonepeer::ZoneWorldLayout layout;
    layout.monsterCount = 8;
    layout.monsterSpread = 600;
    layout.firstTick = vfx::ZoneTintComponent::kTicksPerDay / 2;
    world = std::make_unique<zonepeer::ZoneWorld>(*zonePeer, zoneClock, 11, layout);
    world->start();
    storage::InMemoryKeyValueStore store;
    game_settings::GraphicsSettingsController graphics{store};  // as start-up makes it

    // The low-spec mode follows the measured frame rate, which a build with sanitizers keeps low:
    // its threshold decides here whether frames count as slow.
    game::GamePage* page = enterZone([](game::IsoHuntGame& made) {
        made.lowSpecController().fpsThreshold = 0;
        made.lowSpecController().holdSec = 0.5;
    });
    ASSERT_NE(page->game(), nullptr);
    game::IsoHuntGame& g = *page->game();
    auto* motes = worldChild<vfx::EnvironmentParticleSystem>(g);
    auto* tint = worldChild<vfx::ZoneTintComponent>(g);
    ASSERT_NE(motes, nullptr) << "the world has its ambient motes";
    ASSERT_NE(tint, nullptr) << "and its tint";
    EXPECT_EQ(motes->priority(), 1073741822);
    EXPECT_EQ(tint->priority(), 1073741823);

    struct Case {
        ParticleLevel level;
        bool slowFrames;
        int motes;
    };
    const Case cases[] = {
        {ParticleLevel::low, false, 20}, {ParticleLevel::high, false, 40}, {ParticleLevel::off, false, 0},
        {ParticleLevel::high, true, 8},  {ParticleLevel::low, false, 20},
    };
    for (const Case& c : cases) {
        g.lowSpecController().fpsThreshold = c.slowFrames ? 1e9 : 0;
        runTask(graphics.update({.particle = c.level}));
        runCoarse(1200);
        ASSERT_EQ(g.lowSpecActive(), c.slowFrames);
        EXPECT_EQ(int(motes->motes().size()), c.motes) << int(c.level) << (c.slowFrames ? " slow" : "");
    }

    runCoarse(5000);  // the tints ease in
    const std::optional<std::uint32_t> tick = g.interpolator().latestServerTick();
    ASSERT_TRUE(tick.has_value());
    const double x = double(*tick % vfx::ZoneTintComponent::kTicksPerDay) / vfx::ZoneTintComponent::kTicksPerDay;
    ASSERT_GT(x, 0.5);
    const QColor day = vfx::ZoneTintComponent::dayCycleColour(x);
    EXPECT_NEAR(tint->timeTint().alpha(), day.alpha(), 2);
    EXPECT_NEAR(tint->timeTint().red(), day.red(), 4) << "the sunset's red, not the night's";
    EXPECT_NEAR(tint->zoneTint().alpha(), vfx::ZoneTintComponent::zoneTintFor(tint->zoneKind()).alpha(), 2);

    runTask(graphics.update({.colorGrading = false}));
    runCoarse(7000);
    EXPECT_LE(tint->zoneTint().alpha(), 1) << "colour grading off fades both tints out";
    EXPECT_LE(tint->timeTint().alpha(), 1);
}

TEST_F(GamePageWiring, equalEventsFromTheZoneEachReachTheHud) {
    game::GamePage* page = enterZone();
    ASSERT_NE(hud(page), nullptr);
    run(500);
    ShownCounter refusals(QStringLiteral("skill-refused-snack-bar"));
    auto* toasts = hud(page)->findChild<QWidget*>(QStringLiteral("reward-toast-layer"));
    ASSERT_NE(toasts, nullptr);
    const int toastsBefore = int(toasts->findChildren<QWidget*>(QStringLiteral("reward-toast")).size());

    // Two kills that each drop one potion, then two refusals for want of MP.
    zonePeer->sendLine(QStringLiteral("DROP potion_hp 1"));
    run(200);
    zonePeer->sendLine(QStringLiteral("DROP potion_hp 1"));
    run(200);
    zonePeer->sendLine(QStringLiteral("SKILLRES skill_plasma_shot 0 no_mp"));
    run(200);
    zonePeer->sendLine(QStringLiteral("SKILLRES skill_plasma_shot 0 no_mp"));
    run(200);
    EXPECT_EQ(int(toasts->findChildren<QWidget*>(QStringLiteral("reward-toast")).size()), toastsBefore + 2)
        << "one toast per drop";
    // The snack bars follow one another, one second each.
    EXPECT_TRUE(waitReal([&] { return refusals.count() >= 2; })) << refusals.count();
}

TEST_F(GamePageWiring, theOnboardingCardLiesAboveTheHudsEarlierLayers) {
    game::GamePage* page = enterZone();
    hud::GameHudOverlay* overlay = hud(page);
    ASSERT_NE(overlay, nullptr);
    QWidget* card = overlay->onboarding();
    ASSERT_NE(card, nullptr);
    // A drop rebuilds the toasts and a resize lays the layers out again.
    zonePeer->sendLine(QStringLiteral("DROP potion_hp 1"));
    run(200);
    navigator->resize(1200, 700);
    run(200);
    EXPECT_TRUE(card->isVisible()) << "a new character's onboarding shows";
    const QObjectList layers = overlay->children();
    const auto at = [&](const QObject* w) { return layers.indexOf(const_cast<QObject*>(w)); };
    const std::pair<const char*, const QWidget*> below[] = {
        {"top bar", overlay->topBar()},
        {"reward toasts", overlay->findChild<QWidget*>(QStringLiteral("reward-toast-layer"))},
        {"zone banner", overlay->zoneBanner()},
    };
    for (const auto& [name, layer] : below) {
        ASSERT_NE(layer, nullptr) << name;
        EXPECT_GT(at(card), at(layer)) << "the card lies over the " << name;
    }
}

TEST_F(GamePageWiring, spaceInAReadOnlyDungeonStillSendsTheAttack) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page->game(), nullptr);
    game::IsoHuntGame& g = *page->game();
    base::LogCapture log;
    zonePeer->setWelcomeLine("WELCOME 2 x 8 4 120 gangnam_subway");
    zonePeer->sendTele("subway_dungeon", 300, -400);
    ASSERT_TRUE(runUntil([&] {
        return g.selfSid.value() == 2 && core::WorldMetrics::instance().activeMap.mapId == "gangnam_subway";
    })) << page->statusLine().toStdString();
    // Level 1 is at or below the map's gate: the character only watches. The dungeon's map loads.
    ASSERT_TRUE(runUntil([&] {
        return g.dungeonReadOnly.value() && g.player() && !log.matching("switchMapTo(gangnam_subway)").isEmpty();
    }));
    zonePeer->clearReceived();
    QTest::keyClick(page->gameView(), Qt::Key_Space);
    EXPECT_TRUE(run(1000, [&] { return !zonePeer->receivedOfKind(QStringLiteral("ATTACK")).isEmpty(); }))
        << "the server decides; " << wordsAtPeer().join(' ').toStdString();
    EXPECT_EQ(g.player()->oneShotState(), std::nullopt) << "no attack is played";
}

TEST_F(GamePageWiring, leavingAPartyJoinedBeforeThePageForgetsThatPartysMembers) {
    const QString partyId = party->ensureParty();  // joined on the character list
    game::GamePage* page = enterZone();
    ASSERT_NE(page->game(), nullptr);
    game::IsoHuntGame& g = *page->game();
    const QString members = QStringLiteral("PMEMB %1 2 0 2 1 acc-1 Hunter 200 200 1 1 7 acc-7 Bo 180 200 3 0").arg(partyId);
    zonePeer->sendLine(members);
    ASSERT_TRUE(run(1000, [&] { return g.partyMembers.value().size() == 2; }));

    party->leaveParty();
    run(500);
    EXPECT_FALSE(g.partyMembers.value().contains(7));
    // A late page of the party that was left stays out.
    zonePeer->sendLine(members);
    run(500);
    EXPECT_FALSE(g.partyMembers.value().contains(7)) << "the members of the party left arrived again";
}

}  // namespace
