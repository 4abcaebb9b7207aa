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

    std::unique_ptr<game2d::GameView> view;
};

TEST_F(GameViewKeyboard, wasdSpaceAndTabReachThePlayer) {
    EXPECT_EQ(game::IsoHuntGame::activeNotifier().value(), game.get()) << "the view loaded the game";
    game::PlayerComponent& p = *game->player();
    QTest::keyPress(view.get(), Qt::Key_W);
    EXPECT_EQ(p.moveInput(), QPoint(-1, -1));
    QTest::keyPress(view.get(), Qt::Key_D);
    EXPECT_EQ(p.moveInput(), QPoint(0, -2));
    clock.advance(16);
    ASSERT_FALSE(sent.inputs.empty());
    EXPECT_EQ(sent.inputs.back().x, 0);
    EXPECT_EQ(sent.inputs.back().y, -2) << "the frame sent it";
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
