#pragma once

#include <QPainterPath>
#include <QPointF>
#include <optional>
#include <vector>

#include "game2d/position_component.h"

namespace game {

/// The route the player walks, drawn on the ground: a line through the waypoints and a marker at the
/// destination. Hidden while the game's route switch is off.
class PathPreviewComponent : public game2d::PositionComponent {
public:
    static constexpr unsigned kLineColor = 0x9933FFAA;
    static constexpr unsigned kMarkerColor = 0xCC33FFAA;
    static constexpr double kMarkerRadius = 7;

    /// Shows `waypointsCm` (world centimetres).
    void setWaypointsCm(const std::vector<QPointF>& waypointsCm);
    void clear();

    const std::vector<QPointF>& waypointsCm() const { return waypointsCm_; }
    const std::vector<QPointF>& points() const { return points_; }
    const std::optional<QPainterPath>& polyline() const { return polyline_; }

protected:
    void render(game2d::Canvas& canvas) override;

private:
    bool routeVisible() const;

    std::vector<QPointF> waypointsCm_;
    std::vector<QPointF> points_;  // projected to the screen plane
    std::optional<QPainterPath> polyline_;
};

}  // namespace game
