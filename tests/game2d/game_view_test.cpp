// Game view: raster backend, frames driven by the scheduler with clock deltas, canvas size, HUD above.
#include <gtest/gtest.h>

#include <QLabel>
#include <cstdlib>

#include "base/manual_clock.h"
#include "game2d/game.h"
#include "game2d/view/game_view.h"

namespace {

TEST(GameView, drivesFramesFromTheSchedulerWithTheClocksDeltas) {
    base::ManualClock clock;
    game2d::Game game;
    game2d::GameView view(game, clock, clock, game2d::GameView::Backend::Raster);
    std::vector<double> steps;
    view.setFrameCallback([&](double dt) { steps.push_back(dt); });
    clock.advance(16);
    clock.advance(16);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0], 0.0);
    EXPECT_NEAR(steps[1], 0.016, 1e-9);
    EXPECT_EQ(view.backend(), game2d::GameView::Backend::Raster);
}

TEST(GameView, resizingSetsTheGamesCanvasAndHudWidgetsStackAboveTheSurface) {
    base::ManualClock clock;
    game2d::Game game;
    game2d::GameView view(game, clock, clock, game2d::GameView::Backend::Raster);
    auto* hud = new QLabel("HP", view.hudLayer());
    view.resize(640, 360);
    view.show();
    EXPECT_EQ(game.canvasSize(), QSizeF(640, 360));
    EXPECT_EQ(game.camera().visibleWorldRect().size(), QSizeF(640, 360));
    EXPECT_EQ(view.childAt(hud->geometry().center()), hud);
    EXPECT_EQ(view.childAt(QPoint(600, 300)), view.surface());
}

}  // namespace
