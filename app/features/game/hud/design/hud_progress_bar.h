#pragma once

#include <QColor>
#include <QWidget>
#include <optional>
#include <tuple>

#include "base/clock.h"
#include "ui/cached_paint.h"
#include "ui/tween.h"

namespace hud {

/// A rounded horizontal bar with a shaded, glowing fill that moves to its value over 300 ms (ease-out
/// cubic) and, optionally, a red ghost trail that marks a drop: it holds at the old value for 280 ms,
/// then slides down the same way. Under reduced motion both move at once; the hold stays.
class HudProgressBar : public QWidget {
public:
    HudProgressBar(QColor color, int height, bool showGhost, QString label, QWidget* parent = nullptr);

    /// Shows a new value (clamped to 0..1 where it is read); runs the ghost-trail rule.
    void setValue(double value);
    void setColor(QColor color);
    double value() const { return value_.value_or(0); }
    /// The ghost trail's target fraction.
    double ghostTarget() const { return ghostTarget_; }
    /// The fractions drawn now (they move toward their targets).
    double shownFill() const { return fill_; }
    double shownGhost() const { return ghost_; }
    /// "N%" of the clamped value.
    QString accessibleValue() const;
    QSize sizeHint() const override { return {100, barHeight_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBar(QPainter& painter) const;
    void moveFillTo(double target);
    void moveGhostTo(double target);

    QColor color_;
    int barHeight_;
    bool showGhost_;
    std::optional<double> value_;
    double ghostTarget_ = 0;
    double fill_ = 0;
    double ghost_ = 0;
    ui::Tween fillTween_;
    ui::Tween ghostTween_;
    base::ScopedTimer hold_;
    ui::CachedPaint<std::tuple<double, double, QRgb>> painted_;
};

}  // namespace hud
