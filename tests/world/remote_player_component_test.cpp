/*
 * Drives a RemotePlayerComponent through pushed snapshots and checks what it shows: label,
 * animation state, offset, opacity, sheet, ring and chat bubble. A test usually spawns the
 * component into the fixture's world, pushes a player state under one session id, steps the game
 * and then reads the component. The fixture's context, overhead flags, level gate and animation
 * replies are shared state that a test changes before the step that should pick them up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game2d/text_component.h"
#include "world/render/actor_shapes.h"
#include "world/render/chat_bubble_component.h"
#include "world/render/remote_player_component.h"
#include "world_actors_fixture.h"

namespace game {
namespace {

using testing::ActorFixture;
using testing::entityAt;
using testing::makeTestSheet;
using testing::SnapshotBuilder;

// Snapshots must carry the same id as the spawned component; an unnamed player's label is built
// from it, "P17".
constexpr std::uint64_t kSid = 17;

// Facing 6 matters beyond this helper: the one-shot test looks up the attack animation for that
// direction.
zone::EntityState playerState(zone::ActorState state = zone::ActorState::idle, int level = 5, QString name = "Nari") {
    zone::EntityState e = entityAt(0, 0);
    e.state = state;
    e.level = level;
    e.name = std::move(name);
    e.hp = 80;
    e.maxHp = 100;
    e.facing = 6;
    return e;
}

class RemotePlayerTest : public ::testing::Test, public ActorFixture {
protected:
    RemotePlayerComponent* spawn() {
        // The world takes ownership of the component, so pc is only a borrowed pointer from here
        // on.
        pc = game.world().add(std::make_unique<RemotePlayerComponent>(
            context,
            [this](int code) {
                // Recorded before answering, so a test can check which codes were asked for and in
                // what order, even when the reply is still pending.
                requests.push_back(code);
                return replies.empty() ? PendingAnimationSet::completed(sheet_) : replies.at(code);
            },
            sheet_, 0, kSid));
        step(2);
        return pc;
    }
    // A step is a sixtieth of a second, so the default leaves about 0.13 s between the push and
    // the assertions.
    void show(zone::EntityState state, int steps = 8) {
        pushNow(SnapshotBuilder(0).player(kSid, state));
        step(steps);
    }

    ActorAnimationSet::Ptr sheet_ = makeTestSheet(Qt::cyan, QStringLiteral("pc/male/male.png"));
    // Replies by appearance code. While the map is empty, a request completes at once with sheet_;
    // once it holds an entry, each requested code needs its own, because at() throws for a missing
    // key.
    std::map<int, PendingAnimationSetPtr> replies;
    std::vector<int> requests;
    RemotePlayerComponent* pc = nullptr;
};

struct RemoteLabelCase {
    QString name;
    int level;
    bool showName;
    bool showLevel;
    QString expected;
};

TEST_F(RemotePlayerTest, theLabelShowsLevelAndNameOrTheSessionId) {
    // An empty name falls back to the session id, level 0 drops the "Lv" part, and markup in a
    // name stays literal text.
    const RemoteLabelCase cases[] = {
        {"Nari", 5, true, true, "Lv5 Nari"},  {"", 5, true, true, "Lv5 P17"}, {"Nari", 0, true, true, "Nari"},
        {"Nari", 5, false, true, "Lv5"},       {"Nari", 5, true, false, "Nari"}, {"<b>x</b>", 2, true, true, "Lv2 <b>x</b>"},
    };
    spawn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        overhead.remoteName = c.showName;
        overhead.remoteLevel = c.showLevel;
        show(playerState(zone::ActorState::idle, c.level, c.name));
        EXPECT_EQ(pc->label()->text(), c.expected);
    }
    lowSpec = true;  // low-spec mode keeps the label
    step();
    EXPECT_FALSE(pc->label()->text().isEmpty());
}

TEST_F(RemotePlayerTest, aOneShotAttackStartsAtOnceFromItsFirstFrameAndTheSampleReturnsAfterIt) {
    spawn();
    show(playerState(zone::ActorState::walk));
    // Moved off frame 0 so that the later check proves the attack restarts the ticker instead of
    // finding it at 0 by chance.
    pc->animationTicker()->currentIndex = 1;
    pc->triggerOneShot(zone::ActorState::attack, 0.3);
    // No step lies between the trigger and these checks: the state, frame and animation must
    // change inside triggerOneShot itself.
    EXPECT_EQ(pc->displayState(), zone::ActorState::attack);
    EXPECT_EQ(pc->animationTicker()->currentIndex, 0);
    EXPECT_EQ(pc->animationTicker()->animationPtr(), sheet_->getDir16(zone::ActorState::attack, 6));
    run(0.25);
    EXPECT_EQ(pc->displayState(), zone::ActorState::attack);
    // 0.25 + 0.1 = 0.35 s is past the 0.3 s of the one-shot, so the walk sample shows again.
    run(0.1);
    EXPECT_EQ(pc->displayState(), zone::ActorState::walk);
}

TEST_F(RemotePlayerTest, deathHoldsUntilAnIdleOrWalkSampleOrUntilTheSampleIsLost) {
    spawn();
    show(playerState(zone::ActorState::hit));
    pc->triggerOneShot(zone::ActorState::death, 1);
    step();
    EXPECT_EQ(pc->displayState(), zone::ActorState::death);
    // An attack sample does not release the death latch, while the walk sample below does.
    show(playerState(zone::ActorState::attack));
    EXPECT_EQ(pc->displayState(), zone::ActorState::death);
    show(playerState(zone::ActorState::walk));
    EXPECT_EQ(pc->displayState(), zone::ActorState::walk);

    show(playerState(zone::ActorState::hit));
    pc->triggerOneShot(zone::ActorState::death, 1);
    step();
    EXPECT_EQ(pc->displayState(), zone::ActorState::death);
    // A new buffer without the player: no sample at all.
    SnapshotInterpolator empty(clock);
    // The test relies on the component reading the interpolator through the fixture's context at
    // each step, so replacing the pointer after spawning takes effect.
    context.interpolator = &empty;
    step();
    EXPECT_FALSE(pc->deathLatched());
    EXPECT_EQ(pc->displayState(), zone::ActorState::idle);
    EXPECT_EQ(pc->hpBarFill()->color().alpha(), 0);  // transparent without a sample
}

TEST_F(RemotePlayerTest, theSeparationOffsetEasesTowardsItsTarget) {
    spawn();
    show(playerState());
    const QPointF base = pc->screenPosition();
    pc->setSeparationTarget(QPointF(20, 0));
    step(6);
    // Six steps make 0.1 s against a time constant of 0.18 s: 20 * (1 - e^(-0.556)) is about 8.5.
    // The tight tolerance holds because exponential easing gives the same result in six small
    // steps as in one large one.
    EXPECT_NEAR(pc->separationOffset().x(), 20 * (1 - std::exp(-0.1 / 0.18)), 1e-9);
    EXPECT_NEAR(pc->separationOffset().x(), 8.5, 0.05);
    // The offset is added on top of the projected position, so easing it never alters the base.
    EXPECT_EQ(pc->position(), base + pc->separationOffset());
    run(2);
    EXPECT_NEAR(pc->separationOffset().x(), 20, 0.01);
}

TEST_F(RemotePlayerTest, onlyPlayersWithinSixtyFourPixelsOfTheViewAreDrawn) {
    spawn();
    const QRectF view(-640, -360, 1280, 720);
    // The view spans x from -640 to 640 and the margin is exclusive: a box starting at exactly 704
    // is not drawn, one at 703 is. In the last row the right edge of the 128 wide box lies at
    // -703, just inside the left margin.
    struct Case {
        double boxLeft;
        bool drawn;
    } cases[] = {{640 + 65, false}, {640 + 64, false}, {640 + 63, true}, {0, true}, {-640 - 128 - 63, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxLeft);
        // The box is centred on its position horizontally, so half its width turns the left edge
        // into a position.
        pc->setPosition(QPointF(c.boxLeft + 64, 0));
        EXPECT_EQ(pc->nearView(view), c.drawn);
    }
}

TEST_F(RemotePlayerTest, playersAtOrBelowTheMapsLevelGateAreDimmed) {
    spawn();
    struct Case {
        int gate;
        int level;
        double opacity;
    } cases[] = {{10, 8, 0.45}, {10, 11, 1.0}, {10, 10, 0.45}, {0, 8, 1.0}, {10, 0, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        levelGate = c.gate;
        show(playerState(zone::ActorState::idle, c.level));
        paint();
        EXPECT_DOUBLE_EQ(pc->opacity(), c.opacity);
    }
}

TEST_F(RemotePlayerTest, anAppearanceChangeSwapsTheSheetAndDropsALateReply) {
    // Both replies stay open until the test completes them, which lets the answer for 3 arrive
    // after the player has changed to 6.
    replies[3] = std::make_shared<PendingAnimationSet>();
    replies[6] = std::make_shared<PendingAnimationSet>();
    spawn();
    zone::EntityState state = playerState();
    state.appearance = 3;
    show(state);
    // Exactly one request so far: spawning with appearance 0 and its sheet asked for nothing.
    EXPECT_EQ(requests, std::vector<int>{3});
    EXPECT_EQ(pc->pendingAppearance(), 3);
    state.appearance = 6;
    show(state);
    const auto female = makeTestSheet(Qt::magenta, QStringLiteral("pc/female_vector/female_vector.png"));
    replies[3]->complete(female);  // too late: the player wears 6 now
    EXPECT_EQ(pc->shownAppearance(), 0);
    const auto chrome = makeTestSheet(Qt::yellow, QStringLiteral("pc/male_chrome/male_chrome.png"));
    // The swap happens inside complete(), with no step before the checks.
    replies[6]->complete(chrome);
    EXPECT_EQ(pc->animSet(), chrome);
    EXPECT_EQ(pc->shownAppearance(), 6);
    EXPECT_FALSE(pc->pendingAppearance());
}

TEST_F(RemotePlayerTest, selectionRingAndChatBubbles) {
    pc = new RemotePlayerComponent(context, {}, sheet_, 0, kSid);
    // Owns the component because no world does; it is released before spawn() points pc at a new
    // one.
    std::unique_ptr<RemotePlayerComponent> detached(pc);
    pc->showChatBubble(QStringLiteral("hello"));  // not mounted: dropped
    EXPECT_EQ(pc->chatBubble(), nullptr);
    detached.reset();

    spawn();
    pc->setSelected(true);
    // Selecting twice is not counted: the single deselection below removes the ring.
    pc->setSelected(true);
    step();
    ASSERT_NE(pc->selectionRing(), nullptr);
    EXPECT_EQ(pc->selectionRing()->radius(), 30);
    pc->setSelected(false);
    step();
    EXPECT_EQ(pc->selectionRing(), nullptr);

    pc->showChatBubble(QString());
    EXPECT_EQ(pc->chatBubble(), nullptr);
    pc->showChatBubble(QStringLiteral("first"));
    // Kept only to compare addresses; the second bubble replaces this one, so it must not be
    // dereferenced afterwards.
    ChatBubbleComponent* first = pc->chatBubble();
    step(3);
    pc->showChatBubble(QStringLiteral("second"));
    step();
    ASSERT_NE(pc->chatBubble(), nullptr);
    EXPECT_NE(pc->chatBubble(), first);
    EXPECT_EQ(pc->chatBubble()->text(), "second");
    // Only one step has passed, so the new bubble is still close to its starting scale.
    EXPECT_NEAR(pc->chatBubble()->scale().x(), ChatBubbleComponent::kStartScale, 0.1);
}

}  // namespace
}  // namespace game
