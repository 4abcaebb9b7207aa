#pragma once

#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <tuple>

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
///
/// The widget is the touch box; its drawing lies on a layer above it in the same parent (made when
/// the joystick is given one), because the knob on the rim and the glows reach past the box.
class ControlJoystick : public QWidget {
public:
    using MoveCallback = std::function<void(int x, int y)>;

    static constexpr double kDeadZone = 10;
    /// How far the drawing reaches past the touch box on every side: the knob on the rim stands out by
    /// half its width, and its glow by 14 px more.
    static constexpr int kOverflow = 30;

    ControlJoystick(int size, MoveCallback onMove, std::function<void()> onRelease, QWidget* parent = nullptr);
    ~ControlJoystick() override;

    /// The reading for a touch at `point` in a joystick box of `size`: the touch relative to the
    /// centre, clamped to the rim, and the rounded unit direction scaled to 100.
    static JoystickReading read(QPointF point, double size);

    QPointF knob() const { return knob_; }
    bool active() const { return !knob_.isNull(); }
    /// The layer that draws the joystick, or none without a parent.
    QWidget* visual() const { return visual_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class JoystickVisual;

    void panUpdate(QPointF point);
    void end();
    void startLook(double target);
    void placeVisual();
    /// Draws the guide, the face and the knob around `centre`.
    void paintJoystick(QPainter& p, QPointF centre);
    const QPixmap& guideRings();
    const QPixmap& face();
    void paintKnob(QPainter& p, QPointF centre) const;

    int size_;
    MoveCallback onMove_;
    std::function<void()> onRelease_;
    QPointF knob_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPixmap guide_;
    QPixmap face_;
    bool faceActive_ = false;
    double look_ = 0;  // 0 idle .. 1 active
    ui::Tween lookTween_;
    QPointer<QWidget> visual_;
};

}  // namespace hud
