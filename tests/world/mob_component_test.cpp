#include "world/render/mob_component.h"

#include <gtest/gtest.h>

#include "game2d/effects.h"
#include "game2d/text_component.h"
#include "world/render/actor_shapes.h"
#include "world_actors_fixture.h"
#include "world_map_fixture.h"

namespace game {
namespace {

using testing::ActorFixture;
using testing::entityAt;
using testing::makeTestSheet;
using testing::SnapshotBuilder;

// The spawned component, the snapshots and the player's targetMobId have to agree on this id. With
// a different one the monster would get no state and would not count as the target.
constexpr std::uint16_t kMobId = 2150;

// Holds the monster under test and the replies its sheet resolver gives. Tests set resolverReply
// before spawn() when the request made on mount matters, since spawn() already runs the steps in
// which that request goes out.
class MobComponentTest : public ::testing::Test, public ActorFixture {
protected:
    /// Adds a monster created with its own sheet (or the fallback) and lets it load and mount.
    MobComponent* spawn(ArchetypeKind archetype = ArchetypeKind::crusher, bool boss = false, bool ownSheet = true) {
        // The world takes ownership through the unique_ptr, so mob is only a borrowed pointer for
        // the tests to inspect.
        mob = game.world().add(std::make_unique<MobComponent>(
            context,
            [this](ArchetypeKind a, bool b) {
                // Recorded before the reply is built, so a request counts even when its answer
                // stays pending or is the placeholder.
                requests.push_back(AnimKey{a, b});
                // Without a resolverReply the request is answered at once with ownSheet_, read
                // when the request comes in rather than when the monster is spawned.
                return resolverReply ? resolverReply(a, b) : PendingAnimationSet::completed(ownSheet_);
            },
            ownSheet ? ownSheet_ : fallback_, archetype, kMobId, boss, ownSheet));
        step(2);
        return mob;
    }
    /// Pushes a monster state received now and runs past the render delay so it is what is drawn.
    void show(zone::EntityState state, int steps = 8) {
        pushNow(SnapshotBuilder(0).mob(kMobId, state));
        step(steps);
    }
    /// Shows a state bracketed by two equal snapshots, so that nothing is extrapolated.
    void hold(zone::EntityState state) {
        // With only one recent snapshot a moving monster would be carried on along its velocity.
        // The second, equal one pins it to the given position, which matters where a test depends
        // on the distance to the player.
        show(state);
        pushNow(SnapshotBuilder(0).mob(kMobId, state));
        step();
    }

    /// Makes the monster's own sheet the generated one of `name`, loaded as the game loads it (its fight
    /// rows apart); false when it did not arrive.
    bool loadGeneratedSheet(const QString& name) {
        world_test::useGeneratedAssets();
        // Cleared first because a non-null ownSheet_ is the sign of arrival below. The red sheet
        // from the member initialiser would otherwise end the wait at once.
        ownSheet_ = nullptr;
        // The coroutine gets the pointer and the name as parameters, not captures: the lambda
        // object is gone after this statement, while parameters are kept in the coroutine frame
        // across the co_await.
        [](ActorAnimationSet::Ptr* out, QString actor) -> QCoro::Task<> {
            *out = co_await ActorAnimationSet::loadActor(actor);
        }(&ownSheet_, name);
        return world_test::pumpUntil(game, [&] { return ownSheet_ != nullptr; });
    }

