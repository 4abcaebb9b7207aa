#pragma once

#include <QTransform>
#include <QWidget>
#include <functional>

#include "features/game/map/map_layers.h"
#include "features/game/map/minimap_painter.h"

namespace game_map {

/// A pan-and-zoom viewer of the painted map: the map is painted at the viewer's size and shown
/// through a scale-and-translate transform that a drag pans and the scroll wheel zooms (0.6 to 6),
/// always keeping the painted area inside the view. A press released without dragging is a tap,
/// reported in the map's own, untransformed coordinates. The ground and the zones are kept in tiles
/// between refreshes (see MapLayers); a refresh or a pan copies them and draws the dot and path over.
class MapViewer : public QWidget {
public:
    static constexpr double kMinScale = 0.6;
    static constexpr double kMaxScale = 6;
    /// How far a press may move and still count as a tap.
    static constexpr double kTapSlop = 6;

    explicit MapViewer(QWidget* parent = nullptr);

    const QTransform& viewTransform() const { return transform_; }
    /// Replaces the transform as given and reports the change.
    void setViewTransform(const QTransform& transform);
    /// The transform's largest axis scale.
    double scale() const;
    /// The point of the painted map under a point of the view.
    QPointF toMap(QPointF viewPoint) const;
    /// Where a point of the painted map lies in the view.
    QPointF toView(QPointF mapPoint) const;

    const MinimapPainter& painter() const { return painter_; }
    /// Takes a new painter; repaints only when it draws something else than the current one.
    void setPainter(MinimapPainter painter);
    /// The still parts of the map, kept in tiles per scale and look.
    const MapLayers& layers() const { return layers_; }

    std::function<void(QPointF mapPoint)> onTap;
    std::function<void()> onTransformChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    /// A pinch on a touchpad zooms about the fingers.
    bool event(QEvent* event) override;

private:
    /// Moves the transform's translation so that the painted area stays inside the view.
    QTransform constrained(const QTransform& transform) const;
    /// Scales the view by `factor` about a view point, within the scale limits.
    void zoomAbout(QPointF viewPoint, double factor);

    QTransform transform_;
    MinimapPainter painter_;
    MapLayers layers_;
    QPointF pressAt_;
    QPointF lastAt_;
    bool pressed_ = false;
    bool panning_ = false;
};

}  // namespace game_map
