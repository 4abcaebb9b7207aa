#pragma once

#include <QWidget>
#include <array>

#include "ui/tween.h"

namespace hud {

/// Heights of the five level bars for a level 0..1: level x 22 x weight + 4 for the weights 0.45, 0.75,
/// 1.0, 0.75, 0.45.
std::array<double, 5> levelBarHeights(double level);

/// The microphone's level bars while it listens: five red bars 3 px wide and 2 px apart, standing on
/// the widget's bottom edge. Each change of level moves the heights over 90 ms (at once under reduced
/// motion).
class MicLevelBars : public QWidget {
public:
    static constexpr int kAnimateMs = 90;
    static constexpr int kBarWidth = 3;
    static constexpr int kBarGap = 2;
    static constexpr int kWidth = 5 * kBarWidth + 4 * kBarGap;
    static constexpr int kMaxHeight = 26;

    explicit MicLevelBars(QWidget* parent = nullptr);

    /// Moves the bars to the heights of a new level.
    void setLevel(double level);
    /// Shows the heights of a level at once (a new listening turn starts from where it is).
    void resetTo(double level);
    /// The heights drawn now.
    const std::array<double, 5>& shownHeights() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<double, 5> shown_{};
    std::array<double, 5> from_{};
    std::array<double, 5> to_{};
    ui::Tween tween_;
};

}  // namespace hud
