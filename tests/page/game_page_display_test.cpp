// The game page on a real display, drawn by the backend the program chooses there, in the zone peer's
// world of local play: after entering, the map's floor is drawn all around the player.
#include <QOpenGLWidget>
#include <cstdlib>

#include "game2d/view/game_view.h"
#include "page_stack_fixture.h"
#include "support/required_service.h"
#include "support/test_display.h"

namespace {

using testing_support::kUsesDisplay;


/// Share of pixels in the frame that are not (nearly) black.
double litShare(const QImage& frame) {
    long long lit = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            if (qRed(p) + qGreen(p) + qBlue(p) > 30) ++lit;
        }
    return double(lit) / double(frame.width() * frame.height());
}

class GamePageOnDisplay : public page_test::PageStackTest {
protected:
    void SetUp() override {
        VIRNAK_REQUIRE_SERVICE(kUsesDisplay, "VIRNAK_TEST_DISPLAY is not set: no display");
        PageStackTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The world the zone peer program serves to local play, not the tests' smaller one.
        world.reset();
        world = std::make_unique<zonepeer::ZoneWorld>(*zonePeer, zoneClock, 11, zonepeer::ZoneWorldLayout{});
        world->start();
    }
};

TEST_F(GamePageOnDisplay, theFloorIsDrawnAroundThePlayerInTheWorldOfLocalPlay) {
    auto deps = makeDeps();
    deps->rasterView = false;
    game::GamePage* page = openPage(deps);
    ASSERT_TRUE(runUntil([&] {
        game::IsoHuntGame* g = page->game();
        return connected() && g && g->player() && g->selfState() && !g->isoWorld().mobs.empty();
    })) << page->statusLine().toStdString();
    ASSERT_NE(page->gameView(), nullptr);
    run(1000);
    QWidget* surface = page->gameView()->surface();
    auto* gl = dynamic_cast<QOpenGLWidget*>(surface);
    const QImage frame = gl ? gl->grabFramebuffer() : navigator->grab().toImage();
    frame.save(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR "/game_page_on_display.png"));
    // Hunters join in the town: paving, roads and grass all around, no black beyond the map's edge.
    EXPECT_GT(litShare(frame), 0.9) << (gl ? "OpenGL" : "raster");
}

}  // namespace
