#pragma once

#include <QColor>

#include "game2d/position_component.h"
#include "world/render/vfx/zone_ambience.h"

namespace vfx {

/// Washes the visible world with a faint colour of the zone kind and, above it, a colour of the time
/// of day that follows the server's 90-minute day; both ease towards their targets and vanish while
/// colour grading is off.
class ZoneTintComponent : public game2d::PositionComponent {
public:
    /// One day of the server's clock: 90 minutes of 30 ticks per second.
    static constexpr std::int64_t kTicksPerDay = 162000;

    ZoneTintComponent(int priority, AmbienceSource inputs);

    /// The zone's own tint (transparent for none).
    static QColor zoneTintFor(ZoneKind kind);
    /// The time-of-day colour at `x`, the phase of the day in [0, 1).
    static QColor dayCycleColour(double x);

    const QColor& zoneTint() const { return zoneTint_; }
    const QColor& timeTint() const { return timeTint_; }
    ZoneKind zoneKind() const { return kind_; }

protected:
    void update(double dt) override;
    void render(game2d::Canvas& canvas) override;

private:
    AmbienceSource inputs_;
    QColor zoneTint_{0, 0, 0, 0};
    QColor timeTint_{0, 0, 0, 0};
    ZoneKind kind_ = ZoneKind::neutral;
};

}  // namespace vfx
