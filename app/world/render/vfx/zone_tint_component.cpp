/*
 * Each update polls the ambience source once and moves two stored colours, one for the zone kind
 * and one for the phase of the day, part of the way to their targets. Rendering only passes on
 * what the last update left, zone wash first, and skips the canvas when both colours are fully
 * transparent.
 */
#include "world/render/vfx/zone_tint_component.h"

#include <algorithm>

#include "game2d/canvas.h"
#include "world/render/vfx/combat_vfx_renderer.h"

namespace vfx {

namespace {

const QColor kTransparent(0, 0, 0, 0);
const QColor kNight(32, 26, 48, 36);
const QColor kSunset(255, 122, 42, 34);
const QColor kDeepNight(20, 40, 64, 60);

}  // namespace

ZoneTintComponent::ZoneTintComponent(int priority, AmbienceSource inputs) : inputs_(std::move(inputs)) {
    setPriority(priority);
}

QColor ZoneTintComponent::zoneTintFor(ZoneKind kind) {
    switch (kind) {
        case ZoneKind::safe: return QColor(255, 224, 176, 24);
        case ZoneKind::hunt: return QColor(255, 46, 106, 26);
        case ZoneKind::city: return QColor(14, 90, 106, 16);
        case ZoneKind::mountain: return QColor(30, 74, 64, 26);
        case ZoneKind::neutral: break;
    }
    return QColor(14, 90, 106, 10);
}

QColor ZoneTintComponent::dayCycleColour(double x) {
    // Each quarter begins with the colour the previous one ended on, and the last returns to
    // kNight, so the day wraps without a jump. At x = 0.375 the factor is 0.125 / 0.25 = 0.5,
    // midway to kSunset.
    if (x < 0.25) return blendColours(kNight, kTransparent, x / 0.25);
    if (x < 0.5) return blendColours(kTransparent, kSunset, (x - 0.25) / 0.25);
    if (x < 0.75) return blendColours(kSunset, kDeepNight, (x - 0.5) / 0.25);
    return blendColours(kDeepNight, kNight, (x - 0.75) / 0.25);
}

void ZoneTintComponent::update(double dt) {
    const AmbienceInputs in = inputs_ ? inputs_() : AmbienceInputs{};
    kind_ = zoneKindOf(in.zoneKey);
    const QColor zoneTarget = in.colorGrading ? zoneTintFor(kind_) : kTransparent;
    // A dt of 0.1 gives a factor of 0.15; from about 0.67 s the clamp holds it at 1, so a long
    // frame cannot overshoot.
    zoneTint_ = blendColours(zoneTint_, zoneTarget, std::clamp(1.5 * dt, 0.0, 1.0));
    const std::int64_t tick = in.newestServerTick.value_or(0);
    // The second remainder keeps the phase in [0, 1) for negative ticks: -1 becomes 161999 /
    // 162000, where a single % would leave -1.
    const double x = double(((tick % kTicksPerDay) + kTicksPerDay) % kTicksPerDay) / kTicksPerDay;
    const QColor timeTarget = in.colorGrading ? dayCycleColour(x) : kTransparent;
    timeTint_ = blendColours(timeTint_, timeTarget, std::clamp(0.8 * dt, 0.0, 1.0));
}

void ZoneTintComponent::render(game2d::Canvas& canvas) {
    if (zoneTint_.alpha() == 0 && timeTint_.alpha() == 0) return;
    std::vector<game2d::Canvas::Wash> washes;
    if (zoneTint_.alpha() != 0)
        washes.push_back({zoneTint_, kind_ == ZoneKind::safe ? game2d::BlendMode::SoftLight : game2d::BlendMode::Multiply});
    if (timeTint_.alpha() != 0) washes.push_back({timeTint_, game2d::BlendMode::Multiply});
    canvas.washColours(visibleWorldRectOf(*this), washes);
}

}  // namespace vfx
