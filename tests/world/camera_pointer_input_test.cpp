/*
 * Feeds hand-built Qt mouse, wheel and native gesture events to a CameraPointerInput and checks
 * what reaches the CameraControls behind it. The input object turns raw events into taps, drags,
 * resets and zooms, and the controls either change the camera or report through hooks, which here
 * record into the fixture's fields. Time comes from the fixture's clock, so a long press needs no
 * waiting. The end of a trackpad gesture takes effect only after posted events are flushed.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include "base/event_loop.h"
#include "world/render/camera_controls.h"
#include "world/render/camera_pointer_input.h"
#include "world_actors_fixture.h"

namespace game {
namespace {

class CameraPointerInputTest : public ::testing::Test, public testing::ActorFixture {
protected:
    CameraPointerInputTest() {
        CameraControls::Hooks hooks;
        hooks.clearSelectedPc = [] {};
        hooks.requestManualMoveTo = [this](QPointF cm) { moves.push_back(cm); };
        hooks.setHudZoom = [this](double z) { hudZoom = z; };
        controls = std::make_unique<CameraControls>(game.camera(), hooks);
        input = std::make_unique<CameraPointerInput>(*controls, clock);
    }
    static QMouseEvent mouse(QEvent::Type type, QPointF at, Qt::MouseButton button) {
        // A release reports no button still held; for a press or a move the button counts as down.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        return QMouseEvent(type, at, at, at, button, held, Qt::NoModifier);
    }
    static QWheelEvent wheelEvent(QPoint angle, QPoint pixels, Qt::ScrollPhase phase, Qt::KeyboardModifiers mods = {}) {
        // The constructor takes the pixel delta before the angle delta, the reverse of this
        // helper's own order. The event sits at (640, 360), the viewport's centre.
        return QWheelEvent(QPointF(640, 360), QPointF(640, 360), pixels, angle, Qt::NoButton, mods, phase, false);
    }

    std::unique_ptr<CameraControls> controls;
    std::unique_ptr<CameraPointerInput> input;
    std::vector<QPointF> moves;
    double hudZoom = 1;
};

TEST_F(CameraPointerInputTest, aClickIsATapAndADragPansTheView) {
    input->mousePress(mouse(QEvent::MouseButtonPress, QPointF(740, 410), Qt::LeftButton));
    input->mouseMove(mouse(QEvent::MouseMove, QPointF(745, 412), Qt::LeftButton));  // within the slop
    input->mouseRelease(mouse(QEvent::MouseButtonRelease, QPointF(745, 412), Qt::LeftButton));
    ASSERT_EQ(moves.size(), 1u);
    // The ground point inverts x = a - b, y = (a + b) / 2: a = 52 + 52.5 = 104.5 and b = 52 - 52.5
    // = -0.5.
    EXPECT_EQ(moves[0], QPointF(105 * 0.5 + 52, 52 - 105 * 0.5));  // viewport (745, 412) is world-space (105, 52)

    input->mousePress(mouse(QEvent::MouseButtonPress, QPointF(600, 300), Qt::LeftButton));
    input->mouseMove(mouse(QEvent::MouseMove, QPointF(640, 300), Qt::LeftButton));
    input->mouseMove(mouse(QEvent::MouseMove, QPointF(660, 320), Qt::LeftButton));
    input->mouseRelease(mouse(QEvent::MouseButtonRelease, QPointF(660, 320), Qt::LeftButton));
    EXPECT_EQ(moves.size(), 1u);  // a drag is no tap
    EXPECT_FALSE(controls->cameraFollowing);
    // The 60 by 20 px dragged moves the viewfinder the opposite way at zoom 1, and the travel that
    // first broke the slop counts too: 40 + 20 = 60.
    EXPECT_EQ(game.camera().viewfinder().position(), QPointF(-60, -20));
}

TEST_F(CameraPointerInputTest, aSecondaryClickOrALongPressResetsTheView) {
    controls->zoomTo(2);
    input->mousePress(mouse(QEvent::MouseButtonPress, QPointF(10, 10), Qt::RightButton));
    input->mouseRelease(mouse(QEvent::MouseButtonRelease, QPointF(10, 10), Qt::RightButton));
    EXPECT_DOUBLE_EQ(controls->zoom(), 1);
    controls->zoomTo(2);
    input->mousePress(mouse(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton));
    // One tick short of 500 nothing has happened; the next advance fires the long press while the
    // button is still down.
    clock.advance(499);
    EXPECT_DOUBLE_EQ(controls->zoom(), 2);
    clock.advance(1);
    EXPECT_DOUBLE_EQ(controls->zoom(), 1);
    input->mouseRelease(mouse(QEvent::MouseButtonRelease, QPointF(10, 10), Qt::LeftButton));
    EXPECT_TRUE(moves.empty());  // the long press is no tap
}

TEST_F(CameraPointerInputTest, theWheelZoomsWithOrWithoutCtrlAndATrackpadScrollStepsTheZoom) {
    input->wheel(wheelEvent(QPoint(0, -120), QPoint(), Qt::NoScrollPhase));
    EXPECT_DOUBLE_EQ(controls->zoom(), 1 / 1.1);
    input->wheel(wheelEvent(QPoint(0, 120), QPoint(), Qt::NoScrollPhase, Qt::ControlModifier));
    EXPECT_DOUBLE_EQ(controls->zoom(), 1);
    input->wheel(wheelEvent(QPoint(), QPoint(), Qt::ScrollBegin));
    EXPECT_TRUE(controls->trackpadActive);
    // A scroll with phases counts as a pan step: up by 1.04 for a negative delta, whereas the
    // phaseless wheel zoomed out on its negative delta above.
    input->wheel(wheelEvent(QPoint(0, -3), QPoint(0, -3), Qt::ScrollUpdate));
    EXPECT_NEAR(controls->zoom(), 1.04, 1e-12);
    input->wheel(wheelEvent(QPoint(), QPoint(), Qt::ScrollEnd));
    base::flushPostedEvents();
    EXPECT_FALSE(controls->trackpadActive);
}

TEST_F(CameraPointerInputTest, aTrackpadPinchScalesFromTheZoomAtItsStart) {
    const QPointingDevice* device = QPointingDevice::primaryPointingDevice();
    auto gesture = [&](Qt::NativeGestureType type, double value) {
        return QNativeGestureEvent(type, device, 2, QPointF(640, 360), QPointF(640, 360), QPointF(640, 360), value,
                                   QPointF(), 0);
    };
    controls->zoomTo(1.5);
    input->nativeGesture(gesture(Qt::BeginNativeGesture, 0));
    input->nativeGesture(gesture(Qt::ZoomNativeGesture, 0.2));
    input->nativeGesture(gesture(Qt::ZoomNativeGesture, 0.5));
    // Gesture values are increments that compound: 1.5 * (1 + 0.2) * (1 + 0.5) = 2.7, still under
    // the cap of 3.
    EXPECT_NEAR(controls->zoom(), 1.5 * 1.2 * 1.5, 1e-12);
    input->nativeGesture(gesture(Qt::EndNativeGesture, 0));
    base::flushPostedEvents();
    EXPECT_FALSE(controls->trackpadActive);
}

}  // namespace
}  // namespace game
