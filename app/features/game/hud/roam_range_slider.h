#pragma once

#include <QWidget>
#include <functional>

namespace hud {

/// The lead's roam range in whole metres from 1 to 7: a caption "{label}: {m}m" over a stepped
/// slider. Dragging moves the thumb and caption only; the value is sent once, when the drag ends.
/// A new range from the server moves the thumb; the same range again leaves it where it is.
class RoamRangeSlider : public QWidget {
public:
    static constexpr int kMin = 1;
    static constexpr int kMax = 7;

    RoamRangeSlider(int meters, QString label, std::function<void(int)> onChanged, QWidget* parent = nullptr);

    /// Takes the range of a new lead state: a different one replaces the shown value.
    void setMeters(int meters);
    /// The value shown (`_m`).
    int shownMeters() const { return m_; }
    bool dragging() const { return dragging_; }
    QString caption() const;
    /// Where the value lies on the track, in this widget's coordinates (for pointers and tests).
    QPoint pointForMeters(double meters) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF trackRect() const;
    double metersAt(double x) const;
    void dragTo(double x);

    int meters_;
    QString label_;
    std::function<void(int)> onChanged_;
    int m_;
    double dragValue_ = 0;
    bool dragging_ = false;
};

}  // namespace hud
