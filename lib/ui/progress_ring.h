#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <utility>

#include "base/clock.h"

namespace ui {

/// A spinning progress ring (an indeterminate loader): an arc that turns and grows and shrinks while the
/// ring is shown, stepped on Motion's clock and scheduler. Under reduced motion it stands still as a
/// three-quarter ring. It spins only while visible, so a hidden loader costs nothing.
class ProgressRing : public QWidget {
public:
    explicit ProgressRing(int diameter = 36, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    void setStrokeWidth(double width);
    QColor color() const { return color_; }

    bool spinning() const { return timer_.isActive(); }
    /// Where the arc starts, in degrees clockwise from the top, and how far it runs.
    double startDegrees() const { return start_; }
    double sweepDegrees() const { return sweep_; }

    /// The arc `elapsedMs` after the ring started: its start angle and its sweep, in degrees.
    static std::pair<double, double> arcAt(std::int64_t elapsedMs);

    QSize sizeHint() const override { return {diameter_, diameter_}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void step();

    int diameter_;
    double strokeWidth_;
    QColor color_;
    double start_ = 0;
    double sweep_ = 270;
    std::int64_t startMs_ = 0;
    base::ScopedTimer timer_;
};

/// A box at least `minHeight` high with a ring of the diameter and colour in its centre: the loading
/// state of a page, a list or a panel.
QWidget* centredProgressRing(int diameter, const QColor& color, int minHeight = 0, QWidget* parent = nullptr);

}  // namespace ui
