// Keyboard input on a real game view reaches the player component.
#include <QTest>

#include "game2d/view/game_view.h"
#include "game_fixture.h"

namespace {

using game_test::GameFixture;

// Loading the main map can take many seconds in a sanitizer build on a busy machine.
constexpr qint64 kLoadTimeoutMs = 120000;

class GameViewKeyboard : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        makeGame();
        view = std::make_unique<game2d::GameView>(*game, clock, clock, game2d::GameView::Backend::Raster);
        view->resize(640, 360);
        view->show();
        view->setFocus();
        // The view drives the frames from the clock; it attached the game.
        ASSERT_TRUE(runUntil([this] { return game->player() != nullptr && game->player()->serverDriven(); }));
        pushSelf({20, -1186});
        clock.advance(32);
    }
    void TearDown() override { view.reset(); }

    bool runUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > kLoadTimeoutMs) return false;
            clock.advance(16);
            QCoreApplication::processEvents();
        }
        return true;
    }

    /// Runs frames until the game has taken a fixed step. The step is 1/60 s and a frame 16 ms, so
    /// whether one frame steps depends on what the load's frames left over; two always do.
    void runUntilNextStep() {
        const std::int64_t steps = game->stepCount();
        for (int frame = 0; frame < 2 && game->stepCount() == steps; ++frame) clock.advance(16);
        ASSERT_GT(game->stepCount(), steps) << "two frames take at least one step";
    }

    std::unique_ptr<game2d::GameView> view;
};

TEST_F(GameViewKeyboard, wasdSpaceAndTabReachThePlayer) {
    EXPECT_EQ(game::IsoHuntGame::activeNotifier().value(), game.get()) << "the view loaded the game";
    game::PlayerComponent& p = *game->player();
    QTest::keyPress(view.get(), Qt::Key_W);
    EXPECT_EQ(p.moveInput(), QPoint(-1, -1));
    QTest::keyPress(view.get(), Qt::Key_D);
    EXPECT_EQ(p.moveInput(), QPoint(0, -2));
    ASSERT_NO_FATAL_FAILURE(runUntilNextStep());
    ASSERT_FALSE(sent.inputs.empty());
    EXPECT_EQ(sent.inputs.back().x, 0);
    EXPECT_EQ(sent.inputs.back().y, -2) << "the next step sent it";
    QTest::keyRelease(view.get(), Qt::Key_W);
    QTest::keyRelease(view.get(), Qt::Key_D);
    EXPECT_EQ(p.moveInput(), QPoint(0, 0));

    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_EQ(sent.attacks, 1);
    QTest::keyClick(view.get(), Qt::Key_Tab);
    EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::magnetic) << "Tab is the game's, not focus navigation";
}

TEST_F(GameViewKeyboard, losingTheFocusReleasesTheHeldKeys) {
    QTest::keyPress(view.get(), Qt::Key_S);
    EXPECT_EQ(game->player()->moveInput(), QPoint(1, 1));
    QWidget other;
    other.show();
    other.activateWindow();
    other.setFocus();
    view->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(game->player()->moveInput(), QPoint(0, 0));
}

}  // namespace
