#pragma once

#include <QPointF>

namespace game2d {
class PositionComponent;
}

namespace game {

// The isometric projection between the ground plane (world centimetres) and the world's screen
// plane (pixels before the camera, y down), and the depth key that orders what stands on it.

/// World point to screen point: (x - y, (x + y) / 2).
inline QPointF worldToScreen(QPointF world) {
    return {world.x() - world.y(), (world.x() + world.y()) * 0.5};
}

/// worldToScreen written into an existing point, so that per-step projections allocate nothing.
inline void worldToScreenInto(QPointF world, QPointF& target) {
    target.setX(world.x() - world.y());
    target.setY((world.x() + world.y()) * 0.5);
}

/// Screen point to world point; the exact inverse of worldToScreen.
inline QPointF screenToWorld(QPointF screen) {
    return {screen.x() * 0.5 + screen.y(), screen.y() - screen.x() * 0.5};
}

/// A clock-face direction on the screen (0 degrees up, 90 to the right) as a unit world
/// direction; (0, 0) when it has no length.
QPointF clockDegToWorldDir(double degrees);

/// The screen y at which a component touches the ground: the bottom edge of its box.
double bottomEdgeSortY(const game2d::PositionComponent& component);

/// Draw priority of a thing standing on the ground line `sortY`: the line in hundredths of a pixel
/// (truncated toward zero) plus the tie-break's non-negative remainder modulo 100.
int depthPriority(double sortY, int tieBreak);

/// Priorities of the world's layers below and above everything ordered by depth.
inline constexpr int kMapPriority = -1073741824;
inline constexpr int kPathPreviewPriority = -1073741823;
inline constexpr int kEnvironmentParticlesPriority = 1073741822;
inline constexpr int kZoneTintPriority = 1073741823;
inline constexpr int kTileBoundsDebugPriority = 1073741824;

/// Mixin of every component that takes part in depth ordering (actors and decor).
class DepthSortable {
public:
    virtual ~DepthSortable() = default;
    /// The screen y at which the thing touches the ground.
    virtual double sortY() const = 0;
    /// Separates things on the same ground line: the local player 1, a monster its id, a remote
    /// player its session id, a town character its NPC id, a decor object its object id + 10000.
    virtual int depthTieBreak() const = 0;
    /// Sets the component's draw priority from its depth.
    void syncDepth();

protected:
    /// The component whose priority syncDepth sets.
    virtual game2d::PositionComponent& depthComponent() = 0;
};

}  // namespace game
