#include "features/game/map/minimap_painter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "features/game/map/minimap_background.h"
#include "game_data/world_metrics.h"
#include "ui/fonts.h"
#include "world/pathfinding/poi.h"
#include "world/pathfinding/walkable_grid.h"

namespace game_map {

namespace {

constexpr QRgb kDiamondFill = 0x99000000;
constexpr QRgb kDiamondOutline = 0x8833FFAA;
constexpr QRgb kPathStroke = 0xCC33FFAA;
constexpr QRgb kPathEnd = 0xFF33FFAA;
constexpr QRgb kSelectedZoneFill = 0x3329B6F6;
constexpr QRgb kSelectedZoneStroke = 0xFF4FC3F7;
constexpr QRgb kZoneFill = 0x12FFCC66;
constexpr QRgb kZoneStroke = 0x66FFCC66;
constexpr QRgb kPoiDot = 0xFFFFCC66;
constexpr QRgb kSelectedLabel = 0xFF9BE7FF;
// Labels are laid out at this pixel size and scaled to their on-screen size.
constexpr double kLabelLayoutPx = 13;

double halfExtent() { return core::WorldMetrics::instance().worldHalfExtentCm(); }

QColor rgba(QRgb c) { return QColor::fromRgba(c); }

QPen pen(QRgb color, double width, Qt::PenJoinStyle join = Qt::MiterJoin) {
    QPen p(rgba(color), width);
    p.setJoinStyle(join);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

void dot(QPainter& p, QPointF at, double radius, QRgb color) {
    p.setPen(Qt::NoPen);
    p.setBrush(rgba(color));
    p.drawEllipse(at, radius, radius);
}

}  // namespace

QPointF MinimapPainter::project(double x, double y, double w, double h, double s) {
    return {w / 2 + (x - y) * s, h / 2 + (x + y) * s / 2};
}

double MinimapPainter::fitScale(double w, double h) { return fitScale(w, h, halfExtent()); }

double MinimapPainter::fitScale(double w, double h, double e) { return 0.94 * std::min(w / (4 * e), h / (2 * e)); }

QPointF MinimapPainter::unproject(QPointF point, double w, double h) {
    const double s = fitScale(w, h);
    const double e = halfExtent();
    const double u = (point.x() - w / 2) / (2 * s);
    const double v = (point.y() - h / 2) / s;
    return {std::clamp(u + v, -e, e), std::clamp(v - u, -e, e)};
}

double MinimapPainter::strokeUnit() const { return kStrokeBase / (zoom <= 0 ? 1 : zoom); }

void MinimapPainter::paint(QPainter& p, QSizeF size) const {
    paintGround(p, size);
    paintPathLayer(p, size);
    paintZones(p, size);
    paintPlayerLayer(p, size);
}

void MinimapPainter::paintGround(QPainter& p, QSizeF size) const {
    const double w = size.width();
    const double h = size.height();
    const double e = halfExtent();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    paintBackground(p, w, h, fitScale(w, h, e), e,
                    [](QPainter& cells) { cells.drawPicture(0, 0, MinimapBackground::pictureForActiveGrid()); });
    p.restore();
}

void MinimapPainter::paintGround(QPainter& p, QSizeF size, const MinimapBackground::Pieces& walkable,
                                 double e) const {
    const double w = size.width();
    const double h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    paintBackground(p, w, h, fitScale(w, h, e), e, [&walkable](QPainter& cells) {
        // The pieces that reach the image, both in its pixels and in cell units, are played.
        QRectF device, reach;
        const QTransform toDevice = cells.deviceTransform();
        if (cells.device() && cells.device()->devType() == QInternal::Image) {
            device = QRectF(static_cast<const QImage*>(cells.device())->rect()).adjusted(-1, -1, 1, 1);
            reach = toDevice.inverted().mapRect(device).adjusted(-1, -1, 1, 1);
        }
        for (const MinimapBackground::Piece& piece : walkable) {
            if (!device.isNull() &&
                (!reach.intersects(QRectF(piece.cells)) || !toDevice.mapRect(QRectF(piece.cells)).intersects(device)))
                continue;
            // Each piece plays from a picture of its own: a picture's buffer is not shared between threads.
            QPicture picture;
            picture.setData(piece.picture.constData(), uint(piece.picture.size()));
            cells.drawPicture(0, 0, picture);
        }
    });
    p.restore();
}

void MinimapPainter::paintPathLayer(QPainter& p, QSizeF size) const {
    const double w = size.width();
    const double h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    paintPath(p, w, h, fitScale(w, h));
    p.restore();
}

void MinimapPainter::paintZones(QPainter& p, QSizeF size) const { paintZones(p, size, halfExtent()); }

void MinimapPainter::paintZones(QPainter& p, QSizeF size, double e) const {
    const double w = size.width();
    const double h = size.height();
    const double s = fitScale(w, h, e);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    paintZoneBoxes(p, w, h, s);
    paintPois(p, w, h, s);
    paintLabels(p, w, h, s);
    p.restore();
}

void MinimapPainter::paintPlayerLayer(QPainter& p, QSizeF size) const {
    const double w = size.width();
    const double h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    paintPlayer(p, w, h, fitScale(w, h));
    p.restore();
}

void MinimapPainter::paintBackground(QPainter& p, double w, double h, double s, double e,
                                     const std::function<void(QPainter&)>& walkable) const {
    const QPolygonF diamond{project(-e, -e, w, h, s), project(e, -e, w, h, s), project(e, e, w, h, s),
                            project(-e, e, w, h, s)};
    p.setPen(Qt::NoPen);
    p.setBrush(rgba(kDiamondFill));
    p.drawPolygon(diamond);

    // Cell (cx, cy) goes to (w/2 + 32 s (cx - cy), h/2 - E s + 16 s (cx + cy)): a cell is 32 cm and
    // cell (0, 0) is the world corner (-E, -E).
    const double cell = nav::WalkableGrid::kCellCm * s;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setTransform(QTransform(cell, cell / 2, -cell, cell / 2, w / 2, h / 2 - e * s), true);
    walkable(p);
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kDiamondOutline, strokeUnit()));
    p.drawPolygon(diamond);
}

