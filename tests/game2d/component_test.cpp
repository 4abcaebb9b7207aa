// Component tree: order by priority over the whole int range, re-ordering, lifecycle hooks.
#include <gtest/gtest.h>

#include <QCoroTask>
#include <algorithm>
#include <climits>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "game2d/canvas.h"
#include "game2d/component.h"
#include "game2d/game.h"

namespace {

using game2d::Component;

/// Records its hooks into a shared journal.
class Probe : public Component {
public:
    // The priority is set before the probe joins a tree, so it is already in place when the parent
    // receives it. Probes of one test share one journal, so the order of entries shows the order
    // in which components were visited.
    Probe(std::string name, std::vector<std::string>& log, int priority = 0) : name_(std::move(name)), log_(log) {
        setPriority(priority);
    }

protected:
    void onMount() override { log_.push_back("mount " + name_); }
    void onRemove() override { log_.push_back("remove " + name_); }
    void update(double) override { log_.push_back("update " + name_); }
    void render(game2d::Canvas&) override { log_.push_back("render " + name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// rfind with position 0 can match only at the very start, which makes this a starts-with check.
// Entries keep their order, so the result can be compared directly with an expected sequence.
std::vector<std::string> only(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : log)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// The pixels are thrown away; only the journal entries made on the way matter. Canvas, painter and
// image are destroyed in reverse order of declaration, so the painter ends before the image it
// paints on goes.
void renderOnce(Component& root) {
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    game2d::Canvas canvas(p);
    root.renderTree(canvas);
}

TEST(ComponentTree, childrenUpdateAndDrawInAscendingPriorityAcrossTheWholeRange) {
    game2d::Game game;
    std::vector<std::string> log;
    auto& world = game.world();
    // Added out of order and with both ends of int: comparing by subtraction would overflow on
    // INT_MIN - INT_MAX and misplace these two.
    world.add(std::make_unique<Probe>("max", log, INT_MAX));
    world.add(std::make_unique<Probe>("min", log, INT_MIN));
    world.add(std::make_unique<Probe>("map", log, -1073741824));
    world.add(std::make_unique<Probe>("zero", log, 0));
    world.add(std::make_unique<Probe>("air", log, 1048576));
    // This pass lets the additions take effect. Its entries are dropped so that the next pass is
    // judged alone.
    game.updateTree(0.016);
    log.clear();
    game.updateTree(0.016);
    EXPECT_EQ(only(log, "update"),
              (std::vector<std::string>{"update min", "update map", "update zero", "update air", "update max"}));
    log.clear();
    renderOnce(game);
    EXPECT_EQ(only(log, "render"),
              (std::vector<std::string>{"render min", "render map", "render zero", "render air", "render max"}));
}

TEST(ComponentTree, equalPrioritiesKeepTheOrderOfAddition) {
    game2d::Game game;
    std::vector<std::string> log;
    // With one priority for all three, only the order of addition can decide the result.
    for (const char* n : {"a", "b", "c"}) game.world().add(std::make_unique<Probe>(n, log, 7));
    game.updateTree(0);
    log.clear();
    renderOnce(game);
    EXPECT_EQ(only(log, "render"), (std::vector<std::string>{"render a", "render b", "render c"}));
}

TEST(ComponentTree, changingAPriorityReordersFromTheNextPass) {
    game2d::Game game;
    std::vector<std::string> log;
    // The world takes ownership and hands back a plain pointer of the child's own type, which the
    // test uses to change the child later.
    auto* a = game.world().add(std::make_unique<Probe>("a", log, 1));
    game.world().add(std::make_unique<Probe>("b", log, 2));
    game.updateTree(0);
    // Going from 1 to 3 takes a past b, which has 2. No update runs before the render, so drawing
    // itself has to follow the new order.
    a->setPriority(3);
    log.clear();
    renderOnce(game);
    EXPECT_EQ(only(log, "render"), (std::vector<std::string>{"render b", "render a"}));
    // Back below: order follows the priority, not the history.
    a->setPriority(-5);
    log.clear();
    // This time an update pass is the first to see the change, so both kinds of walk are covered.
    game.updateTree(0);
    EXPECT_EQ(only(log, "update"), (std::vector<std::string>{"update a", "update b"}));
}

// Re-sorting after priorities change: a few children moving a little (depth order between frames), one
// moving across all, every one reversed and shuffled (past what a pass of small moves covers); ties keep
// the order of addition.
struct Reorder {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::function<int(int index, int count)> priority;
};

class ComponentReorder : public ::testing::TestWithParam<Reorder> {};

// Children start sorted, with priority equal to index, and then all get new priorities. children()
// is read with no pass in between and must already match the reference order.
TEST_P(ComponentReorder, childrenEndInPriorityThenAdditionOrder) {
    constexpr int kCount = 300;
    game2d::Game game;
    std::vector<std::string> log;
    std::vector<Probe*> probes;
    for (int i = 0; i < kCount; ++i)
        probes.push_back(game.world().add(std::make_unique<Probe>(std::to_string(i), log, i)));
    game.updateTree(0);
    for (int i = 0; i < kCount; ++i) probes[std::size_t(i)]->setPriority(GetParam().priority(i, kCount));
    std::vector<Component*> expected(probes.begin(), probes.end());
    // The input is in order of addition and a stable sort keeps equal elements in place, which
    // gives exactly the tie rule under test. std::sort would not promise that.
    std::stable_sort(expected.begin(), expected.end(),
                     [](Component* a, Component* b) { return a->priority() < b->priority(); });
    std::vector<Component*> got;
    for (const auto& c : game.world().children()) got.push_back(c.get());
    EXPECT_EQ(got, expected);
}

// In the first case child 7 gets 10 and ties with child 10, so it lands after 9 and before 10,
// having been added earlier. In the second, child 299 gets -1 and goes first. Reversal gives child
// 0 priority 300 and child 299 priority 1. The last case spreads 300 children over the values 0 to
// 12, so children 0 and 13 tie at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentReorder,
    ::testing::Values(Reorder{"aFewStepAside", [](int i, int) { return i % 50 == 7 ? i + 3 : i; }},
                      Reorder{"oneCrossesAll", [](int i, int n) { return i == n - 1 ? -1 : i; }},
                      Reorder{"allReversed", [](int i, int n) { return n - i; }},
                      Reorder{"shuffledWithTies", [](int i, int) { return (i * 7919) % 13; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComponentTree, addAndRemoveTakeEffectAtTheNextLifecyclePass) {
    game2d::Game game;
    std::vector<std::string> log;
    auto* a = game.world().add(std::make_unique<Probe>("a", log));
    EXPECT_FALSE(a->isMounted());
    game.updateTree(0);
    EXPECT_TRUE(a->isMounted());
    EXPECT_EQ(only(log, "mount"), (std::vector<std::string>{"mount a"}));
    a->removeFromParent();
    log.clear();
    game.updateTree(0);
    // The whole journal is compared, so the pass that removes a must not update it as well.
    EXPECT_EQ(log, (std::vector<std::string>{"remove a"}));
    EXPECT_TRUE(game.world().children().empty());
}

TEST(ComponentTree, aCulledChildIsPassedOverUnlessItHasChildrenAndItsRemovalStillRuns) {
    game2d::Game game;
    std::vector<std::string> log;
    auto* bare = game.world().add(std::make_unique<Probe>("bare", log));
    auto* parent = game.world().add(std::make_unique<Probe>("parent", log));
    parent->add(std::make_unique<Probe>("child", log));
    game.updateTree(0);
    bare->setCulled(true);
    parent->setCulled(true);
    log.clear();
    // The journal runs over an update and a render and is compared whole, so a single entry from
    // bare in either walk would fail the test.
    game.updateTree(0);
    renderOnce(game);
    // A culled component with children is still walked: its children may be in view.
    EXPECT_EQ(log, (std::vector<std::string>{"update parent", "update child", "render parent", "render child"}));
    bare->setCulled(false);
    log.clear();
    game.updateTree(0);
    EXPECT_EQ(only(log, "update"), (std::vector<std::string>{"update bare", "update parent", "update child"}));
    // Culled and removed before the same pass: being skipped by updates must not keep the
    // component from being taken out.
    bare->setCulled(true);
    bare->removeFromParent();
    log.clear();
    game.updateTree(0);
    EXPECT_EQ(only(log, "remove"), (std::vector<std::string>{"remove bare"}));
}

TEST(ComponentTree, childrenAddedToAPendingParentMountWithIt) {
    game2d::Game game;
    std::vector<std::string> log;
    auto parent = std::make_unique<Probe>("parent", log);
    // The parent belongs to no tree yet, so the child waits with it. One pass after the parent is
    // added must mount both, parent first.
    parent->add(std::make_unique<Probe>("child", log));
    game.world().add(std::move(parent));
    game.updateTree(0);
    EXPECT_EQ(only(log, "mount"), (std::vector<std::string>{"mount parent", "mount child"}));
}

TEST(ComponentTree, aComponentRemovedBeforeItMountedNeverMounts) {
    game2d::Game game;
    std::vector<std::string> log;
    auto* a = game.world().add(std::make_unique<Probe>("a", log));
    a->removeFromParent();
    game.updateTree(0);
    // An empty journal means that neither hook ran: what never mounted is not told of a removal
    // either.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(game.world().children().empty());
}

/// Loads until released by the test.
class SlowLoader : public Component {
public:
    explicit SlowLoader(bool& finished) : finished_(finished) {}
    /// The suspended load, resumed by the test (awaiters may be copied, so it lives here).
    static inline std::coroutine_handle<> waiting;
    struct Gate {
        // Never ready, so the load suspends each time and stays suspended until release().
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { waiting = h; }
        void await_resume() const noexcept {}
    };
    static void release() {
        // The slot is emptied before resuming, so a handle stored during the resume would not be
        // wiped afterwards. A load must be waiting, since resuming an empty handle is undefined;
        // the tests assert this first.
        auto h = std::exchange(waiting, {});
        h.resume();
    }

protected:
    QCoro::Task<> onLoad() override {
        co_await Gate{};
        finished_ = true;  // touches the component after the await: it must still exist
    }

private:
    bool& finished_;
};

TEST(ComponentTree, anAsynchronousLoadMountsWhenItCompletesAndAwaitersResume) {
    game2d::Game game;
    bool finished = false;
    auto* slow = game.world().add(std::make_unique<SlowLoader>(finished));
    bool mountedSeen = false;
    // The component and the flag are passed as parameters because those are kept in the
    // coroutine's frame, while captures would stay in the lambda object.
    auto waiter = [](Component* c, bool& seen) -> QCoro::Task<> {
        co_await c->mounted();
        seen = true;
    };
    game.updateTree(0);
    // A QCoro task starts at once, so the waiter is already suspended on mounted() when the load
    // is released. Mounting and resuming the waiter then both happen inside release(), with no
    // further pass.
    auto task = waiter(slow, mountedSeen);
    EXPECT_FALSE(slow->isMounted());
    ASSERT_TRUE(SlowLoader::waiting);
    SlowLoader::release();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(slow->isMounted());
    EXPECT_TRUE(mountedSeen);
}

TEST(ComponentTree, removingAComponentWhileItLoadsWaitsForTheLoadThenDropsIt) {
    game2d::Game game;
    bool finished = false;
    auto* slow = game.world().add(std::make_unique<SlowLoader>(finished));
    game.updateTree(0);
    slow->removeFromParent();
    // The load is still suspended and will write through the component, so this pass must leave it
    // alive. Only the pass after release() may drop it.
    game.updateTree(0);
    ASSERT_TRUE(SlowLoader::waiting);
    SlowLoader::release();
    EXPECT_TRUE(finished);
    game.updateTree(0);
    EXPECT_TRUE(game.world().children().empty());
}

TEST(ComponentTree, findGameReachesTheRootOnlyWhileAttached) {
    game2d::Game game;
    auto* c = game.world().add(std::make_unique<Component>());
    game.updateTree(0);
    EXPECT_EQ(c->findGame(), &game);
    // Never added to a parent, so there is no root to reach and the answer is null rather than a
    // failure.
    Component detached;
    EXPECT_EQ(detached.findGame(), nullptr);
}

}  // namespace
