#pragma once

#include <QWidget>
#include <functional>

#include "ui/tween.h"
#include "ui/ui_feedback.h"

namespace app {

/// Press-and-release wrapper: shrinks its child to `pressedScale` while held (90 ms in, 170 ms back
/// with a slight overshoot), plays its kind's sound at touch-down and runs `onTap` on a completed tap.
/// It takes every press inside its bounds (the child gets none). Assistive technology sees it as a
/// button whose press action runs `onTap`.
class TapEffect : public QWidget {
public:
    static constexpr double kPressedScale = 0.94;
    static constexpr int kPressMs = 90;
    static constexpr int kReleaseMs = 170;

    TapEffect(QWidget* child, std::function<void()> onTap, UiFeedbackKind feedback = UiFeedbackKind::tap,
              QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    /// The child's current scale: 1.0 at rest.
    double scale() const { return scale_; }
    QSize sizeHint() const override;
    /// Runs the tap as a completed press would (the press action of assistive technology).
    void activate();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void animateTo(double target, int ms, QEasingCurve::Type curve);
    void placeChild();

    QWidget* child_;
    std::function<void()> onTap_;
    UiFeedbackKind feedback_;
    ui::Tween tween_;
    double scale_ = 1.0;
    bool pressed_ = false;
};

}  // namespace app