    ActorAnimationSet::Ptr ownSheet_ = makeTestSheet(Qt::red);
    ActorAnimationSet::Ptr fallback_ = makeTestSheet(Qt::gray, QStringLiteral("mob/crusher/crusher.png"));
    // Left empty, each request succeeds immediately. Set it to hold a reply back, to answer with
    // the placeholder, or to give different replies in turn.
    std::function<PendingAnimationSetPtr(ArchetypeKind, bool)> resolverReply;
    std::vector<AnimKey> requests;
    MobComponent* mob = nullptr;
};

// The monster stands at the world origin, so a player's coordinates are also its offset from the
// monster. Health is 50 of 100, which lets tests that set hp read it as a percentage.
zone::EntityState mobState(int archetype, int level, bool boss, zone::ActorState state = zone::ActorState::idle) {
    zone::EntityState e = entityAt(0, 0);
    e.archetype = archetype;
    e.level = level;
    e.boss = boss;
    e.state = state;
    e.hp = 50;
    e.maxHp = 100;
    return e;
}

// A missing language falls back to the English boss word, the same result as asking for English.
TEST(MobArchetypeTable, namesAndColoursFollowTheWireOrder) {
    EXPECT_EQ(mobLabelName(ArchetypeKind::crusher), "Crusher");
    EXPECT_EQ(mobLabelName(ArchetypeKind::xbot), "X-Bot");
    EXPECT_EQ(mobLabelName(ArchetypeKind::biBot), "Bi-Bot");
    EXPECT_EQ(mobLabelName(ArchetypeKind::gemma), "G.E.M.M.A.");
    EXPECT_EQ(mobArchetypeColor(ArchetypeKind::daemon), QColor::fromRgba(0xFF8B0000));
    EXPECT_EQ(mobArchetypeColor(ArchetypeKind::warden), QColor::fromRgba(0xFFB71C1C));
    EXPECT_EQ(bossWord(std::nullopt), "Boss");
    EXPECT_EQ(bossWord(l10n::Lang::Ko), "보스");
    EXPECT_EQ(bossWord(l10n::Lang::Ja), "ボス");
    EXPECT_EQ(bossWord(l10n::Lang::Zh), "首领");
    EXPECT_EQ(bossWord(l10n::Lang::En), "Boss");
}

// One combination of monster and settings with the whole label expected from it. An empty expected
// text means no label is shown.
struct LabelCase {
    int archetype;
    int level;
    bool boss;
    bool showName;
    bool showLevel;
    bool lowSpec;
    std::optional<l10n::Lang> lang;
    QString expected;
};

TEST_F(MobComponentTest, theLabelFollowsSettingsLevelBossAndLanguage) {
    const LabelCase cases[] = {
        {0, 12, true, true, true, false, l10n::Lang::Ko, QStringLiteral("보스 Lv12 Crusher")},
        {0, 12, true, true, true, false, std::nullopt, QStringLiteral("Boss Lv12 Crusher")},
        {0, 12, true, false, true, false, l10n::Lang::En, QStringLiteral("Lv12")},
        {0, 12, true, false, false, false, l10n::Lang::En, QString()},
        {57, 3, false, true, true, false, l10n::Lang::En, QStringLiteral("Lv3 Crusher")},  // out of range
        {16, 0, false, true, true, false, l10n::Lang::En, QStringLiteral("X-Bot")},          // level 0 hidden
        {40, 7, false, true, true, true, l10n::Lang::En, QString()},                         // low spec
    };
    spawn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        overhead.mobName = c.showName;
        overhead.mobLevel = c.showLevel;
        lowSpec = c.lowSpec;
        lang = c.lang;
        show(mobState(c.archetype, c.level, c.boss));
        // The language is read when the text is rebuilt: force one by toggling a setting.
        overhead.mobName = !c.showName;
        step();
        overhead.mobName = c.showName;
        step();
        EXPECT_EQ(mob->label()->text(), c.expected);
        // The font size follows the boss flag alone, so it is checked even where the text is
        // empty.
        EXPECT_EQ(mob->label()->style().fontSize, c.boss ? 14 : 11);
    }
}

TEST_F(MobComponentTest, aWalkFastOnScreenPlaysRun) {
    spawn();
    // World velocity (v, -v) projects to screen (2v, 0).
    show(mobState(0, 1, false, zone::ActorState::walk).copyWithPosition({0, 0}));
    auto walking = [](double screenSpeed) {
        zone::EntityState e = mobState(0, 1, false, zone::ActorState::walk);
        // Halving undoes the projection: a screen speed of 200 gives world velocity (100, -100),
        // which projects back to (200, 0). That is fast enough to run, while 170 drops the monster
        // back to a walk.
        e.velocity = QPointF(screenSpeed / 2, -screenSpeed / 2);
        return e;
    };
    show(walking(200));
    EXPECT_EQ(mob->displayState(), zone::ActorState::run);
    show(walking(170));
    EXPECT_EQ(mob->displayState(), zone::ActorState::walk);
}

struct FacingCase {
    QPointF selfCm;
    int expectedDirection;
};

TEST_F(MobComponentTest, aMonsterWithin500CentimetresFacesThePlayerElseItsMovement) {
    spawn();
    zone::EntityState walkingEast = mobState(0, 1, false, zone::ActorState::walk);
    walkingEast.velocity = QPointF(50, -50);  // screen (100, 0): east, direction 0
    const FacingCase cases[] = {
        {QPointF(400, 0), 1},   // 4 m along world x: screen (400, 200) is ESE
        {QPointF(-400, 0), 9},  // behind it while it walks away: WNW
        {QPointF(600, 0), 0},   // 6 m: faces its movement
        {QPointF(0, 0), 0},     // on the same spot: faces its movement
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedDirection);
        self = entityAt(c.selfCm.x(), c.selfCm.y());
        // The monster walks in this state, so it is held in place; drifting from the origin would
        // change both the distance and the angle to the player.
        hold(walkingEast);
        EXPECT_EQ(mob->direction(), c.expectedDirection);
    }
}

