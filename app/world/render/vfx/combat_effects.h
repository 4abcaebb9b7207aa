#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>
#include <string_view>

/// The narrow surface between the game object and its effects: what the game emits (particles and
/// large skill sprites) and what the skill effect director asks of the game (caster pose, the view,
/// the low-spec state and the camera shake). The director never sees the game object itself.
namespace vfx {

/// Which combat particle renderer draws a sprite: flat on the ground or standing in the air.
enum class VfxLayer { ground, foreground };
/// Which point of a sprite sits at its position.
enum class VfxAnchor { center, bottomCenter };

/// One combat particle to start. Positions are world-layer pixels, sizes are drawn edge lengths in
/// pixels, angles are radians growing clockwise on screen, colours are 0..255 tints.
struct VfxEmission {
    std::string_view sprite;
    double x = 0;
    double y = 0;
    int r = 255;
    int g = 255;
    int b = 255;
    double startSize = 24;
    double endSize = 24;
    double life = 1;
    double vx = 0;
    double vy = 0;
    double ay = 0;
    double rot = 0;
    double spin = 0;
    double baseAlpha = 1.0;
    double fadeInFrac = 0;
    VfxAnchor anchor = VfxAnchor::center;
    bool additive = false;
};

/// Takes combat particles (the world's `CombatVfxSystem`, or a recorder in tests).
class CombatVfxEmitter {
public:
    virtual ~CombatVfxEmitter() = default;
    /// True while the particles can be drawn (the system is mounted with its atlas).
    virtual bool isReady() const = 0;
    /// Starts one particle; false when it was refused (not ready, unknown sprite, pool full).
    virtual bool emit(const VfxEmission& e) = 0;
};

/// Which cinematic renderer draws a large sprite: flat on the ground, behind the actors, in front.
enum class CinematicVfxLayer { ground, back, front };

/// One large skill sprite to start; alpha, fades and flicker are 0..1, flickerSpeed radians per second.
struct CinematicVfxEmission {
    std::string_view sprite;
    CinematicVfxLayer layer = CinematicVfxLayer::front;
    double x = 0;
    double y = 0;
    double startSize = 0;
    double endSize = 0;
    double life = 0;
    double alpha = 1;
    double fadeIn = 0;
    double fadeOut = 0;
    double flicker = 0;
    double flickerSpeed = 0;
    double rot = 0;
    double jitterPx = 0;
};

/// Takes large skill sprites (the world's `CinematicSkillVfxSystem`, or a recorder in tests).
class CinematicVfxEmitter {
public:
    virtual ~CinematicVfxEmitter() = default;
    /// Starts one item; false when refused (not mounted, unknown sprite, 24 items alive).
    virtual bool emit(const CinematicVfxEmission& e) = 0;
};

/// Where a casting player stands (world-layer pixels) and which of the 16 directions it faces
/// (0 east, clockwise in steps of 22.5 degrees).
struct CasterPose {
    QPointF position;
    int facing = 0;
};

/// What the skill effect director needs of the game; the game object implements it.
class SkillVfxHost {
public:
    virtual ~SkillVfxHost() = default;
    /// The world's combat particle system, or null when the world has none.
    virtual CombatVfxEmitter* combatVfx() = 0;
    /// The world's cinematic skill effect system, or null.
    virtual CinematicVfxEmitter* cinematicVfx() = 0;
    /// True while the game runs in low-spec mode.
    virtual bool lowSpec() const = 0;
    /// The casting player: the own player when `casterId` is the own session id, else the remote
    /// player with that session id; none when that player is not loaded or not in view.
    virtual std::optional<CasterPose> casterPose(long long casterId) const = 0;
    /// The camera's visible world rectangle this frame, in world-layer pixels.
    virtual QRectF visibleWorldRect() const = 0;
    /// Shakes the camera (`IsoHuntGame::triggerCameraShake`), which itself ignores the request while
    /// the screen-shake setting is off, in low-spec mode, or while a shake runs.
    virtual void triggerCameraShake(double duration, double magnitude) = 0;
};

}  // namespace vfx