void MinimapPainter::paintPath(QPainter& p, double w, double h, double s) const {
    if (pathCm.size() < 2) return;
    const double m = strokeUnit();
    QPolygonF line;
    for (const QPointF& wp : pathCm) line << project(wp.x(), wp.y(), w, h, s);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kPathStroke, 1.5 * m, Qt::RoundJoin));
    p.drawPolyline(line);
    dot(p, line.last(), 2.5 * m, kPathEnd);
}

void MinimapPainter::paintZoneBoxes(QPainter& p, double w, double h, double s) const {
    if (labels.empty()) return;
    const double m = strokeUnit();
    for (const nav::MobZoneBox& box : nav::kMobZoneBoxes()) {
        const QPolygonF quad{project(box.minX, box.minY, w, h, s), project(box.maxX, box.minY, w, h, s),
                             project(box.maxX, box.maxY, w, h, s), project(box.minX, box.maxY, w, h, s)};
        const bool selected = selectedZoneId && *selectedZoneId == box.id;
        p.setBrush(rgba(selected ? kSelectedZoneFill : kZoneFill));
        p.setPen(selected ? pen(kSelectedZoneStroke, 2 * m) : pen(kZoneStroke, m));
        p.drawPolygon(quad);
    }
}

void MinimapPainter::paintPois(QPainter& p, double w, double h, double s) const {
    const double m = strokeUnit();
    for (const nav::Poi& poi : nav::kPois()) dot(p, project(poi.x, poi.y, w, h, s), 1.8 * m, kPoiDot);
}