TEST_F(MobComponentTest, deathLatchesUntilAnIdleOrWalkSampleAndRespawnEndsItAtOnce) {
    spawn();
    show(mobState(0, 1, false, zone::ActorState::attack));
    mob->triggerOneShot(zone::ActorState::death, 0.5);
    // The sampled attack does not release the latch, and neither does the end of the half second
    // given to the one-shot: death is still shown and fading after the 1.2 s run below.
    show(mobState(0, 1, false, zone::ActorState::attack));
    EXPECT_TRUE(mob->deathLatched());
    EXPECT_EQ(mob->displayState(), zone::ActorState::death);
    run(1.2);
    EXPECT_NEAR(mob->opacity(), 0.3, 0.01);  // faded to 30 % over 1 s
    show(mobState(0, 1, false, zone::ActorState::idle));
    EXPECT_FALSE(mob->deathLatched());
    EXPECT_EQ(mob->displayState(), zone::ActorState::idle);
    run(0.6);
    EXPECT_NEAR(mob->opacity(), 1.0, 0.01);

    mob->triggerOneShot(zone::ActorState::death, 0.5);
    // A hit sample is not among those that end death, so the latch stays. This leaves the respawn
    // below as the only thing that can release it.
    show(mobState(0, 1, false, zone::ActorState::hit));
    EXPECT_EQ(mob->displayState(), zone::ActorState::death);
    // A respawn of zero duration clears the latch without playing anything itself, so the next
    // step already shows the sampled hit.
    mob->triggerOneShot(zone::ActorState::respawn, 0);
    step();
    EXPECT_EQ(mob->displayState(), zone::ActorState::hit);
}

TEST_F(MobComponentTest, aOneShotOverridesTheSampledStateForItsDuration) {
    spawn();
    show(mobState(0, 1, false, zone::ActorState::idle));
    mob->triggerOneShot(zone::ActorState::attack, 0.25);
    step();
    EXPECT_EQ(mob->displayState(), zone::ActorState::attack);
    // One step plus 0.2 s is still inside the 0.25 s one-shot; the further 0.1 s below passes its
    // end and the sampled idle returns.
    run(0.2);
    EXPECT_EQ(mob->displayState(), zone::ActorState::attack);
    run(0.1);
    EXPECT_EQ(mob->displayState(), zone::ActorState::idle);
}

TEST_F(MobComponentTest, aSheetAnsweredWithThePlaceholderIsRetriedAfter3_6_12And24Seconds) {
    resolverReply = [](ArchetypeKind, bool) { return PendingAnimationSet::completed(ActorAnimationSet::placeholder()); };
    spawn(ArchetypeKind::pulse, false, /*ownSheet=*/false);
    ASSERT_EQ(requests.size(), 1u);  // on mount
    EXPECT_EQ(mob->animSet(), fallback_);
    // Times since the mount, not delays: 3, 3+6, 9+12 and 21+24. The loop looks 0.1 s before and
    // after each one. For the second, elapsed is 3.1, so it runs 5.8 s to 8.9, expects two
    // requests, then runs to 9.1 and expects three.
    const double retriesAt[] = {3, 9, 21, 45};
    double elapsed = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        run(retriesAt[i] - elapsed - 0.1);
        EXPECT_EQ(requests.size(), i + 1) << "before retry " << i + 1;
        run(0.2);
        EXPECT_EQ(requests.size(), i + 2) << "after retry " << i + 1;
        elapsed = retriesAt[i] + 0.1;
    }
    run(100);
    EXPECT_EQ(requests.size(), 5u);  // four retries at most
    EXPECT_EQ(mob->animSet(), fallback_);
    // A placeholder reply does not count as loaded, so the key stays empty and the fallback
    // remains on screen.
    EXPECT_FALSE(mob->loadedKey());
}

