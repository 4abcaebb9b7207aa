/*
 * Draws a short burst of sparks whose whole course is fixed at construction. The constructor rolls
 * velocity, colour and size for the sparks, update only advances the age, and render works out
 * positions and fading from that age, so no spark is moved step by step.
 */
#include "world/render/vfx/impact_burst_component.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "game2d/canvas.h"
#include "world/render/vfx/disc_stamp.h"

namespace vfx {

namespace {

constexpr std::array<QRgb, 4> kSparkColours = {qRgb(255, 242, 122), qRgb(255, 201, 60), qRgb(255, 154, 46),
                                               qRgb(255, 106, 19)};

// Mixes a colour with white: amount 0 keeps it and 1 gives white. The result is opaque, as alpha
// is not carried over.
QColor towardsWhite(QColor c, double amount) {
    return QColor::fromRgbF(float(c.redF() + (1 - c.redF()) * amount), float(c.greenF() + (1 - c.greenF()) * amount),
                            float(c.blueF() + (1 - c.blueF()) * amount));
}

}  // namespace

// One generator, seeded on first use, serves all bursts. Draws from it are not synchronised, so
// bursts must be created on one thread.
std::mt19937& ImpactBurstComponent::random() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

ImpactBurstComponent::ImpactBurstComponent(QPointF position, double angle) {
    setPosition(position);
    setPriority(int(position.y()) + 1);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 1; i <= kSparks; ++i) {
        const double j = u(random());
        const double k = u(random());
        // A draw of 0.7 gives int(2.8) = 2. The min keeps the index in range should rounding make
        // the draw exactly 1.
        const int colour = std::min(3, int(u(random()) * 4));
        const double m = u(random());
        // The even part runs from -0.75 rad for the first spark to +0.69 for the last, and j
        // shifts it by up to 0.175 either way.
        const double direction = angle + ((i - 1) / 24.0 - 0.5) * 1.5 + (j - 0.5) * 0.35;
        const double speed = 170 + 200 * k;
        Spark& s = sparks_[std::size_t(i - 1)];
        s.velocity = QPointF(std::cos(direction) * speed, std::sin(direction) * speed - 18);
        s.colour = QColor::fromRgb(kSparkColours[std::size_t(colour)]);
        s.baseSize = (1.4 + 2.6 * m) * 3.3;
    }
}

QPointF ImpactBurstComponent::sparkOffset(int i, double t) const {
    const QPointF v = sparks_[std::size_t(i)].velocity;
    return QPointF(v.x() * t, v.y() * t + 0.5 * kGravity * t * t);
}

void ImpactBurstComponent::update(double dt) {
    age_ += dt;
    if (age_ >= kLife) removeFromParent();
}

void ImpactBurstComponent::render(game2d::Canvas& canvas) {
    // The last frame may overshoot kLife; clamping keeps sizes and opacities in range.
    const double p = std::clamp(age_ / kLife, 0.0, 1.0);
    QPainter& painter = canvas.painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    drawDiscStamp(painter, QPointF(), 16 * (0.5 + 0.7 * p), towardsWhite(QColor(255, 242, 122), 0.6), 0.78 * (1 - p));
    for (int i = 0; i < kSparks; ++i) {
        const Spark& s = sparks_[std::size_t(i)];
        const QPointF at = sparkOffset(i, std::min(age_, kLife));
        const double size = s.baseSize * (1 - 0.45 * p);
        // The mode must be set back for the halo on each pass, since the core of the previous
        // spark left it at Plus.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawDiscStamp(painter, at, 1.9 * size, s.colour, 0.28 * (1 - p));
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        drawDiscStamp(painter, at, size, towardsWhite(s.colour, 0.45), 1 - p);
    }
    painter.restore();
}

// A target straight below gives pi / 2, and identical points give 0.
double screenAngleBetween(QPointF from, QPointF to) { return std::atan2(to.y() - from.y(), to.x() - from.x()); }

}  // namespace vfx
