#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace ui {

/// A continuous slider from 0 to 1: a thin track filled up to the value and a round thumb. Pressing
/// anywhere on it moves the thumb there and drags it until release. Disabled, it ignores the pointer.
class Slider : public QWidget {
public:
    explicit Slider(QWidget* parent = nullptr);

    double value() const { return value_; }
    /// Sets the value (clamped to 0..1) without calling onChanged.
    void setValue(double value);
    void setAccent(QColor accent);

    /// Called with the new value on every movement by the pointer.
    std::function<void(double)> onChanged;
    /// Called when the pointer lets go after pressing it.
    std::function<void()> onReleased;

    QSize sizeHint() const override;
    /// The point of the track where the value lies (for pointers, and tests that drive them).
    QPoint pointForValue(double value) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double valueAt(double x) const;
    void moveTo(double x);

    double value_ = 0;
    bool dragging_ = false;
    QColor accent_;
};

}  // namespace ui
