/*
 * Keeps a set of drifting motes around the camera and paints them as soft discs. Each update()
 * reads the ambience inputs, sets the wanted count and the kind, fits the list to the count, then
 * moves the motes in coarse time steps and recycles those that are too old or too far away.
 * render() only reads that state. Random values come from a generator with a fixed seed, so the
 * order of the draws shapes the scene.
 */
#include "world/render/vfx/environment_particle_system.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "game2d/canvas.h"
#include "world/render/vfx/combat_vfx_renderer.h"

namespace vfx {

namespace {

struct SpecLook {
    QColor colour;
    double sway;
};

SpecLook lookOf(ParticleSpec spec) {
    switch (spec) {
        case ParticleSpec::cityDust: return {QColor(200, 206, 216, 102), 6};
        case ParticleSpec::pollen: return {QColor(255, 224, 112, 170), 10};
        case ParticleSpec::ember: return {QColor(255, 106, 58, 153), 4};
        case ParticleSpec::fogWisp: break;
    }
    // Fog leaves the switch and gets its look here, which also gives the function a return value
    // on every path.
    return {QColor(176, 200, 216, 85), 14};
}

int countFor(const AmbienceInputs& in) {
    int n = 0;
    switch (in.particle) {
        case game_settings::ParticleLevel::off: n = 0; break;
        case game_settings::ParticleLevel::low: n = 20; break;
        case game_settings::ParticleLevel::high: n = 40; break;
    }
    // The low-spec cap only lowers the count: 40 becomes 8, and off stays 0.
    return in.lowSpec ? std::min(n, 8) : n;
}

}  // namespace

ParticleSpec particleSpecFor(ZoneKind kind) {
    switch (kind) {
        case ZoneKind::safe: return ParticleSpec::pollen;
        case ZoneKind::hunt: return ParticleSpec::ember;
        case ZoneKind::mountain: return ParticleSpec::fogWisp;
        case ZoneKind::city:
        case ZoneKind::neutral: break;
    }
    // Cities and neutral zones share the dust.
    return ParticleSpec::cityDust;
}

EnvironmentParticleSystem::EnvironmentParticleSystem(int priority, AmbienceSource inputs) : inputs_(std::move(inputs)) {
    setPriority(priority);
}

// Reads spec_, so update() must set the kind before it calls this. Adding or reordering r() calls
// changes every later mote, because they all draw from one sequence.
void EnvironmentParticleSystem::respawn(Mote& m, const QRectF& view) {
    m.x = view.left() + r() * view.width();
    m.y = view.top() + r() * view.height();
    m.age = 0;
    // Nearly a full turn of the sine in update(), so that motes do not sway in unison.
    m.phase = r() * 6.28;
    switch (spec_) {
        case ParticleSpec::cityDust:
            m.vx = (r() - 0.5) * 8;
            m.vy = (r() - 0.5) * 6;
            m.life = 6 + 4 * r();
            m.radius = 2 + 2 * r();
            break;
        case ParticleSpec::pollen:
            m.vx = (r() - 0.5) * 6;
            m.vy = 6 + 8 * r();
            m.life = 7 + 4 * r();
            m.radius = 2.5 + 2.5 * r();
            break;
        case ParticleSpec::ember:
            m.vx = (r() - 0.5) * 5;
            // Negative is up: embers rise at 8 to 18 pixels a second, while pollen sinks.
            m.vy = -(8 + 10 * r());
            m.life = 4 + 3 * r();
            m.radius = 2 + 2 * r();
            break;
        case ParticleSpec::fogWisp:
            // Subtracting 0.3 rather than 0.5 gives speeds from -3.6 to 8.4, so fog drifts mostly
            // to the right.
            m.vx = (r() - 0.3) * 12;
            m.vy = (r() - 0.5) * 3;
            m.life = 9 + 5 * r();
            m.radius = 6 + 6 * r();
            break;
    }
}

void EnvironmentParticleSystem::update(double dt) {
    const AmbienceInputs in = inputs_ ? inputs_() : AmbienceInputs{};
    target_ = countFor(in);
    // When the kind changes, colour and sway switch at once for all motes, but each keeps its old
    // speed, life and radius until it respawns.
    spec_ = particleSpecFor(zoneKindOf(in.zoneKey));
    if (target_ == 0) {
        motes_.clear();
        return;
    }
    const QRectF view = visibleWorldRectOf(*this);
    while (int(motes_.size()) < target_) respawn(motes_.emplace_back(), view);
    // Surplus motes are cut from the end; the others continue undisturbed.
    if (int(motes_.size()) > target_) motes_.resize(std::size_t(target_));
    unstepped_ += dt;
    // A little early rather than a frame late: three frames of a 60 Hz display add up to the step give or
    // take their rounding and jitter.
    constexpr double kEarly = 0.002;
    const bool stepping = unstepped_ + kEarly >= kStepSeconds;
    // Takes all the time gathered and carries no remainder over, so a slow frame of 0.1 s makes
    // one step of 0.1 s rather than two.
    const double step = stepping ? std::exchange(unstepped_, 0.0) : 0.0;
    const double sway = lookOf(spec_).sway;
    for (Mote& m : motes_) {
        if (stepping) {
            m.age += step;
            // The sine is added to the sideways speed, not to the position, so a mote wanders
            // smoothly around its drift.
            m.x += (m.vx + std::sin((m.phase + m.age) * 1.2) * sway) * step;
            m.y += m.vy * step;
        }
        // Between steps too: a camera that jumped finds the motes about it at once.
        if (m.age > m.life || m.x < view.left() - kRecycleMargin || m.x > view.right() + kRecycleMargin ||
            m.y < view.top() - kRecycleMargin || m.y > view.bottom() + kRecycleMargin)
            respawn(m, view);
    }
}

void EnvironmentParticleSystem::render(game2d::Canvas& canvas) {
    if (target_ == 0 || motes_.empty()) return;
    const QColor colour = lookOf(spec_).colour;
    QPainter& p = canvas.painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const Mote& m : motes_) {
        const double t = std::clamp(m.age / m.life, 0.0, 1.0);
        // Fades in over the first 15 % of the life and out over the last 15 %: t = 0.06 and t =
        // 0.94 both give 0.4. A mote thus appears and is recycled by age while invisible.
        const double fade = t < 0.15 ? t / 0.15 : (t > 0.85 ? (1 - t) / 0.15 : 1);
        QColor c = colour;
        c.setAlphaF(float(std::clamp(fade * colour.alphaF(), 0.0, 1.0)));
        p.setBrush(c);
        p.drawEllipse(QPointF(m.x, m.y), m.radius, m.radius);
    }
    p.restore();
}

}  // namespace vfx
