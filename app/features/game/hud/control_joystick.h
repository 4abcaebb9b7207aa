#pragma once

#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>
#include <tuple>

#include "ui/cached_paint.h"
#include "ui/tween.h"

namespace hud {

/// The knob offset and the direction a joystick touch gives.
struct JoystickReading {
    QPointF knob;
    int x = 0;
    int y = 0;
};

/// The virtual joystick: dragging the knob calls `onMove` with a screen direction of length 100
/// (or (0, 0) inside the dead zone); the end or cancellation of the drag returns the knob to the
/// centre and calls `onRelease`. A press without movement does nothing.
class ControlJoystick : public QWidget {
public:
    using MoveCallback = std::function<void(int x, int y)>;

    static constexpr double kDeadZone = 10;

    ControlJoystick(int size, MoveCallback onMove, std::function<void()> onRelease, QWidget* parent = nullptr);
    ~ControlJoystick() override;

    /// The reading for a touch at `point` in a joystick box of `size`: the touch relative to the
    /// centre, clamped to the rim, and the rounded unit direction scaled to 100.
    static JoystickReading read(QPointF point, double size);

    QPointF knob() const { return knob_; }
    bool active() const { return !knob_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void panUpdate(QPointF point);
    void end();
    const QPixmap& staticFace();
    void paintKnob(QPainter& p, double look) const;
    void paintPad(QPainter& p);

    int size_;
    MoveCallback onMove_;
    std::function<void()> onRelease_;
    QPointF knob_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPixmap face_;
    bool faceActive_ = false;
    double look_ = 0;  // 0 idle .. 1 active
    ui::Tween lookTween_;
    ui::CachedPaint<std::tuple<double, double, double>> painted_;
};

}  // namespace hud
