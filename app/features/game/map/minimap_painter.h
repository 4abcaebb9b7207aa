#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "features/game/map/minimap_background.h"
#include "l10n/localized_text.h"

class QPainter;

namespace game_map {

/// A hunting zone's name drawn over the map at its point of interest.
struct ZoneLabel {
    QPointF cm;
    QString name;
    QString poiId;
    bool operator==(const ZoneLabel&) const = default;
};

/// Paints the active map as an isometric diamond in a view of a given size: the walkable cells, the
/// player's remaining path, the hunting-zone boxes, the points of interest, the zone names and the
/// player. Sizes are given in stroke units that shrink with the view zoom, so lines and dots keep
/// their on-screen size when the viewer magnifies the painted map.
class MinimapPainter {
public:
    static constexpr double kStrokeBase = 2.4;

    std::optional<QPointF> playerCm;
    std::vector<QPointF> pathCm;
    double zoom = 1;
    std::vector<ZoneLabel> labels;
    std::optional<QString> selectedZoneId;
    l10n::Lang lang = l10n::Lang::En;

    /// The view point of world point (x, y) in a view of w by h at scale s.
    static QPointF project(double x, double y, double w, double h, double s);
    /// The scale at which the diamond fills the view with a 3 % margin on each side.
    static double fitScale(double w, double h);
    /// The same for a map of half extent `halfExtent` cm.
    static double fitScale(double w, double h, double halfExtent);
    /// The world point under a view point at the fitted scale, clamped to the map square.
    static QPointF unproject(QPointF point, double w, double h);

    /// Paints the whole map: the layers below in their order.
    void paint(QPainter& painter, QSizeF size) const;
    /// The ground under the path: the diamond and its walkable cells.
    void paintGround(QPainter& painter, QSizeF size) const;
    /// The same from the walkable picture's pieces and a half extent, reading nothing shared (safe on
    /// a worker thread); on an image, only the pieces that reach it are played.
    void paintGround(QPainter& painter, QSizeF size, const MinimapBackground::Pieces& walkable,
                     double halfExtent) const;
    /// The player's remaining path.
    void paintPathLayer(QPainter& painter, QSizeF size) const;
    /// Over the path: the hunting-zone boxes, the points of interest and the zone names.
    void paintZones(QPainter& painter, QSizeF size) const;
    /// The same for a map of a given half extent, reading nothing shared: safe on a worker thread.
    void paintZones(QPainter& painter, QSizeF size, double halfExtent) const;
    /// The player's dot, on top of everything.
    void paintPlayerLayer(QPainter& painter, QSizeF size) const;
    /// Whether this painter draws anything other than `previous` did.
    bool shouldRepaint(const MinimapPainter& previous) const;
    /// Whether the ground and the zones this painter draws are those `other` draws (the path and
    /// the player aside).
    bool sameGroundAndZones(const MinimapPainter& other) const;

private:
    double strokeUnit() const;
    /// `walkable` draws the walkable cells in cell units.
    void paintBackground(QPainter& p, double w, double h, double s, double e,
                         const std::function<void(QPainter&)>& walkable) const;
    void paintPath(QPainter& p, double w, double h, double s) const;
    void paintZoneBoxes(QPainter& p, double w, double h, double s) const;
    void paintPois(QPainter& p, double w, double h, double s) const;
    void paintLabels(QPainter& p, double w, double h, double s) const;
    void paintPlayer(QPainter& p, double w, double h, double s) const;
};

}  // namespace game_map
