#pragma once

#include <QPointF>
#include <optional>

#include "base/clock.h"

class QMouseEvent;
class QNativeGestureEvent;
class QWheelEvent;

namespace game {

class CameraControls;

/// Turns the view's pointer events into the camera's gestures: a primary click is a tap, a
/// secondary click or a long press resets the view, a drag pans, the wheel (with or without Ctrl)
/// zooms, and trackpad scrolls and pinches become the trackpad pan/zoom gesture.
class CameraPointerInput {
public:
    /// Movement (screen pixels) below which a press still counts as a tap.
    static constexpr double kTapSlop = 18;
    static constexpr std::int64_t kLongPressMs = 500;

    CameraPointerInput(CameraControls& controls, base::Scheduler& scheduler);
    ~CameraPointerInput();

    void mousePress(const QMouseEvent& event);
    void mouseMove(const QMouseEvent& event);
    void mouseRelease(const QMouseEvent& event);
    void wheel(const QWheelEvent& event);
    void nativeGesture(const QNativeGestureEvent& event);

private:
    CameraControls& controls_;
    base::Scheduler& scheduler_;
    base::ScopedTimer longPress_;
    std::optional<QPointF> pressAt_;
    QPointF lastAt_;
    bool primary_ = false;
    bool dragging_ = false;
    bool longPressed_ = false;
    bool trackpadScrolling_ = false;
    double trackpadPanDy_ = 0;
    double pinchScale_ = 1;
};

}  // namespace game