void MinimapPainter::paintLabels(QPainter& p, double w, double h, double s) const {
    if (labels.empty()) return;
    const double z = zoom <= 0 ? 1 : zoom;
    const double m = strokeUnit();
    // 13 px on screen up to zoom 1, shrinking to 9.5 px at high zoom; then undo the view's zoom.
    const double onScreen = std::clamp(13 / std::pow(z, 0.2), 9.5, 13.0);
    const double k = onScreen / kLabelLayoutPx / z;
    QFont font = ui::Fonts::text(l10n::langCode(lang), int(kLabelLayoutPx), QFont::DemiBold);
    const QFontMetricsF metrics(font);
    // Labels of neighbouring zones would overlap at low zoom: each goes above its point, else below
    // it, else waits for a closer zoom. The selected zone's label is placed first.
    std::vector<const ZoneLabel*> order;
    for (const ZoneLabel& label : labels) order.push_back(&label);
    std::stable_partition(order.begin(), order.end(),
                          [this](const ZoneLabel* l) { return selectedZoneId && *selectedZoneId == l->poiId; });
    std::vector<QRectF> placed;
    const double gap = 2 / z;
    // Every label is placed, but on an image only those that reach it are drawn: a tile of the map
    // draws the few names over it. The halos reach a few pixels beyond a label's box.
    QRectF device;
    if (p.device() && p.device()->devType() == QInternal::Image)
        device = QRectF(static_cast<const QImage*>(p.device())->rect()).adjusted(-8, -8, 8, 8);
    const double lineHeight = metrics.height() * k;
    for (const ZoneLabel* entry : order) {
        const ZoneLabel& label = *entry;
        const QPointF at = project(label.cm.x(), label.cm.y(), w, h, s);
        const double width = metrics.horizontalAdvance(label.name) * k;
        // The baseline of the text's bottom above the point, or the text's top below it.
        const double above = at.y() - 4 * m;
        const double below = at.y() + 4 * m + lineHeight;
        std::optional<double> bottom;
        for (const double candidate : {above, below}) {
            const QRectF box(at.x() - width / 2 - gap, candidate - lineHeight - gap, width + 2 * gap, lineHeight + 2 * gap);
            if (std::none_of(placed.begin(), placed.end(), [&box](const QRectF& r) { return r.intersects(box); })) {
                placed.push_back(box);
                bottom = candidate;
                break;
            }
        }
        if (!bottom) continue;
        if (!device.isNull() && !p.deviceTransform().mapRect(placed.back()).intersects(device)) continue;
        QPainterPath text;
        // Laid out so that the text's bottom (its descent) lies on the origin, centred on x.
        text.addText(-metrics.horizontalAdvance(label.name) / 2, -metrics.descent(), font, label.name);
        p.save();
        p.translate(at.x(), *bottom);
        p.scale(k, k);
        // The two shadows as soft halos 6 and 3 on-screen pixels wide (a layout unit is k z pixels).
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgba(0x55000000), 6 / (k * z), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(text);
        p.setPen(QPen(QColor(0, 0, 0, int(0.87 * 0.6 * 255)), 3 / (k * z), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(text);
        const bool selected = selectedZoneId && *selectedZoneId == label.poiId;
        p.setPen(Qt::NoPen);
        p.setBrush(rgba(selected ? kSelectedLabel : 0xFFFFFFFF));
        p.drawPath(text);
        p.restore();
    }
}

void MinimapPainter::paintPlayer(QPainter& p, double w, double h, double s) const {
    if (!playerCm) return;
    const double m = strokeUnit();
    const QPointF at = project(playerCm->x(), playerCm->y(), w, h, s);
    p.setPen(QPen(Qt::black, 0.8 * m));
    p.setBrush(Qt::white);
    p.drawEllipse(at, 3 * m, 3 * m);
}

bool MinimapPainter::shouldRepaint(const MinimapPainter& previous) const {
    return zoom != previous.zoom || selectedZoneId != previous.selectedZoneId ||
           labels.size() != previous.labels.size() || playerCm != previous.playerCm ||
           pathCm != previous.pathCm;
}

bool MinimapPainter::sameGroundAndZones(const MinimapPainter& other) const {
    return zoom == other.zoom && labels == other.labels && selectedZoneId == other.selectedZoneId &&
           lang == other.lang;
}

}  // namespace game_map
