/*
 * Projects a route from world centimetres to the screen plane once, when it is set, and draws the
 * stored result each frame. A route of one point has no line and shows only the destination
 * marker; an empty one draws nothing.
 */
#include "world/render/path_preview_component.h"

#include <QPen>

#include "game2d/canvas.h"
#include "world/iso_hunt_game.h"
#include "world/render/iso_projection.h"

namespace game {

void PathPreviewComponent::setWaypointsCm(const std::vector<QPointF>& waypointsCm) {
    waypointsCm_ = waypointsCm;
    points_.clear();
    points_.reserve(waypointsCm.size());
    for (const QPointF& cm : waypointsCm) points_.push_back(worldToScreen(cm));
    // Reset before the early return, or a route of one point would keep the line of the route
    // before it.
    polyline_.reset();
    if (points_.size() < 2) return;
    QPainterPath path(points_.front());
    for (std::size_t i = 1; i < points_.size(); ++i) path.lineTo(points_[i]);
    polyline_ = path;
}

void PathPreviewComponent::clear() {
    waypointsCm_.clear();
    points_.clear();
    polyline_.reset();
}

bool PathPreviewComponent::routeVisible() const {
    auto* game = dynamic_cast<IsoHuntGame*>(findGame());
    // Outside an IsoHuntGame there is no switch to ask, so the route shows.
    return !game || game->pathRouteVisible.value();
}

void PathPreviewComponent::render(game2d::Canvas& canvas) {
    if (points_.empty() || !routeVisible()) return;
    QPainter& painter = canvas.painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (polyline_) {
        QPen line(QColor::fromRgba(kLineColor), 3);
        line.setCapStyle(Qt::RoundCap);
        line.setJoinStyle(Qt::RoundJoin);
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(*polyline_);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kMarkerColor));
    // The last point is the destination; the filled disc goes first so that the white outline lies
    // over its edge.
    painter.drawEllipse(points_.back(), kMarkerRadius, kMarkerRadius);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(points_.back(), kMarkerRadius, kMarkerRadius);
    painter.restore();
}

}  // namespace game