TEST_F(MobComponentTest, aLateSheetSwapsInAndAStaleReplyIsDropped) {
    auto pending = std::make_shared<PendingAnimationSet>();
    resolverReply = [&](ArchetypeKind, bool) { return pending; };
    spawn(ArchetypeKind::pulse, false, false);
    EXPECT_EQ(mob->pendingKey(), (AnimKey{ArchetypeKind::pulse, false}));
    // Well past the 3 s at which a placeholder reply would have been retried.
    run(10);
    EXPECT_EQ(requests.size(), 1u);  // no retry while a request is pending
    pending->complete(ownSheet_);
    // No step in between: completing the reply swaps the sheet directly.
    EXPECT_EQ(mob->animSet(), ownSheet_);
    EXPECT_EQ(mob->loadedKey(), (AnimKey{ArchetypeKind::pulse, false}));

    // The archetype changes while a request is in flight: the old reply is dropped.
    auto first = std::make_shared<PendingAnimationSet>();
    auto second = std::make_shared<PendingAnimationSet>();
    // One reply for each archetype change below, handed out in order: recon gets the first and
    // swarm the second.
    std::vector<PendingAnimationSetPtr> replies{first, second};
    resolverReply = [&](ArchetypeKind, bool) {
        auto next = replies.front();
        replies.erase(replies.begin());
        return next;
    };
    show(mobState(static_cast<int>(ArchetypeKind::recon), 1, false));
    show(mobState(static_cast<int>(ArchetypeKind::swarm), 1, false));
    const auto late = makeTestSheet(Qt::blue);
    // Recon's reply arrives when the monster is already a swarm, so its key no longer matches the
    // awaited one and the sheet on display must not change.
    first->complete(late);
    EXPECT_NE(mob->animSet(), late);
    second->complete(ownSheet_);
    EXPECT_EQ(mob->loadedKey(), (AnimKey{ArchetypeKind::swarm, false}));
}

// A monster sheet's fight rows (attack, hit, death) are packed apart and loaded before a fight needs
// them: once the monster comes near the player, or the player targets it. Its first attack on the player
// then shows the attack from its first frame, at the attack's scale.
TEST_F(MobComponentTest, aMonsterNearThePlayerLoadsItsFightRowsSoItsFirstAttackShowsAtOnce) {
    ASSERT_TRUE(loadGeneratedSheet(QStringLiteral("riot")));
    ASSERT_TRUE(ownSheet_->deferredRows);
    // A reference into the sheet that the monster shares, so it shows each row's progress as
    // loading goes on.
    const auto& load = ownSheet_->deferredRows->load;
    using Load = ActorAnimationSet::DeferredRows::Load;
    const int riot = static_cast<int>(ArchetypeKind::riot);
    self = entityAt(5000, 0);
    spawn(ArchetypeKind::riot);
    hold(mobState(riot, 1, false, zone::ActorState::walk));
    EXPECT_EQ(load[std::size_t(ActorState::attack)], Load::notStarted) << "far from the player";

    // Near enough to start loading, yet still outside the 500 cm at which the monster turns to the
    // player. No target is set, so distance alone is the trigger.
    self = entityAt(900, 0);
    step();
    for (ActorState row : {ActorState::attack, ActorState::hit, ActorState::death})
        EXPECT_NE(load[std::size_t(row)], Load::notStarted) << int(row);
    ASSERT_TRUE(world_test::pumpUntil(game, [&] {
        return load[std::size_t(ActorState::attack)] == Load::done && load[std::size_t(ActorState::hit)] == Load::done &&
               load[std::size_t(ActorState::death)] == Load::done;
    }));

    show(mobState(riot, 1, false, zone::ActorState::attack), 1);
    // Steps one frame at a time and stops at the first that shows the attack, because the promise
    // concerns that very frame. The limit of 20 keeps a failure from looping forever.
    for (int frame = 0; mob->displayState() != ActorState::attack && frame < 20; ++frame) step();
    ASSERT_EQ(mob->displayState(), ActorState::attack);
    const int facing = mob->direction();
    // If the attack lookup gave the idle animation, the comparison by address below would prove
    // nothing. The scale is likewise required to differ from 1.0 before it is compared.
    ASSERT_NE(ownSheet_->getDir16(ActorState::attack, facing), ownSheet_->getDir16(ActorState::idle, facing));
    EXPECT_EQ(&mob->animationTicker()->animation(), ownSheet_->getDir16(ActorState::attack, facing).get());
    EXPECT_NE(ownSheet_->displayScaleFor(ActorState::attack), 1.0);
    EXPECT_EQ(mob->actorScale, ownSheet_->displayScaleFor(ActorState::attack));
    ActorAnimationSet::resetForTesting();
}

