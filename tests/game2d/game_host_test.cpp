/*
 * Checks what a game offers the window that hosts it: key events, attaching and detaching, and
 * callbacks around frames. Small recording types stand in the tree or take the game's place and
 * count what reaches them. The tests call the game's entry points directly, so no window or event
 * loop is needed.
 */
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "game2d/game.h"

namespace {

struct Keys final : game2d::Component, game2d::KeyboardHandler {
    std::vector<std::pair<int, QSet<int>>> heard;
    // Returning true does not end delivery: the outer handler does so and the nested one still
    // hears all four events.
    bool onKeyEvent(const QKeyEvent& event, const QSet<int>& held) override {
        heard.push_back({event.key(), held});
        return true;
    }
};

struct Hosted final : game2d::Game {
    using Game::Game;
    int loads = 0;
    int removals = 0;

protected:
    QCoro::Task<> onLoad() override {
        ++loads;
        co_return;
    }
    void onRemove() override { ++removals; }
};

TEST(GameHost, keysReachEveryMountedHandlerWithTheKeysHeld) {
    game2d::Game game;
    auto* outer = game.world().add(std::make_unique<Keys>());
    game.updateTree(0);
    auto* inner = outer->add(std::make_unique<Keys>());
    game.updateTree(0);
    QKeyEvent w(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
    QKeyEvent d(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier);
    QKeyEvent wUp(QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier);
    // The final true marks an auto-repeat release, which arrives while the key is physically down,
    // so D must stay in the held set.
    QKeyEvent dRepeatUp(QEvent::KeyRelease, Qt::Key_D, Qt::NoModifier, QString(), true);
    game.handleKeyEvent(w);
    game.handleKeyEvent(d);
    game.handleKeyEvent(wUp);
    game.handleKeyEvent(dRepeatUp);
    ASSERT_EQ(outer->heard.size(), 4u);
    ASSERT_EQ(inner->heard.size(), 4u);
    EXPECT_EQ(outer->heard[1].second, (QSet<int>{Qt::Key_W, Qt::Key_D}));
    EXPECT_EQ(outer->heard[2].second, (QSet<int>{Qt::Key_D}));
    EXPECT_EQ(outer->heard[3].second, (QSet<int>{Qt::Key_D})) << "an auto-repeat release keeps the key held";
}

TEST(GameHost, attachLoadsOnceAndDetachRemovesOnce) {
    Hosted game(std::make_unique<game2d::Component>());
    game.attach();
    game.attach();
    EXPECT_EQ(game.loads, 1);
    game.detach();
    game.detach();
    EXPECT_EQ(game.removals, 1);
}

TEST(GameHost, postFrameCallbacksRunOnceAndTimingsReachTheirListeners) {
    game2d::Game game;
    int ran = 0;
    game.addPostFrameCallback([&] { ++ran; });
    game.runPostFrameCallbacks();
    game.runPostFrameCallbacks();
    EXPECT_EQ(ran, 1);
    int batches = 0;
    // Counts single timings, not calls: the first report adds two, and the one after removal adds
    // nothing.
    const int id = game.addTimingsCallback([&](const QList<game2d::FrameTiming>& t) { batches += int(t.size()); });
    game.reportFrameTimings({{}, {}});
    game.removeTimingsCallback(id);
    game.reportFrameTimings({{}});
    EXPECT_EQ(batches, 2);
}

}  // namespace
