// The shield, field and party skills of the skill effect director; three of them persist per caster.
#include <cmath>
#include <numbers>

#include "world/render/vfx/skill_vfx_director.h"

namespace vfx {

namespace {

/// Length of a persistent effect: the skill's whole seconds, or `fallback` below 1.
double persistentDuration(int duration, double fallback) { return duration >= 1 ? double(duration) : fallback; }

/// Runs from -1 to 1 evenly over n items.
double spreadK(int i, int n) { return n > 1 ? double(i) / (n - 1) * 2 - 1 : -1; }

}  // namespace

// Two layers make up the shield: a cinematic canopy behind the caster that holds its size, since
// startSize equals endSize, and a short row of hexagons with rising streaks over it. Screen y
// grows downwards, so c lies 48 above pos and negative vy values rise.
void SkillVfxDirector::energyShield(QPointF pos, double intensity) {
    const QPointF c = pos + QPointF(0, -48);
    const double size = sizeFor(340, 275);
    emitCinematic({.sprite = "hex_canopy_back", .layer = CinematicVfxLayer::back, .x = pos.x(), .y = pos.y() + 20,
                   .startSize = size, .endSize = size, .life = 1.35, .alpha = 0.84, .fadeIn = 0.12, .fadeOut = 0.38,
                   .flicker = 0.1, .flickerSpeed = 18});
    const int hexagons = count(5, 3);
    for (int i = 0; i < hexagons; ++i) {
        // k places the hexagons from left to right, and 1 - k * k bends the row. With five of them
        // k is -1, -0.5, 0, 0.5, 1, which adds 0, 9, 12, 9, 0 to y, so the middle hangs 12 lower
        // than the ends. The same k tilts them in opposite directions on the two sides.
        const double k = spreadK(i, hexagons);
        emit({.sprite = "shield_hex", .x = c.x() + 82 * k, .y = c.y() + 52 + 12 * (1 - k * k), .r = 72, .g = 238,
              .b = 255, .startSize = range(26, 38), .endSize = range(50, 72), .life = range(0.62, 0.92),
              .rot = 0.08 * k, .baseAlpha = 0.72, .fadeInFrac = 0.2, .additive = true});
    }
    const int streaks = count(8, 3);
    for (int i = 0; i < streaks; ++i)
        emit({.sprite = "streak", .x = c.x() + range(-95, 95), .y = c.y() + range(-20, 68), .r = 104, .g = 255,
              .b = 246, .startSize = range(18, 34), .endSize = 8, .life = range(0.35, 0.7), .vy = range(-140, -72),
              .rot = 0, .additive = true});
    shake(intensity, 0.14, 3);
}

// Shows one helix at once and then leaves a persistent effect running under the caster and the
// skill's key. A duration below 1 falls back to 10 seconds.
void SkillVfxDirector::signalVortex(long long caster, QPointF pos, int duration, double intensity) {
    const double size = sizeFor(380, 300);
    emitCinematic({.sprite = "signal_helix", .layer = CinematicVfxLayer::back, .x = pos.x(), .y = pos.y() + 18,
                   .startSize = size, .endSize = size, .life = 1.55, .alpha = 0.86, .fadeIn = 0.1, .fadeOut = 0.43,
                   .flicker = 0.18, .flickerSpeed = 23, .jitterPx = 1.1});
    const int opening = count(3, 1);
    // The opening bursts are emitted in the same call, so index and time are faked to keep them
    // from covering one another. Burst j = 1 gets index 4, which shifts the radii by 52, and time
    // 0.08, which turns the arms by 4.3 * 0.08 = 0.34 rad.
    for (int j = 0; j < opening; ++j) armBurst(pos, 4 * j, 0.08 * j);
    // The anchor returns a copy of the cast position, so the vortex stays where it was cast even
    // if the caster walks away. The interval is a function that reads reduced() whenever it is
    // called, and reduced effects double it from 0.065 to 0.13.
    runPersistent({caster, QStringLiteral("skill_signal_jammer")}, persistentDuration(duration, 10),
                  [pos] { return pos; }, [this] { return reduced() ? 0.13 : 0.065; },
                  [this](QPointF at, int index, double elapsed) { armBurst(at, index, elapsed); });
    shake(intensity, 0.22, 5);
}

// Emits one particle per arm on a flattened spiral around pos. The result depends on index and
// time as well as on chance: signalVortex passes made-up values for its opening and running ones
// afterwards, which is what makes the arms turn.
void SkillVfxDirector::armBurst(QPointF pos, int index, double time) {
    const int arms = count(3, 2);
    for (int i = 0; i < arms; ++i) {
        // The integer remainder scatters the radius without a random draw and keeps rho within 0
        // to 144 for a non-negative index. Index 10 with i = 1 gives 130 + 47 = 177, so rho is 32
        // and the particle sits at radius 57 after the 25 added below.
        const double rho = (13 * index + 47 * i) % 145;
        // Arms are spaced evenly around the circle and turn at 4.3 rad per second, about 1.5 s for
        // a full turn.
        const double beta = 2 * std::numbers::pi * i / arms + 4.3 * time;
        // Halving the vertical part flattens the circle into an ellipse, so it reads as lying on
        // the ground. The 25 keeps the centre free.
        const QPointF q = pos + QPointF((rho + 25) * std::cos(beta), 0.5 * (rho + 25) * std::sin(beta));
        const bool cyan = i == 1;
        emit({.sprite = i % 2 == 0 ? "radio_arc_a" : "radio_arc_b", .x = q.x(), .y = q.y(), .r = cyan ? 67 : 196,
              .g = cyan ? 234 : 72, .b = 255, .startSize = range(48, 68), .endSize = range(16, 28),
              .life = range(0.36, 0.55), .vx = range(18, 42) * std::cos(beta), .vy = range(-62, -28),
              .rot = 0.18 * beta, .spin = range(-2.4, 2.4), .baseAlpha = 0.9, .additive = true});
    }
}

// Opens with a flickering rift and a batch of slices at time 0, then goes on emitting single
// slices at the cast position. As in signalVortex, a duration below 1 means 10 seconds and reduced
// effects double the interval.
void SkillVfxDirector::dataGlitch(long long caster, QPointF pos, int duration, double intensity) {
    const double size = sizeFor(370, 300);
    emitCinematic({.sprite = "glitch_rift_upright", .layer = CinematicVfxLayer::back, .x = pos.x() + range(-14, 14),
                   .y = pos.y() + 15, .startSize = size, .endSize = size, .life = 1.05, .alpha = 0.94,
                   .fadeIn = 0.035, .fadeOut = 0.48, .flicker = 0.22, .flickerSpeed = 31,
                   .rot = range(-0.025, 0.025), .jitterPx = 3.5});
    const int opening = count(14, 5);
    for (int i = 0; i < opening; ++i) glitchSlice(pos, i, 0);
    runPersistent({caster, QStringLiteral("skill_data_glitch")}, persistentDuration(duration, 10),
                  [pos] { return pos; }, [this] { return reduced() ? 0.16 : 0.08; },
                  [this](QPointF at, int index, double elapsed) { glitchSlice(at, index, elapsed); });
    shake(intensity, 0.18, 6);
}

// Draws one torn bar as three coloured copies that lie almost on top of each other. The index
// decides the rarer extras: multiples of 7 get a bar 1.35 times as wide, and multiples of 3 add a
// slash unless effects are reduced.
void SkillVfxDirector::glitchSlice(QPointF pos, int index, double time) {
    static constexpr int kBarColours[3][3] = {{22, 255, 229}, {126, 255, 55}, {255, 36, 218}};
    // Offset and width are rolled once, outside the loop, because the three copies must share them
    // to look like one bar with split colours.
    const double dx = range(-155, 155);
    const double dy = range(-92, 56);
    const double w = range(70, 170) * (index % 7 == 0 ? 1.35 : 1.0);
    for (int i = 0; i < 3; ++i) {
        const bool middle = i == 1;
        // The copies sit at -6.5, 0 and +6.5 horizontally, and the sine shifts them by up to 3
        // vertically, with a phase that differs per copy and moves with time. The middle copy is
        // blended normally and more opaque, while the outer two add their light as fringes.
        emit({.sprite = "glitch_bar", .x = pos.x() + dx + 6.5 * (i - 1), .y = pos.y() + dy + 3 * std::sin(i + 11 * time),
              .r = kBarColours[i][0], .g = kBarColours[i][1], .b = kBarColours[i][2], .startSize = w,
              .endSize = w * range(0.55, 1.05), .life = range(0.16, 0.3), .vx = range(-38, 38),
              .rot = std::numbers::pi / 2 + range(-0.035, 0.035), .baseAlpha = middle ? 0.88 : 0.68, .additive = !middle});
    }
    if (index % 3 == 0 && !reduced())
        emit({.sprite = "slash_b", .x = pos.x() + dx, .y = pos.y() + dy, .r = 128, .g = 255, .b = 66,
              .startSize = range(28, 60), .endSize = 8, .life = 0.18, .vx = range(-90, 90), .vy = range(-80, 80),
              .rot = range(-std::numbers::pi, std::numbers::pi), .spin = range(-8, 8), .baseAlpha = 0.72, .additive = true});
}

void SkillVfxDirector::hijackDrone(long long caster, QPointF pos, int duration, double intensity) {
    // The drone hovers beside its caster and follows it; where the caster is unknown it stays put.
    auto anchor = [this, caster, pos] { return actorPos(caster).value_or(pos) + QPointF(34, -96); };
    // The opening flash and bolts use this single reading of the anchor, whereas the persistent
    // effect below receives the function itself and can follow the caster.
    const QPointF a = anchor();
    emit({.sprite = "glow", .x = a.x(), .y = a.y(), .r = 128, .g = 216, .b = 255, .startSize = 44, .endSize = 86,
          .life = 0.6, .baseAlpha = 0.95, .fadeInFrac = 0.2, .additive = true});
    const int bolts = count(7, 3);
    for (int i = 0; i < bolts; ++i) {
        const double beta = 2 * std::numbers::pi * i / 7;
        emit({.sprite = "bolt", .x = a.x(), .y = a.y(), .r = 128, .g = 216, .b = 255, .startSize = range(18, 26),
              .endSize = 7, .life = range(0.24, 0.38), .vx = 170 * std::cos(beta), .vy = 120 * std::sin(beta),
              .rot = beta, .spin = 8, .additive = true});
    }
    // The fallback here is 20 seconds, and the interval stays at 0.5 whether effects are reduced
    // or not. It has to stay below the glow's life of 0.55, so that a new glow appears before the
    // last has gone and the drone doesn't blink.
    runPersistent({caster, QStringLiteral("skill_hijack_drone")}, persistentDuration(duration, 20), anchor,
                  [] { return 0.5; },
                  [this](QPointF at, int, double elapsed) {
                      // The drone bobs by 6 units up and down, once in about 2 seconds. Glow and
                      // star share h so that they move together.
                      const double h = 6 * std::sin(3.1 * elapsed);
                      emit({.sprite = "glow", .x = at.x(), .y = at.y() + h, .r = 128, .g = 216, .b = 255,
                            .startSize = 26, .endSize = 40, .life = 0.55, .baseAlpha = 0.72, .additive = true});
                      // Reduced effects keep the glow, which is the drone's visible body, and drop
                      // just the star.
                      if (reduced()) return;
                      emit({.sprite = "star", .x = at.x() + range(-10, 10), .y = at.y() + h, .r = 190, .g = 240,
                            .b = 255, .startSize = 14, .endSize = 5, .life = 0.45, .vy = -18, .spin = 4,
                            .additive = true});
                  });
    shake(intensity, 0.12, 3);
}

// Two rings spread at once, and the motes follow in bursts on a timeline. The number of bursts is
// settled at the cast: three normally, two with reduced effects.
void SkillVfxDirector::partyHeal(QPointF pos, double intensity) {
    emit({.sprite = "ring_soft", .x = pos.x(), .y = pos.y(), .r = 105, .g = 255, .b = 174, .startSize = 60,
          .endSize = 300, .life = 0.8, .baseAlpha = 0.85, .fadeInFrac = 0.08, .additive = true});
    emit({.sprite = "ring_sharp", .x = pos.x(), .y = pos.y(), .r = 200, .g = 255, .b = 226, .startSize = 40,
          .endSize = 190, .life = 0.6, .baseAlpha = 0.7, .additive = true});
    std::vector<SkillCue> bursts;
    for (double at : reduced() ? std::vector<double>{0, 0.16} : std::vector<double>{0, 0.16, 0.32})
        bursts.push_back({at, [this, pos] { moteBurst(pos); }});
    // The length must exceed the last cue's time, here 0.32, because a timeline removes itself at
    // its duration.
    addTimeline(1.1, std::move(bursts));
    shake(intensity, 0.12, 2);
}

// Scatters motes on a flattened ring around pos and lets them rise while they draw together.
void SkillVfxDirector::moteBurst(QPointF pos) {
    const int motes = count(11, 5);
    for (int i = 0; i < motes; ++i) {
        const double a = range(0, 2 * std::numbers::pi);
        const double rho = range(30, 105);
        const QPointF q = pos + QPointF(rho * std::cos(a), 0.5 * rho * std::sin(a));
        emit({.sprite = i % 2 == 0 ? "star" : "glow", .x = q.x(), .y = q.y(), .r = 130, .g = 255, .b = 190,
              .startSize = range(14, 24), .endSize = range(4, 9), .life = range(0.55, 0.85),
              .vx = 0.5 * (pos.x() - q.x()), .vy = range(-135, -80), .spin = range(-4, 4), .additive = true});
    }
}

// Throws a muzzle flash and a cone of sparks the way the caster faces, over a ring that has no
// direction.
void SkillVfxDirector::partyAttack(int facing, QPointF pos, double intensity) {
    // Facing counts in steps of 22.5 degrees, clockwise on screen from the right: 0 is right, 4 is
    // down, 8 is left.
    const double theta = facing * std::numbers::pi / 8;
    const QPointF d(std::cos(theta), std::sin(theta));
    emit({.sprite = "ring_sharp", .x = pos.x(), .y = pos.y(), .r = 255, .g = 167, .b = 38, .startSize = 70,
          .endSize = 260, .life = 0.5, .baseAlpha = 0.9, .additive = true});
    const QPointF muzzle = pos + 16 * d + QPointF(0, -34);
    emit({.sprite = "muzzle", .x = muzzle.x(), .y = muzzle.y(), .r = 255, .g = 200, .b = 110, .startSize = 96,
          .endSize = 150, .life = 0.22, .rot = theta, .additive = true});
    const int sparks = count(14, 6);
    for (int i = 0; i < sparks; ++i) {
        // Sparks leave within 0.5 rad to either side of the facing. Their vertical speed is halved
        // for the flattened view, then lifted by 20, and ay pulls them down again.
        const double phi = theta + range(-0.5, 0.5);
        const double v = range(210, 380);
        emit({.sprite = i % 2 == 0 ? "streak" : "fire", .x = pos.x(), .y = pos.y() - 24, .r = 255,
              .g = coin() ? 130 : 190, .b = 60, .startSize = range(24, 44), .endSize = 8, .life = range(0.32, 0.5),
              .vx = v * std::cos(phi), .vy = 0.5 * v * std::sin(phi) - 20, .ay = 120, .rot = phi, .additive = true});
    }
    shake(intensity, 0.14, 5);
}

// The first ring shrinks from 300 to 120 while the second grows from 90 to 210, so the two cross;
// streaks and stars rise and spin over them.
void SkillVfxDirector::partyCrit(QPointF pos, double intensity) {
    emit({.sprite = "ring_sharp", .x = pos.x(), .y = pos.y(), .r = 255, .g = 213, .b = 79, .startSize = 300,
          .endSize = 120, .life = 0.5, .baseAlpha = 0.85, .additive = true});
    emit({.sprite = "ring_sharp", .x = pos.x(), .y = pos.y(), .r = 255, .g = 240, .b = 170, .startSize = 90,
          .endSize = 210, .life = 0.42, .baseAlpha = 0.6, .additive = true});
    const int streaks = count(6, 3);
    for (int i = 0; i < streaks; ++i)
        emit({.sprite = "streak", .x = pos.x() + range(-46, 46), .y = pos.y(), .r = 255, .g = 226, .b = 130,
              .startSize = range(30, 52), .endSize = range(10, 18), .life = range(0.35, 0.55),
              .vy = range(-190, -120), .rot = std::numbers::pi / 2, .baseAlpha = 0.95, .additive = true});
    // Four fixed stars stand right, below, left and above a point 40 over pos, on an ellipse of 54
    // by 27. Their number does not go through count().
    for (int k = 0; k < 4; ++k) {
        const double a = k * std::numbers::pi / 2;
        emit({.sprite = "star", .x = pos.x() + 54 * std::cos(a), .y = pos.y() - 40 + 27 * std::sin(a), .r = 255,
              .g = 236, .b = 150, .startSize = 30, .endSize = 9, .life = 0.5, .spin = 3, .additive = true});
    }
    shake(intensity, 0.12, 3);
}

// Shows the canopy and a ring at once, then builds a row of hexagons from left to right on a
// timeline.
void SkillVfxDirector::partyDefense(QPointF pos, double intensity) {
    const double size = sizeFor(370, 300);
    emitCinematic({.sprite = "hex_canopy_back", .layer = CinematicVfxLayer::back, .x = pos.x(), .y = pos.y() + 20,
                   .startSize = size, .endSize = size, .life = 1.25, .alpha = 0.8, .fadeIn = 0.12, .fadeOut = 0.4,
                   .flicker = 0.08, .flickerSpeed = 15});
    emit({.sprite = "ring_soft", .x = pos.x(), .y = pos.y(), .r = 77, .g = 208, .b = 225, .startSize = 70,
          .endSize = 280, .life = 0.7, .baseAlpha = 0.78, .additive = true});
    const int hexagons = count(7, 4);
    std::vector<SkillCue> cues;
    for (int i = 0; i < hexagons; ++i) {
        const double k = spreadK(i, hexagons);
        // Cues start 0.045 s apart, so the seventh of seven comes at 0.27 s, well inside the
        // timeline's 1 s. Position and k are captured by value, while sizes and life are rolled
        // when the cue fires.
        cues.push_back({i * 0.045, [this, pos, k] {
                            emit({.sprite = "shield_hex", .x = pos.x() + 92 * k, .y = pos.y() - 44 + 14 * (1 - k * k),
                                  .r = 90, .g = 230, .b = 245, .startSize = range(24, 34), .endSize = range(52, 76),
                                  .life = range(0.6, 0.9), .rot = 0.1 * k, .baseAlpha = 0.75, .fadeInFrac = 0.22,
                                  .additive = true});
                        }});
    }
    addTimeline(1, std::move(cues));
    shake(intensity, 0.12, 3);
}

}  // namespace vfx