// Where a fight comes before its row is in (a monster far from every player attacked from afar), the
// frames shown go on at their own scale until the row is in, then the fight's state plays: never the
// idle fallback drawn at the attack's scale.
TEST_F(MobComponentTest, aStateWhoseRowIsLoadingKeepsTheFramesShownAtTheirScale) {
    ASSERT_TRUE(loadGeneratedSheet(QStringLiteral("riot")));
    spawn(ArchetypeKind::riot);
    const int riot = static_cast<int>(ArchetypeKind::riot);
    hold(mobState(riot, 1, false, zone::ActorState::idle));
    const int facing = mob->direction();
    const auto shown = [&] { return &mob->animationTicker()->animation(); };
    const auto* idle = ownSheet_->getDir16(ActorState::idle, facing).get();
    ASSERT_EQ(shown(), idle);
    hold(mobState(riot, 1, false, zone::ActorState::attack));
    ASSERT_EQ(mob->displayState(), zone::ActorState::attack);
    // The row may already have arrived during the steps of hold(), so the waiting behaviour is
    // checked only if it is still missing. The displayed state is attack in both cases; only the
    // frames lag behind.
    if (!ownSheet_->rowsReady(ActorState::attack)) {
        EXPECT_EQ(shown(), idle) << "the frames shown before go on";
        EXPECT_EQ(mob->actorScale, ownSheet_->displayScaleFor(ActorState::idle));
    }
    ASSERT_TRUE(world_test::pumpUntil(game, [&] { return ownSheet_->rowsReady(ActorState::attack); }));
    step();
    ASSERT_NE(ownSheet_->getDir16(ActorState::attack, facing).get(), idle);
    EXPECT_EQ(shown(), ownSheet_->getDir16(ActorState::attack, facing).get());
    EXPECT_EQ(mob->actorScale, ownSheet_->displayScaleFor(ActorState::attack));
    ActorAnimationSet::resetForTesting();
}

// A monster the player takes on from afar loads its fight rows at once, before any of them is shown.
TEST_F(MobComponentTest, aTargetLoadsItsFightRows) {
    ASSERT_TRUE(loadGeneratedSheet(QStringLiteral("riot")));
    spawn(ArchetypeKind::riot);
    hold(mobState(static_cast<int>(ArchetypeKind::riot), 1, false, zone::ActorState::idle));
    const auto& load = ownSheet_->deferredRows->load;
    using Load = ActorAnimationSet::DeferredRows::Load;
    EXPECT_EQ(load[std::size_t(ActorState::hit)], Load::notStarted);
    EXPECT_EQ(load[std::size_t(ActorState::death)], Load::notStarted);
    zone::EntityState hunter = entityAt(2000, 0);
    // Targeting is expressed on the player's entity, not on the monster's, and takes effect at the
    // next step.
    hunter.targetMobId = kMobId;
    self = hunter;
    step();
    EXPECT_NE(load[std::size_t(ActorState::hit)], Load::notStarted);
    EXPECT_NE(load[std::size_t(ActorState::death)], Load::notStarted);
    ASSERT_TRUE(world_test::pumpUntil(game, [&] {
        return load[std::size_t(ActorState::hit)] == Load::done &&
               load[std::size_t(ActorState::death)] == Load::done;
    }));
    ActorAnimationSet::resetForTesting();
}

TEST_F(MobComponentTest, damageNumbersShowHpDropsButNotTheKillingBlowOrHealing) {
    spawn();
    auto withHp = [](int hp) {
        zone::EntityState e = mobState(0, 1, false);
        e.hp = hp;
        return e;
    };
    show(withHp(100));
    show(withHp(70));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].damage, 30);
    EXPECT_EQ(popups[0].maxHp, 100);
    show(withHp(90));  // healing: none, but remembered
    // The drop from 90 to 0 gives no popup, and the rise back to 100 gives none either, so the
    // count stays at one.
    show(withHp(0));   // killing blow: none
    show(withHp(100));  // respawn: none
    EXPECT_EQ(popups.size(), 1u);
    lowSpec = true;
    livePopups = 6;
    show(withHp(50));  // crowded in low-spec mode: none
    EXPECT_EQ(popups.size(), 1u);
    // Low-spec mode still allows popups while five are live; the sixth is the limit. The drop from
    // 50 to 40 therefore adds the second popup.
    livePopups = 5;
    show(withHp(40));
    EXPECT_EQ(popups.size(), 2u);
}

