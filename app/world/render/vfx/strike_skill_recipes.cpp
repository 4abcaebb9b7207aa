// The strike skills and the generic recipe of the skill effect director.
#include <cmath>
#include <numbers>

#include "world/render/vfx/skill_vfx_director.h"

namespace vfx {

namespace {

// Angles are radians with y growing downwards, so pi / 2 points down the screen and -pi / 2 points
// up.
QPointF unit(double angle) { return QPointF(std::cos(angle), std::sin(angle)); }

/// Impact delay of the missile and the orbital strike: the skill's whole seconds, at least 1.
double impactDelay(int delay) { return delay >= 1 ? double(delay) : 1.0; }

}  // namespace

// Needs no timeline: the ring spreads at the cast point while a flash 24 pixels higher is gone in
// under half the ring's time.
void SkillVfxDirector::generic(QPointF pos, int r, int g, int b, double intensity) {
    emit({.sprite = "ring_soft", .x = pos.x(), .y = pos.y(), .r = r, .g = g, .b = b, .startSize = 60,
          .endSize = 240, .life = 0.45, .baseAlpha = 0.85, .additive = true});
    emit({.sprite = "flash", .x = pos.x(), .y = pos.y() - 24, .r = r, .g = g, .b = b, .startSize = 90,
          .endSize = 190, .life = 0.2, .baseAlpha = 0.9, .additive = true});
    shake(intensity, 0.14, 5);
}

void SkillVfxDirector::scatter(int facing, QPointF pos, double intensity) {
    // Facing counts sixteenths of a full turn: facing 4 gives pi / 2, straight down the screen.
    const double theta = facing * std::numbers::pi / 8;
    const QPointF muzzle = pos + 10 * unit(theta);
    emit({.sprite = "muzzle", .x = muzzle.x(), .y = muzzle.y(), .r = 255, .g = 238, .b = 174, .startSize = 132,
          .endSize = 48, .life = 0.2, .rot = theta, .additive = true});
    std::vector<SkillCue> volleys;
    // Volleys follow 0.055 s apart, three of them or two in low-spec mode. Muzzle and angle are
    // captured by value, so a caster who moves or turns meanwhile does not bend the later ones.
    for (double at : reduced() ? std::vector<double>{0, 0.055} : std::vector<double>{0, 0.055, 0.11})
        volleys.push_back({at, [this, muzzle, theta] { scatterVolley(muzzle, theta); }});
    addTimeline(0.28, std::move(volleys));
    shake(intensity, 0.12, 6);
}

void SkillVfxDirector::scatterVolley(QPointF muzzle, double theta) {
    // Read when the volley fires, so a low-spec switch during the burst already thins the next
    // volley.
    const int n = count(18, 8);
    for (int i = 0; i < n; ++i) {
        // The fan opens about 32 degrees to either side of the aim.
        const double phi = theta + range(-0.56, 0.56);
        const double v = range(190, 355);
        // Halving the vertical speed flattens the fan to match the halved vertical offsets of the
        // ground fire, and .ay then pulls the particles down. Choosing the sprite by index keeps
        // streaks and fire evenly mixed whatever the random draws.
        emit({.sprite = i % 2 == 0 ? "streak" : "fire", .x = muzzle.x(), .y = muzzle.y(), .r = 255,
              .g = coin() ? 104 : 188, .b = 45, .startSize = range(42, 70), .endSize = range(8, 18),
              .life = range(0.48, 0.72), .vx = v * std::cos(phi), .vy = 0.5 * v * std::sin(phi), .ay = 135,
              .rot = phi + std::numbers::pi / 2, .spin = range(-4, 4), .additive = true});
    }
}

// The fire spreads outward in stages: patches around radius 38 at once, 92 after 0.14 s and 158
// after 0.28 s. Between them the frame action keeps adding single tongues until the timeline ends.
void SkillVfxDirector::flameSea(QPointF pos, double intensity) {
    groundIgnition(pos, count(6, 3), 38);
    // Held on the heap because the frame action runs after this call has returned and carries its
    // remainder from frame to frame.
    auto accumulator = std::make_shared<double>(0);
    addTimeline(1.85,
                {
                    {0.08, [this, pos] { fireBank(pos); }},
                    {0.14, [this, pos] { groundIgnition(pos, count(7, 3), 92); }},
                    {0.28, [this, pos] { groundIgnition(pos, count(9, 4), 158); }},
                    {0.72, [this, pos] { heatSmoke(pos); }},
                    {1.3, [this, pos] { heatSmoke(pos); }},
                },
                [this, pos, accumulator](double dt, double elapsed) {
                    // As in runPersistent(), frames out of view add no time, so no backlog of
                    // tongues bursts out later.
                    if (!nearViewport(pos)) return;
                    *accumulator += dt;
                    // In normal mode 0.2 s of gathered time gives three tongues and leaves 0.005
                    // s. The interval is read again on each pass, so a change of low-spec mode
                    // takes effect at once.
                    for (double every = reduced() ? 0.14 : 0.065; *accumulator >= every;
                         every = reduced() ? 0.14 : 0.065) {
                        *accumulator -= every;
                        // The elapsed seconds double as the spread, so tongues start near the
                        // centre and reach their full distance from 0.55 s on.
                        flameTongue(pos, elapsed);
                    }
                });
    shake(intensity, 0.24, 5);
}

void SkillVfxDirector::groundIgnition(QPointF pos, int patches, double radius) {
    for (int i = 0; i < patches; ++i) {
        const double a = range(0, 2 * std::numbers::pi);
        // Patches keep to the outer part of the radius and leave the middle open: radius 158 gives
        // distances from 86.9 to 158. The vertical offset is halved so the ring lies flat on the
        // ground.
        const double d = radius * range(0.55, 1.0);
        const QPointF q = pos + QPointF(d * std::cos(a), 0.5 * d * std::sin(a));
        emit({.sprite = "flame_patch", .x = q.x(), .y = q.y() + 7, .r = 255, .g = coin() ? 162 : 104, .b = 28,
              .startSize = range(34, 58), .endSize = range(76, 122), .life = range(1.25, 1.85),
              .rot = range(-std::numbers::pi, std::numbers::pi), .spin = range(-0.22, 0.22), .baseAlpha = 0.7, .fadeInFrac = 0.18});
        // Low-spec mode gives tongues to even patches only, so three patches grow two. A spread of
        // 0.65 is already past the cap in flameTongue(), which means full reach.
        if (!reduced() || i % 2 == 0) flameTongue(q, 0.65);
    }
}

void SkillVfxDirector::flameTongue(QPointF origin, double spread) {
    const double a = range(0, 2 * std::numbers::pi);
    // The spread sets the share of the reach: 0 gives 45 percent, or 9 to 67.5 pixels, and 0.55 or
    // more gives the full 20 to 150.
    const double d = range(20, 150) * std::min(spread + 0.45, 1.0);
    const QPointF q = origin + QPointF(d * std::cos(a), 0.5 * d * std::sin(a));
    emit({.sprite = "flame_tongue", .x = q.x(), .y = q.y(), .r = 255, .g = coin() ? 136 : 205, .b = 42,
          .startSize = range(48, 84), .endSize = range(26, 50), .life = range(0.55, 0.88), .vx = range(-12, 12),
          .vy = range(-72, -38), .rot = range(-0.15, 0.15), .spin = range(-0.35, 0.35), .baseAlpha = 0.88,
          .fadeInFrac = 0.08, .additive = true});
}

void SkillVfxDirector::heatSmoke(QPointF pos) {
    // Tested when the cue fires, so flameSea() can schedule its smoke the same way in both modes.
    if (reduced()) return;
    for (int i = 0; i < 5; ++i)
        emit({.sprite = "smoke", .x = pos.x() + range(-125, 125), .y = pos.y() + range(-40, 30), .r = 96, .g = 52,
              .b = 44, .startSize = range(32, 54), .endSize = range(66, 98), .life = range(0.7, 1.1),
              .vx = range(-18, 18), .vy = range(-46, -22), .rot = range(-std::numbers::pi, std::numbers::pi), .spin = range(-0.8, 0.8),
              .baseAlpha = 0.28});
}

void SkillVfxDirector::fireBank(QPointF pos) {
    const double size = sizeFor(390, 310);
    // Equal start and end sizes keep the bank from growing; flicker and jitter give it life.
    // Started at 0.08 s, it ends at 1.8 s, just inside the 1.85 s timeline of flameSea().
    emitCinematic({.sprite = "inferno_bank", .layer = CinematicVfxLayer::back, .x = pos.x(), .y = pos.y() + 42,
                   .startSize = size, .endSize = size, .life = 1.72, .alpha = 0.78, .fadeIn = 0.1,
                   .fadeOut = 0.32, .flicker = 0.16, .flickerSpeed = 19, .jitterPx = 0.8});
}

void SkillVfxDirector::overcurrent(QPointF pos, double intensity) {
    const double size = sizeFor(580, 470);
    emitCinematic({.sprite = "thunder_column", .layer = CinematicVfxLayer::front, .x = pos.x(), .y = pos.y() + 10,
                   .startSize = size, .endSize = size, .life = 0.48, .alpha = 1, .fadeIn = 0.015, .fadeOut = 0.58,
                   .flicker = 0.36, .flickerSpeed = 53, .rot = range(-0.025, 0.025), .jitterPx = 2.5});
    std::vector<SkillCue> strikes;
    const int n = count(5, 2);
    for (int i = 0; i < n; ++i) {
        // The first bolt hits the cast point exactly and the others scatter around it. The points
        // are drawn now and captured, so the cues only have to play them.
        const QPointF q = i == 0 ? pos : pos + QPointF(range(-138, 138), range(-46, 44));
        // The fifth bolt falls at 0.34 s, well inside the 0.62 s timeline.
        strikes.push_back({i * 0.085, [this, q] { lightningStrike(q); }});
    }
    addTimeline(0.62, std::move(strikes));
    shake(intensity, 0.17, 13);
}

void SkillVfxDirector::lightningStrike(QPointF q) {
    // Anchored at the bottom centre, the column stands on q whatever size is drawn; a centred
    // sprite would sink half its height below the struck point.
    emit({.sprite = "lightning_column", .x = q.x(), .y = q.y(), .r = 196, .g = 236, .b = 255,
          .startSize = range(280, 350), .endSize = range(250, 315), .life = 0.16, .rot = range(-0.04, 0.04),
          .baseAlpha = 0.98, .anchor = VfxAnchor::bottomCenter, .additive = true});
    // The dimmer branch outlasts the column by 0.05 s and sits up to 6 pixels aside, so the bolt
    // seems to split as it fades.
    emit({.sprite = "lightning_branch", .x = q.x() + range(-6, 6), .y = q.y(), .r = 80, .g = 181, .b = 255,
          .startSize = range(170, 230), .endSize = range(130, 180), .life = 0.21, .rot = range(-0.12, 0.12),
          .baseAlpha = 0.78, .anchor = VfxAnchor::bottomCenter, .additive = true});
    emit({.sprite = "muzzle", .x = q.x(), .y = q.y() + 2, .r = 225, .g = 247, .b = 255, .startSize = 126,
          .endSize = 55, .life = 0.22, .additive = true});
    // The mark outlives the flash by far, 1.1 s against 0.22 s, and so shows where the bolt fell.
    emit({.sprite = "scorch", .x = q.x(), .y = q.y() + 5, .r = 42, .g = 76, .b = 96, .startSize = 58, .endSize = 112,
          .life = 1.1, .rot = range(-std::numbers::pi, std::numbers::pi), .baseAlpha = 0.52});
    const int n = count(8, 3);
    for (int i = 0; i < n; ++i) {
        // This range is the upper half circle less about 14 degrees at either end: sparks leave
        // upwards, and .ay brings them back down.
        const double phi = range(1.08 * std::numbers::pi, 1.92 * std::numbers::pi);
        const double v = range(130, 310);
        emit({.sprite = "streak", .x = q.x(), .y = q.y(), .r = 126, .g = 218, .b = 255, .startSize = range(14, 25),
              .endSize = 5, .life = range(0.18, 0.34), .vx = v * std::cos(phi), .vy = v * std::sin(phi), .ay = 280,
              .rot = phi + std::numbers::pi / 2, .additive = true});
    }
}

void SkillVfxDirector::plasmaShot(int facing, QPointF pos, double intensity) {
    const double theta = facing * std::numbers::pi / 8;
    const QPointF d = unit(theta);
    // The shot leaves 12 pixels along the aim and 26 above the cast point, while the ring further
    // down stays at the cast point itself.
    const QPointF muzzle = pos + 12 * d - QPointF(0, 26);
    emit({.sprite = "muzzle", .x = muzzle.x(), .y = muzzle.y(), .r = 190, .g = 255, .b = 255, .startSize = 120,
          .endSize = 44, .life = 0.16, .rot = theta, .additive = true});
    const int streaks = count(7, 4);
    for (int i = 0; i < streaks; ++i) {
        // Streaks are strung 30 pixels apart along the aim and live 0.012 s longer the further out
        // they start, so the line fades from the muzzle outwards. The last of seven starts 180
        // pixels out and lives 0.292 s.
        const QPointF at = muzzle + 30 * i * d;
        emit({.sprite = "streak", .x = at.x(), .y = at.y(), .r = 24, .g = 255, .b = 255, .startSize = range(58, 78),
              .endSize = range(18, 30), .life = 0.22 + 0.012 * i, .vx = 320 * d.x(), .vy = 320 * d.y(), .rot = theta,
              .additive = true});
    }
    emit({.sprite = "ring_sharp", .x = pos.x(), .y = pos.y(), .r = 24, .g = 220, .b = 255, .startSize = 40,
          .endSize = 150, .life = 0.28, .baseAlpha = 0.8, .additive = true});
    const int glows = count(7, 3);
    for (int i = 0; i < glows; ++i) {
        const double phi = theta + range(-0.35, 0.35);
        const double vx = range(150, 300) * std::cos(phi);
        const double vy = 0.5 * range(150, 300) * std::sin(phi);
        emit({.sprite = "glow", .x = muzzle.x(), .y = muzzle.y(), .r = 140, .g = 255, .b = 255,
              .startSize = range(12, 22), .endSize = 4, .life = range(0.2, 0.38), .vx = vx, .vy = vy,
              .additive = true});
    }
    shake(intensity, 0.1, 4);
}

void SkillVfxDirector::homingMissile(QPointF pos, int delay, double intensity) {
    // One value times the ring, the impact cue and the timeline, so the three cannot drift apart.
    const double t = impactDelay(delay);
    const int plume = count(9, 4);
    for (int i = 0; i < plume; ++i) {
        const bool fire = i % 2 == 0;
        // The plume goes up, within 0.28 radians of vertical. Cutting the sideways speed to 35
        // percent keeps it narrow, and the negative .ay speeds up the climb.
        const double phi = -std::numbers::pi / 2 + range(-0.28, 0.28);
        const double v = range(280, 480);
        // Only the fire is additive: adding the smoke's colour to the scene would brighten it
        // instead of dimming it.
        VfxEmission e{.sprite = fire ? "fire" : "smoke", .x = pos.x() + range(-8, 8), .y = pos.y() - 34,
                      .r = fire ? 255 : 130, .g = fire ? 150 : 110, .b = fire ? 60 : 100,
                      .startSize = range(24, 40), .endSize = range(8, 16), .life = range(0.42, 0.66),
                      .vx = 0.35 * v * std::cos(phi), .vy = v * std::sin(phi), .ay = -90, .spin = range(-3, 3),
                      .baseAlpha = fire ? 1.0 : 0.5, .additive = fire};
        emit(e);
    }
    // Living for exactly t, the ring closes from 210 to 110 and vanishes as the missile lands.
    emit({.sprite = "ring_sharp", .x = pos.x(), .y = pos.y(), .r = 255, .g = 70, .b = 48, .startSize = 210,
          .endSize = 110, .life = t, .baseAlpha = 0.62, .additive = true});
    // The extra 0.05 s keeps the cue clear of the timeline's end: a delay of 2 puts the impact at
    // 2 s and the end at 2.05 s.
    addTimeline(t + 0.05, {{t, [this, pos] { missileImpact(pos); }}});
    shake(intensity, 0.12, 5);
}

void SkillVfxDirector::missileImpact(QPointF pos) {
    // The view may have moved during the delay, so it is tested again; an impact out of view skips
    // its shake too.
    if (!nearViewport(pos)) return;
    const double size = sizeFor(320, 250);
    emitCinematic({.sprite = "inferno_bank", .layer = CinematicVfxLayer::back, .x = pos.x(), .y = pos.y() + 38,
                   .startSize = size, .endSize = size, .life = 0.92, .alpha = 0.82, .fadeIn = 0.06,
                   .fadeOut = 0.42, .flicker = 0.2, .flickerSpeed = 22});
    emit({.sprite = "scorch", .x = pos.x(), .y = pos.y(), .r = 60, .g = 40, .b = 34, .startSize = 60, .endSize = 150,
          .life = 1.5, .rot = range(-std::numbers::pi, std::numbers::pi), .baseAlpha = 0.6});
    emit({.sprite = "muzzle", .x = pos.x(), .y = pos.y() - 18, .r = 255, .g = 226, .b = 170, .startSize = 150,
          .endSize = 60, .life = 0.2, .additive = true});
    const int sparks = count(12, 4);
    for (int i = 0; i < sparks; ++i) {
        const double phi = range(0, 2 * std::numbers::pi);
        const double v = range(160, 340);
        // Vertical speed is halved for the flat look, then lifted by 40 so that the sparks hop
        // before .ay pulls them down.
        emit({.sprite = i % 2 == 0 ? "fire" : "streak", .x = pos.x(), .y = pos.y() - 10, .r = 255,
              .g = coin() ? 96 : 170, .b = 50, .startSize = range(18, 34), .endSize = 6, .life = range(0.3, 0.5),
              .vx = v * std::cos(phi), .vy = 0.5 * v * std::sin(phi) - 40, .ay = 180, .rot = phi, .additive = true});
    }
    const int tongues = count(10, 4);
    // A spread of 0.8 is past the cap, so these tongues have full reach around origins that are
    // themselves scattered by up to 40 pixels.
    for (int i = 0; i < tongues; ++i) flameTongue(pos + QPointF(range(-40, 40), range(-8, 8)), 0.8);
    // The impact shakes at a fixed intensity of 1, so it is felt even if the cast came with an
    // intensity of zero.
    shake(1, 0.2, 11);
}

void SkillVfxDirector::orbitalStrike(QPointF pos, int delay, double intensity) {
    const double t = impactDelay(delay);
    // Two rings close in for exactly t seconds: the bright one from 320 to 120, the faint one from
    // 150 to 108. They almost meet as the strike lands.
    emit({.sprite = "ring_sharp", .x = pos.x(), .y = pos.y(), .r = 255, .g = 235, .b = 90, .startSize = 320,
          .endSize = 120, .life = t, .baseAlpha = 0.7, .additive = true});
    emit({.sprite = "ring_soft", .x = pos.x(), .y = pos.y(), .r = 255, .g = 210, .b = 60, .startSize = 150,
          .endSize = 108, .life = t, .baseAlpha = 0.32, .additive = true});
    // Same timing scheme as the missile: the cue at t, the timeline ending 0.05 s later.
    addTimeline(t + 0.05, {{t, [this, pos] { orbitalImpact(pos); }}});
    shake(intensity, 0.1, 3);
}

void SkillVfxDirector::orbitalImpact(QPointF pos) {
    // Tested again because the player may have left the area since the cast.
    if (!nearViewport(pos)) return;
    const double size = sizeFor(640, 520);
    emitCinematic({.sprite = "thunder_column", .layer = CinematicVfxLayer::front, .x = pos.x(), .y = pos.y() + 10,
                   .startSize = size, .endSize = size, .life = 0.55, .alpha = 1, .fadeIn = 0.01, .fadeOut = 0.62,
                   .flicker = 0.3, .flickerSpeed = 44, .rot = range(-0.02, 0.02), .jitterPx = 2});
    // Reuses the bolt of overcurrent() on the exact point, which adds the scorch mark and sparks
    // under the wide column.
    lightningStrike(pos);
    emit({.sprite = "ring_sharp", .x = pos.x(), .y = pos.y(), .r = 255, .g = 240, .b = 150, .startSize = 90,
          .endSize = 420, .life = 0.45, .baseAlpha = 0.9, .additive = true});
    // The largest base magnitude of the strike recipes, again independent of the cast's intensity.
    shake(1, 0.26, 16);
}

}  // namespace vfx
