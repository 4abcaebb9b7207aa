/*
 * Translates Qt mouse, wheel and native gesture events into calls on the camera controls. A press
 * records its place and starts the long-press timer, a move past the slop turns it into a drag,
 * and the release decides whether it was a tap. Phased scrolls and pinches run through start,
 * update and end calls, while a wheel without phases is sent step by step.
 */
#include "world/render/camera_pointer_input.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <cmath>

#include "world/render/camera_controls.h"

namespace game {

CameraPointerInput::CameraPointerInput(CameraControls& controls, base::Scheduler& scheduler)
    : controls_(controls), scheduler_(scheduler) {}

CameraPointerInput::~CameraPointerInput() = default;

void CameraPointerInput::mousePress(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton && event.button() != Qt::RightButton) return;
    pressAt_ = event.position();
    lastAt_ = event.position();
    primary_ = event.button() == Qt::LeftButton;
    dragging_ = false;
    longPressed_ = false;
    // Fires while the press is still open; the flag then keeps later moves from dragging and the
    // release from acting a second time.
    longPress_.startSingleShot(scheduler_, kLongPressMs, [this] {
        longPressed_ = true;
        controls_.resetView();
    });
}

void CameraPointerInput::mouseMove(const QMouseEvent& event) {
    if (!pressAt_ || !primary_ || longPressed_) return;
    const QPointF at = event.position();
    if (!dragging_) {
        const QPointF moved = at - *pressAt_;
        // A move of (10, 14) is 17.2 long and stays a tap. lastAt_ is left at the press point, so
        // the first drag delta covers the whole distance.
        if (std::hypot(moved.x(), moved.y()) < kTapSlop) return;
        dragging_ = true;
        longPress_.cancel();
        controls_.handleScaleStart();
    }
    controls_.handleScaleUpdate(1, at - lastAt_, 1.0);
    lastAt_ = at;
}

void CameraPointerInput::mouseRelease(const QMouseEvent& event) {
    if (!pressAt_) return;
    longPress_.cancel();
    const bool tap = !dragging_ && !longPressed_;
    const bool primary = primary_;
    pressAt_.reset();
    dragging_ = false;
    if (!tap) return;
    if (primary) controls_.handleTap(event.position());
    else controls_.resetView();
}

void CameraPointerInput::wheel(const QWheelEvent& event) {
    // A trackpad scroll comes in phases; a mouse wheel (also with Ctrl, as some pinches arrive) has none.
    switch (event.phase()) {
    case Qt::ScrollBegin:
        trackpadScrolling_ = true;
        trackpadPanDy_ = 0;
        controls_.handlePanZoomStart();
        return;
    case Qt::ScrollUpdate:
    case Qt::ScrollMomentum:
        // An update or momentum event with no open gesture, such as one after ScrollEnd, opens one
        // here so the total starts at 0.
        if (!trackpadScrolling_) {
            trackpadScrolling_ = true;
            trackpadPanDy_ = 0;
            controls_.handlePanZoomStart();
        }
        // The controls get the total since the start, not the step: deltas of 5 and 7 are sent as
        // 5, then 12.
        trackpadPanDy_ += event.pixelDelta().y();
        controls_.handlePanZoomUpdate(1.0, trackpadPanDy_);
        return;
    case Qt::ScrollEnd:
        if (trackpadScrolling_) controls_.handlePanZoomEnd();
        trackpadScrolling_ = false;
        return;
    case Qt::NoScrollPhase:
        break;
    }
    // Qt's positive angle delta turns the wheel away from the user (up): that zooms in.
    const double dy = -event.angleDelta().y();
    if (dy != 0) controls_.onScroll(dy);
}

void CameraPointerInput::nativeGesture(const QNativeGestureEvent& event) {
    switch (event.gestureType()) {
    case Qt::BeginNativeGesture:
        pinchScale_ = 1;
        controls_.handlePanZoomStart();
        break;
    case Qt::ZoomNativeGesture:
        // Each event carries a relative change, so the factors multiply: 0.1 twice gives 1.21.
        pinchScale_ *= 1 + event.value();
        controls_.handlePanZoomUpdate(pinchScale_, controls_.trackpadPanDy);
        break;
    case Qt::EndNativeGesture:
        controls_.handlePanZoomEnd();
        break;
    default:
        break;
    }
}

}  // namespace game