// Health is out of 100 and a full bar is 40 wide, so 51 gives 20.4. The colour changes at exactly
// 50 and 25, which belong to the lower band. Width and colour are ignored where the bar is not
// attached.
struct HpBarCase {
    int hp;
    bool lowSpec;
    bool showBar;
    bool attached;
    double width;
    QRgb colour;
};

TEST_F(MobComponentTest, theHpBarShowsTheShareOfHpLeftInThreeColours) {
    const HpBarCase cases[] = {
        {100, false, true, true, 40, 0xFF66DD66}, {51, false, true, true, 20.4, 0xFF66DD66},
        {50, false, true, true, 20, 0xFFDDDD66},  {26, false, true, true, 10.4, 0xFFDDDD66},
        {25, false, true, true, 10, 0xFFDD6666},  {0, false, true, false, 0, 0},
        {80, true, true, false, 0, 0},            {80, false, false, false, 0, 0},
    };
    spawn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hp);
        lowSpec = c.lowSpec;
        overhead.mobHpBar = c.showBar;
        zone::EntityState e = mobState(0, 1, false);
        e.hp = c.hp;
        show(e);
        EXPECT_EQ(mob->hpBarAttached(), c.attached);
        if (c.attached) {
            EXPECT_NEAR(mob->hpBarFill()->size().width(), c.width, 1e-9);
            EXPECT_EQ(mob->hpBarFill()->color(), QColor::fromRgba(c.colour));
        }
    }
}

TEST_F(MobComponentTest, theTargetMarkerPulsesOnlyWhileThePlayerAttacksThisMonster) {
    spawn();
    show(mobState(0, 1, false));
    EXPECT_EQ(mob->targetRing()->color().alpha(), 0);
    zone::EntityState attacker = entityAt(2000, 0);
    attacker.targetMobId = kMobId;
    self = attacker;
    // Both start outside the pulse's range so that the first sample replaces them. The 60 steps
    // have to cover both extremes, 7 and 13.
    double smallest = 100, largest = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        smallest = std::min(smallest, mob->targetRing()->radius());
        largest = std::max(largest, mob->targetRing()->radius());
    }
    EXPECT_TRUE(mob->isTarget());
    EXPECT_NEAR(smallest, 7, 0.1);
    EXPECT_NEAR(largest, 13, 0.1);
    // Zero means no target. The ring stays in place and is hidden through its alpha.
    self->targetMobId = 0;
    step();
    EXPECT_EQ(mob->targetRing()->color().alpha(), 0);
}

TEST_F(MobComponentTest, aReadOnlyDungeonDimsTheMonsterUnlessItIsFading) {
    spawn();
    show(mobState(0, 1, false, zone::ActorState::attack));
    readOnly = true;
    paint();
    EXPECT_DOUBLE_EQ(mob->opacity(), MobComponent::kDimmedOpacity);
    EXPECT_TRUE(mob->dimmed());
    readOnly = false;
    paint();
    EXPECT_DOUBLE_EQ(mob->opacity(), 1.0);
    EXPECT_FALSE(mob->dimmed());

    mob->triggerOneShot(zone::ActorState::death, 0.5);
    // The fade has to be under way before the dungeon turns read-only, and the half second below
    // catches it midway, before it reaches its 30 % floor.
    step();
    readOnly = true;
    run(0.5);
    paint();
    EXPECT_GT(mob->opacity(), MobComponent::kDimmedOpacity);  // the death fade keeps its own opacity
}

TEST_F(MobComponentTest, lowSpecModeMakesNoFlashOrAttackRing) {
    spawn(ArchetypeKind::daemon);
    mob->showAttackHitbox();
    // The ring made in normal mode shows that rings are recorded at all, so the unchanged count
    // after switching to low-spec mode means something. Its colour is the daemon's archetype
    // colour.
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0], QColor(0x8B, 0, 0));
    lowSpec = true;
    mob->showAttackHitbox();
    mob->flashWhite();
    step();
    EXPECT_EQ(rings.size(), 1u);
    EXPECT_DOUBLE_EQ(mob->overlayStrength(), 0);
}

}  // namespace
}  // namespace game
