// Camera: visible rectangle at zoom, screen/world conversion, following, viewport in screen space.
#include <gtest/gtest.h>

#include <string>

#include "game2d/game.h"
#include "game2d/position_component.h"

namespace {

using game2d::Game;

// One row of the table: for a 1280 x 720 canvas, `expected` is the canvas size divided by `zoom`,
// laid out so that `centre` is its middle.
struct VisibleCase {
    double zoom;
    QPointF centre;
    QRectF expected;
};

class CameraVisibleRect : public ::testing::TestWithParam<VisibleCase> {};

// Edges are compared within 1e-9 because a zoom such as 1.0 / 3 has no exact double, so the
// division may round.
TEST_P(CameraVisibleRect, isTheViewportDividedByTheZoomAroundTheViewfinder) {
    Game game;
    game.setCanvasSize(QSizeF(1280, 720));
    game.camera().setZoom(GetParam().zoom);
    game.camera().moveTo(GetParam().centre);
    const QRectF r = game.camera().visibleWorldRect();
    EXPECT_NEAR(r.left(), GetParam().expected.left(), 1e-9);
    EXPECT_NEAR(r.top(), GetParam().expected.top(), 1e-9);
    EXPECT_NEAR(r.width(), GetParam().expected.width(), 1e-9);
    EXPECT_NEAR(r.height(), GetParam().expected.height(), 1e-9);
}

// Zoom 2 around (100, 50) shows 640 x 360 world units, so the left edge is 100 - 320 = -220 and
// the top 50 - 180 = -130.
INSTANTIATE_TEST_SUITE_P(Zooms, CameraVisibleRect,
                         ::testing::Values(VisibleCase{1, {0, 0}, {-640, -360, 1280, 720}},
                                           VisibleCase{2, {100, 50}, {-220, -130, 640, 360}},
                                           VisibleCase{0.5, {0, 0}, {-1280, -720, 2560, 1440}},
                                           VisibleCase{1.0 / 3, {-10, 20}, {-1930, -1060, 3840, 2160}}),
                         [](const auto& info) { return "zoom_case_" + std::to_string(info.index); });

// A world point is the viewfinder's position plus the screen offset from the canvas centre divided
// by the zoom: screen (0, 0) gives 100 - 400 / 2 = -100 and 100 - 300 / 2 = -50.
TEST(Camera, screenAndWorldPointsConvertBothWays) {
    Game game;
    game.setCanvasSize(QSizeF(800, 600));
    game.camera().setZoom(2);
    game.camera().moveTo(QPointF(100, 100));
    EXPECT_EQ(game.camera().globalToLocal(QPointF(400, 300)), QPointF(100, 100));
    EXPECT_EQ(game.camera().globalToLocal(QPointF(0, 0)), QPointF(-100, -50));
    EXPECT_EQ(game.camera().localToGlobal(QPointF(-100, -50)), QPointF(0, 0));
}

TEST(Camera, followingMovesTheViewfinderWithTheTargetAndKeepsEffectOffsets) {
    Game game;
    auto* target = game.world().add(std::make_unique<game2d::PositionComponent>());
    target->setPosition(QPointF(50, 60));
    game.updateTree(0);
    game.camera().follow(target, std::numeric_limits<double>::infinity(), true);
    // No update runs between the follow and this check, so the jump to the target has to happen
    // inside `follow` itself.
    EXPECT_EQ(game.camera().viewfinder().position(), QPointF(50, 60));
    // A shake-like offset on the viewfinder survives the follow.
    game.camera().viewfinder().setPosition(QPointF(53, 60));
    // The target moves by 20, and the viewfinder must move by the same 20 from 53 to 73. Setting
    // it to the target's own position would give 70 and lose the offset of 3.
    target->setPosition(QPointF(70, 60));
    game.updateTree(1.0 / 60);
    EXPECT_EQ(game.camera().viewfinder().position(), QPointF(73, 60));
}

// The limit is in world units per second: 60 over a step of 0.5 s allows 30 of the 100 units to
// the target.
TEST(Camera, followWithMaxSpeedMovesAtMostThatFar) {
    Game game;
    auto* target = game.world().add(std::make_unique<game2d::PositionComponent>());
    game.updateTree(0);
    game.camera().follow(target, 60, false);
    target->setPosition(QPointF(100, 0));
    game.updateTree(0.5);
    EXPECT_NEAR(game.camera().viewfinder().position().x(), 30, 1e-9);
}

// The world owns the target, so `target` is not used again once its removal is requested. The
// second update runs with the follow already ended and must get by without it.
TEST(Camera, aRemovedTargetStopsTheFollow) {
    Game game;
    auto* target = game.world().add(std::make_unique<game2d::PositionComponent>());
    game.updateTree(0);
    game.camera().follow(target, std::numeric_limits<double>::infinity(), true);
    target->removeFromParent();
    game.updateTree(0.016);
    EXPECT_FALSE(game.camera().isFollowing());
    game.updateTree(0.016);
}

}  // namespace
