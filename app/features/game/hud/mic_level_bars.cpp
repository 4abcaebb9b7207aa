/*
 * Turns a sound level into five bar heights and glides the drawn bars towards them, with resetTo
 * cutting any glide short.
 */
#include "features/game/hud/mic_level_bars.h"

#include <QPainter>
#include <algorithm>

namespace hud {
namespace {
const QColor kRed(0xFF, 0x5A, 0x5A);
}  // namespace

std::array<double, 5> levelBarHeights(double level) {
    static constexpr std::array<double, 5> weights{0.45, 0.75, 1.0, 0.75, 0.45};
    const double clamped = std::clamp(level, 0.0, 1.0);
    std::array<double, 5> heights{};
    // Silence leaves 4 px stubs. Level 0.5 gives the middle bar 0.5 x 22 x 1.0 + 4 = 15, and level
    // 1 gives it 26, exactly kMaxHeight.
    for (std::size_t i = 0; i < weights.size(); ++i) heights[i] = clamped * 22.0 * weights[i] + 4.0;
    return heights;
}

MicLevelBars::MicLevelBars(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("micLevelBars"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kWidth, kMaxHeight);
    resetTo(0);
}

void MicLevelBars::setLevel(double level) {
    const std::array<double, 5> next = levelBarHeights(level);
    // An unchanged target lets the running move finish instead of starting it over.
    if (next == to_) return;
    // Starting from the heights on screen avoids a jump when a level arrives mid-move.
    from_ = shown_;
    to_ = next;
    tween_.start(0, 1, kAnimateMs, QEasingCurve::Linear, [this](double t) {
        for (std::size_t i = 0; i < shown_.size(); ++i) shown_[i] = from_[i] + (to_[i] - from_[i]) * t;
        update();
    });
}

void MicLevelBars::resetTo(double level) {
    tween_.stop();
    to_ = from_ = shown_ = levelBarHeights(level);
    update();
}

void MicLevelBars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    double x = 0;
    for (double h : shown_) {
        p.drawRoundedRect(QRectF(x, height() - h, kBarWidth, h), 2, 2);
        x += kBarWidth + kBarGap;
    }
}

}  // namespace hud
