/*
 * Paints the map's ground tiles, blocker tiles and decor pictures with QPainter and writes them as
 * PNG images with matching Tiled .tsx files. writeTilesets drives it all: terrain and blockers are
 * each drawn cell by cell into one sheet, while decor becomes one image per kind. The enum values
 * tie the parts together, since a value is at once the cell in the sheet, the tile id in the .tsx
 * and the offset that gidOf adds. Colours and shapes are fixed and the scattered marks come from
 * cellHash, so nothing varies from run to run.
 */
#include "tilesets.h"

#include <QPainterPath>
#include <array>
#include <cmath>

#include "output.h"
#include "paint_util.h"
#include "rng.h"

namespace assetgen {
namespace {

constexpr int kTileW = 64;
constexpr int kTileH = 32;
constexpr int kTerrainColumns = 8;

// Small marks scattered over a tile so that large areas of one tile do not look flat.
void speckle(QPainter& p, const QPolygonF& shape, QColor colour, int count, std::uint32_t salt,
             double size = 1.5) {
    // Positions are drawn from the bounding box and then tested against the shape, so `count` is
    // an upper limit: a diamond covers half of its box and keeps roughly half of the marks.
    const QRectF box = shape.boundingRect();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int i = 0; i < count; ++i) {
        // One hash yields both coordinates: the last three decimal digits give x and the next
        // three give y. For h = 1234567 the mark lies at 0.567 of the width and 0.234 of the
        // height.
        const std::uint32_t h = cellHash(i, static_cast<int>(salt), salt);
        const QPointF at(box.left() + (h % 1000) / 1000.0 * box.width(),
                         box.top() + ((h / 1000) % 1000) / 1000.0 * box.height());
        // Only the centre is tested, so a mark near the edge can reach past the shape;
        // drawTerrain's clip cuts that part off.
        if (shape.containsPoint(at, Qt::OddEvenFill)) p.drawEllipse(at, size, size * 0.6);
    }
}

// A line along one isometric axis of the tile: from the middle of the upper-left edge to the middle of
// the lower-right edge (world x); a horizontally flipped tile turns it into world y.
void axisLine(QPainter& p, QPointF o, double offset, QColor colour, double width, bool dashed) {
    // Qt measures dash patterns in pen widths, so with width 2 the pattern {4, 3} gives dashes of
    // 8 pixels and gaps of 6. Flat caps keep the dashes from growing into the gaps.
    QPen pen(colour, width, dashed ? Qt::CustomDashLine : Qt::SolidLine, Qt::FlatCap);
    if (dashed) pen.setDashPattern({4, 3});
    p.setPen(pen);
    // `offset` moves both ends straight down the screen, which keeps the line parallel to the
    // axis.
    p.drawLine(o + QPointF(16, 8 + offset), o + QPointF(48, 24 + offset));
}

// Joints of paving stones along both isometric axes; a plaza adds one more joint on the upper half.
void paving(QPainter& p, QPointF o, QColor joint, bool plaza) {
    p.setPen(QPen(joint, 1));
    p.drawLine(o + QPointF(16, 8), o + QPointF(48, 24));
    p.drawLine(o + QPointF(48, 8), o + QPointF(16, 24));
    // This joint lies on the upper-left edge itself, from the top corner to the left one, so
    // drawTerrain's clip keeps only its inner side.
    if (plaza) p.drawLine(o + QPointF(32, 0), o + QPointF(0, 16));
}

// Paints one tile into its cell of the sheet. Each case calls fill first, because it covers the
// whole diamond, and then adds its details on top.
void drawTerrain(QPainter& p, Terrain kind, QPointF o) {
    const QPolygonF shape = diamond(o, kTileW, kTileH);
    const auto fill = [&](QColor c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(shape);
    };
    // A separate salt per kind gives each its own scatter: GrassA uses 11, GrassB 7930. The wide
    // spacing also leaves salt + 1 free for a second scatter on the same tile.
    const auto salt = static_cast<std::uint32_t>(kind) * 7919U + 11U;
    p.save();
    QPainterPath clip;
    clip.addPolygon(shape);
    // Without the clip, marks and lines that cross the diamond's edge would show in the
    // transparent corners or in a neighbouring cell of the sheet.
    p.setClipPath(clip);
    switch (kind) {
        case Terrain::GrassA:
            fill(QColor(92, 148, 72));
            speckle(p, shape, QColor(120, 176, 90), 14, salt);
            break;
        case Terrain::GrassB:
            fill(QColor(86, 140, 68));
            speckle(p, shape, QColor(70, 120, 56), 12, salt);
            break;
        case Terrain::GrassC:
            fill(QColor(98, 152, 76));
            speckle(p, shape, QColor(132, 170, 84), 10, salt, 1.2);
            break;
        case Terrain::Lawn:
            fill(QColor(108, 170, 82));
            speckle(p, shape, QColor(140, 196, 104), 10, salt);
            break;
        case Terrain::LawnDark:
            fill(QColor(64, 118, 66));
            speckle(p, shape, QColor(48, 96, 52), 12, salt);
            break;
        case Terrain::Meadow:
            fill(QColor(128, 160, 78));
            speckle(p, shape, QColor(200, 190, 90), 8, salt);
            break;
        case Terrain::FlowerBed:
            fill(QColor(88, 136, 64));
            speckle(p, shape, QColor(236, 92, 128), 9, salt, 2.2);
            // With the same salt the seven yellow flowers would land exactly on the first seven
            // pink ones.
            speckle(p, shape, QColor(250, 220, 80), 7, salt + 1, 2.0);
            break;
        case Terrain::Plaza:
            fill(QColor(196, 190, 176));
            paving(p, o, QColor(160, 152, 140), true);
            break;
        case Terrain::PavedWarm:
            fill(QColor(178, 142, 112));
            paving(p, o, QColor(150, 114, 88), false);
            break;
        case Terrain::PavedCool:
            fill(QColor(150, 160, 172));
            paving(p, o, QColor(124, 134, 146), false);
            break;
        case Terrain::Asphalt:
            fill(QColor(64, 66, 72));
            speckle(p, shape, QColor(84, 86, 92), 10, salt, 1.0);
            break;
        case Terrain::RoadLine:
            fill(QColor(64, 66, 72));
            axisLine(p, o, 0, QColor(236, 226, 150), 2, true);
            break;
        case Terrain::Sidewalk:
            fill(QColor(170, 170, 166));
            p.setPen(QPen(QColor(140, 140, 136), 1));
            // The brush is still the one set by fill, so only the outline shows. The inner diamond
            // is centred: 8 + 48 + 8 = 64 and 4 + 24 + 4 = 32.
            p.drawPolygon(diamond(o + QPointF(8, 4), 48, 24));
            break;
        case Terrain::Dirt:
            fill(QColor(146, 116, 80));
            speckle(p, shape, QColor(120, 94, 64), 12, salt);
            break;
        case Terrain::Sand:
            fill(QColor(226, 206, 150));
            speckle(p, shape, QColor(204, 184, 128), 12, salt, 1.0);
            break;
        case Terrain::Embankment:
            fill(QColor(150, 146, 132));
            speckle(p, shape, QColor(120, 116, 104), 14, salt, 2.0);
            break;
        case Terrain::BridgeDeck:
            fill(QColor(128, 104, 80));
            // Five parallel lines at offsets -10, -5, 0, 5 and 10. The first starts at y = -2,
            // above the cell, and relies on the clip to be trimmed.
            for (int i = -2; i <= 2; ++i) axisLine(p, o, i * 5.0, QColor(100, 80, 60), 1, false);
            break;
        case Terrain::SubwayFloor:
            fill(QColor(178, 184, 176));
            p.setPen(QPen(QColor(120, 170, 120), 1));
            p.drawPolygon(diamond(o + QPointF(4, 2), 56, 28));
            break;
        case Terrain::SubwayFloorB:
            fill(QColor(176, 178, 190));
            p.setPen(QPen(QColor(110, 140, 200), 1));
            p.drawPolygon(diamond(o + QPointF(4, 2), 56, 28));
            break;
        case Terrain::PlatformEdge:
            fill(QColor(150, 150, 150));
            axisLine(p, o, 0, QColor(250, 206, 40), 5, false);
            break;
        // Count is not a tile. Listing it instead of a default lets compilers warn when a new kind
        // has no case.
        case Terrain::Count:
            break;
    }
    p.restore();
}

// Paints one 64 x 64 cell: the ground diamond fills the lower half, and the upper 32 pixels are
// room for raised parts. No clip is set here, so every shape has to fit the cell by its own
// coordinates.
void drawBlocker(QPainter& p, Blocker kind, QPointF o) {
    const QPolygonF ground = diamond(o + QPointF(0, 32), kTileW, kTileH);
    const auto fill = [&](QColor c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(ground);
    };
    switch (kind) {
        case Blocker::Water:
        case Blocker::WaterDeep: {
            fill(kind == Blocker::Water ? QColor(58, 122, 178) : QColor(36, 86, 142));
            p.setPen(QPen(QColor(150, 200, 236, 150), 1.2));
            // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock,
            // so 0 to 180 * 16 is the upper half of the ellipse: a wave crest.
            p.drawArc(QRectF(o + QPointF(14, 40), QSizeF(14, 6)), 0, 180 * 16);
            p.drawArc(QRectF(o + QPointF(34, 48), QSizeF(14, 6)), 0, 180 * 16);
            break;
        }
        case Blocker::Foundation:
            fill(QColor(74, 72, 70));
            break;
        case Blocker::Hedge:
            drawBlock(p, ground, 20, QColor(58, 128, 58), QColor(36, 90, 40), QColor(46, 108, 48));
            break;
        case Blocker::StoneWall: {
            drawBlock(p, ground, 30, QColor(150, 146, 140), QColor(104, 100, 96), QColor(126, 122, 116));
            p.setPen(QPen(QColor(80, 76, 72), 1));
            // Two joints split the 30 pixel wall into three courses of 10. Each runs from the left
            // corner over the bottom one to the right, across both visible sides.
            for (int row = 1; row < 3; ++row) {
                p.drawLine(ground[3] + QPointF(0, -10.0 * row), ground[2] + QPointF(0, -10.0 * row));
                p.drawLine(ground[2] + QPointF(0, -10.0 * row), ground[1] + QPointF(0, -10.0 * row));
            }
            break;
        }
        case Blocker::Rock: {
            fill(QColor(110, 120, 96));
            p.setPen(QPen(QColor(70, 70, 70), 1));
            p.setBrush(QColor(138, 134, 128));
            p.drawPolygon(QPolygonF({o + QPointF(12, 50), o + QPointF(20, 30), o + QPointF(36, 24),
                                     o + QPointF(50, 32), o + QPointF(54, 50), o + QPointF(34, 58)}));
            p.setBrush(QColor(170, 166, 158));
            p.drawPolygon(QPolygonF(
                {o + QPointF(22, 32), o + QPointF(36, 26), o + QPointF(46, 34), o + QPointF(30, 38)}));
            break;
        }
        case Blocker::Track: {
            fill(QColor(96, 88, 80));
            // The sleepers step by (8, 4), which follows the same isometric axis as axisLine, from
            // (16, 40) to (48, 56).
            for (int i = 0; i < 5; ++i) {
                const QPointF at = o + QPointF(16 + i * 8, 40 + i * 4);
                p.setPen(QPen(QColor(120, 90, 60), 3));
                p.drawLine(at + QPointF(-6, 3), at + QPointF(6, -3));
            }
            p.setPen(QPen(QColor(200, 200, 210), 1.5));
            // The rails come after the sleepers so that they lie on top of them.
            p.drawLine(o + QPointF(12, 44), o + QPointF(44, 60));
            p.drawLine(o + QPointF(20, 40), o + QPointF(52, 56));
            break;
        }
        case Blocker::Pillar: {
            fill(QColor(90, 92, 96));
            // A 40 x 20 base centred in the ground diamond: 12 pixels are left at each side and 6
            // above and below.
            const QPolygonF base = diamond(o + QPointF(12, 38), 40, 20);
            drawBlock(p, base, 30, QColor(206, 204, 196), QColor(150, 148, 142), QColor(178, 176, 170));
            break;
        }
        case Blocker::Planter: {
            fill(QColor(92, 148, 72));
            p.setPen(QPen(QColor(120, 116, 108), 2));
            p.setBrush(QColor(96, 70, 48));
            p.drawEllipse(o + QPointF(32, 48), 14, 7);
            break;
        }
        case Blocker::Count:
            break;
    }
}

// ---- Decor images: each stands with its bottom centre on the object's ground point. ----

template <typename Paint>
QImage decorCanvas(int width, int height, Paint&& paint) {
    // The canvas starts transparent, so whatever `paint` leaves untouched lets the map show
    // through.
    QImage image = blankImage(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return image;
}

// Layers go from back to front: shadow, trunk, crown, highlight. The trunk starts at y = 78, while
// the lower crown ellipses reach y = 84 and 82, so the crown hides its upper end.
QImage treeImage(QColor dark, QColor light, bool blossom) {
    return decorCanvas(96, 128, [&](QPainter& p) {
        drawShadow(p, QPointF(48, 120), 26, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(106, 74, 48));
        p.drawRect(QRectF(43, 78, 10, 44));
        p.setBrush(dark);
        p.drawEllipse(QPointF(36, 62), 24, 22);
        p.drawEllipse(QPointF(60, 60), 24, 22);
        p.drawEllipse(QPointF(48, 42), 28, 26);
        p.setBrush(light);
        p.drawEllipse(QPointF(42, 38), 14, 12);
        // The area is a rectangle equal to its own bounding box, so the shape test does not thin
        // out the 40 marks as it does on a diamond.
        if (blossom) speckle(p, QPolygonF(QRectF(16, 18, 64, 64)), QColor(255, 236, 244), 40, 77, 2.0);
    });
}

QImage pineImage() {
    return decorCanvas(96, 144, [&](QPainter& p) {
        drawShadow(p, QPointF(48, 136), 22, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(96, 66, 44));
        p.drawRect(QRectF(44, 110, 8, 28));
        const std::array<QColor, 3> greens{QColor(34, 92, 58), QColor(42, 108, 66), QColor(52, 124, 74)};
        // Three triangles from top to bottom, with tips at y = 14, 42 and 70 and bases at 66, 94
        // and 122. Each tip overlaps the layer above, and the half width grows from 20 to 28 to
        // 36.
        for (int i = 0; i < 3; ++i) {
            const double top = 14 + i * 28;
            p.setBrush(greens[static_cast<std::size_t>(i)]);
            p.drawPolygon(QPolygonF(
                {QPointF(48, top), QPointF(48 + 20 + i * 8, top + 52), QPointF(48 - 20 - i * 8, top + 52)}));
        }
    });
}

QImage palmImage() {
    return decorCanvas(96, 144, [&](QPainter& p) {
        drawShadow(p, QPointF(48, 136), 20, 6);
        QPainterPath trunk(QPointF(46, 138));
        trunk.cubicTo(QPointF(44, 100), QPointF(58, 70), QPointF(52, 40));
        p.setPen(QPen(QColor(140, 104, 64), 7, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(trunk);
        p.setPen(QPen(QColor(48, 140, 70), 6, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 6; ++i) {
            // Six fronds 60 degrees apart, turned by 0.3 radians so that none points exactly
            // sideways.
            const double a = i * M_PI / 3.0 + 0.3;
            QPainterPath frond(QPointF(52, 40));
            // The control point is lifted by 14 and the end lowered by 6, so a frond rises and
            // then droops. The first one bends near (71, 29) and ends near (86, 52).
            frond.quadTo(QPointF(52 + std::cos(a) * 20, 40 + std::sin(a) * 10 - 14),
                         QPointF(52 + std::cos(a) * 36, 40 + std::sin(a) * 20 + 6));
            p.drawPath(frond);
        }
    });
}

QImage lampImage() {
    return decorCanvas(32, 96, [&](QPainter& p) {
        drawShadow(p, QPointF(16, 92), 8, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 64, 70));
        p.drawRect(QRectF(14, 20, 4, 72));
        // The translucent glow goes under the bulb, which would otherwise be tinted by it.
        p.setBrush(QColor(255, 236, 160, 90));
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setBrush(QColor(255, 244, 200));
        p.drawEllipse(QPointF(16, 16), 6, 6);
    });
}

QImage benchImage() {
    return decorCanvas(64, 48, [&](QPainter& p) {
        drawShadow(p, QPointF(32, 40), 22, 6);
        const QPolygonF seat = diamond(QPointF(10, 22), 44, 16);
        drawBlock(p, seat, 8, QColor(176, 124, 76), QColor(120, 84, 52), QColor(146, 102, 64));
    });
}

QImage umbrellaImage() {
    return decorCanvas(64, 96, [&](QPainter& p) {
        drawShadow(p, QPointF(32, 90), 24, 7);
        p.setPen(QPen(QColor(90, 90, 90), 2));
        p.drawLine(QPointF(32, 92), QPointF(32, 30));
        // Six slices of 30 degrees make the upper half of the ellipse, whose flat lower edge is at
        // y = 34. The pole ends at y = 30, so the canopy drawn after it covers its tip.
        for (int i = 0; i < 6; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(i % 2 == 0 ? QColor(232, 64, 64) : QColor(250, 250, 250));
            p.drawPie(QRectF(2, 14, 60, 40), (i * 30) * 16, 30 * 16);
        }
    });
}

QImage ticketGateImage() {
    return decorCanvas(96, 64, [&](QPainter& p) {
        for (int i = 0; i < 3; ++i) {
            // The gates step by (24, -12) and are 24 wide, so they meet side by side without
            // overlapping and their drawing order does not matter.
            const QPolygonF base = diamond(QPointF(8 + i * 24, 38 - i * 12 + 12), 24, 12);
            drawBlock(p, base, 18, QColor(210, 214, 220), QColor(130, 134, 144), QColor(170, 174, 184));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 200, 90));
            // From the base's top corner, -18 climbs to the block's top face and +6 is half the
            // diamond's height, which puts the light in the middle of that face.
            p.drawEllipse(base[0] + QPointF(0, -18 + 6), 2.5, 1.5);
        }
    });
}

QImage stationSignImage() {
    return decorCanvas(64, 96, [&](QPainter& p) {
        p.setPen(QPen(QColor(70, 70, 76), 3));
        p.drawLine(QPointF(32, 94), QPointF(32, 40));
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(QColor(28, 120, 200));
        p.drawRoundedRect(QRectF(6, 14, 52, 28), 4, 4);
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QPointF(20, 28), 7, 7);
        p.drawRect(QRectF(32, 24, 20, 8));
    });
}

struct BuildingStyle {
    QColor roof;
    QColor left;
    QColor right;
    QColor window;
    // Sets both the wall height, at 26 pixels per floor, and the number of window rows.
    int floors;
    bool awning;
};

// Cells per side for each group of four building kinds, in the order of the groups in Decor.
constexpr int kBuildingSizes[3] = {4, 6, 8};

// `style` is the position within a group of four building kinds: 0 brick, 1 glass, 2 concrete; 3
// and any other value give the shop.
BuildingStyle styleOf(int style, int size) {
    switch (style) {
        case 0:
            return {QColor(150, 70, 56),
                    QColor(132, 72, 54),
                    QColor(168, 96, 70),
                    QColor(250, 226, 150),
                    3,
                    false};
        // Glass buildings grow fastest with size: 7, 9 and 11 floors for sizes 4, 6 and 8.
        case 1:
            return {QColor(120, 150, 170),
                    QColor(70, 110, 150),
                    QColor(100, 150, 190),
                    QColor(200, 236, 255),
                    3 + size,
                    false};
        case 2:
            // Here sizes 4, 6 and 8 give 4, 5 and 6 floors.
            return {QColor(170, 170, 164), QColor(120, 120, 116), QColor(150, 150, 146),
                    QColor(240, 240, 200), 2 + size / 2,          false};
        default:
            return {QColor(200, 190, 170),
                    QColor(176, 160, 136),
                    QColor(206, 192, 168),
                    QColor(255, 246, 210),
                    2,
                    true};
    }
}

// Draws a grid of windows in the face's unit square, where x runs along the wall and y runs up it,
// so the same code serves both walls.
void drawWindows(QPainter& p, const QTransform& face, int columns, int floors, QColor colour) {
    p.save();
    p.setTransform(face, true);
    // An outline would be scaled by the face transform, in which one unit is the whole wall.
    p.setPen(Qt::NoPen);
    for (int f = 0; f < floors; ++f) {
        for (int c = 0; c < columns; ++c) {
            // A window takes the middle half of its column and the part from 0.3 to 0.75 of its
            // floor. With 4 columns and 3 floors, column 1 on floor 2 starts at a = 0.3125 and b =
            // 0.767.
            const double a = (c + 0.25) / columns;
            const double b = (f + 0.3) / floors;
            // Darkens windows along diagonals in a fixed pattern. On a wall of 4 columns and 3
            // floors these are the three with c + f = 3.
            p.setBrush((c + f) % 5 == 3 ? colour.darker(170) : colour);
            p.drawRect(QRectF(a, b, 0.5 / columns, 0.45 / floors));
        }
    }
    p.restore();
}

// Paints a building whose base diamond touches the bottom edge of the image. The walls go first,
// then windows, door and awning, and last the rooftop box, each covering what lies below it.
QImage buildingImage(int size, int styleIndex) {
    const BuildingStyle style = styleOf(styleIndex, size);
    const double wallH = style.floors * 26.0;
    const int w = 64 * size;
    // Base diamond, wall and a margin of 8 pixels above the roof. Size 4 with 3 floors gives 128 +
    // 78 + 8 = 214, and the width is 256.
    const int h = 32 * size + static_cast<int>(wallH) + 8;
    QImage image = blankImage(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Corners in the order top, right, bottom, left, which drawBlock and the base[...] indices
    // below depend on.
    const QPolygonF base({QPointF(w / 2.0, h - 32.0 * size), QPointF(w, h - 16.0 * size), QPointF(w / 2.0, h),
                          QPointF(0, h - 16.0 * size)});
    drawBlock(p, base, wallH, style.roof, style.left, style.right);
    const QPointF up(0, -wallH);
    // The left wall runs from the left corner to the bottom one, and the next call takes the right
    // wall from the bottom corner to the right one. One window column per cell keeps the spacing
    // equal for all sizes.
    drawWindows(p, faceTransform(base[3], base[2] - base[3], up), size, style.floors, style.window);
    drawWindows(p, faceTransform(base[2], base[1] - base[2], up), size, style.floors, style.window);
    // Door on the right wall, awning over the ground floor of shops.
    p.save();
    p.setTransform(faceTransform(base[2], base[1] - base[2], up), true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 30));
    // Centred on the wall, as 0.42 + 0.16 / 2 = 0.5. Dividing by the floors keeps the door at 0.7
    // of a floor, about 18 pixels, on buildings of any height.
    p.drawRect(QRectF(0.42, 0.0, 0.16, 0.7 / style.floors));
    if (style.awning) {
        for (int i = 0; i < 10; ++i) {
            p.setBrush(i % 2 == 0 ? QColor(220, 60, 60) : QColor(250, 250, 240));
            // Ten stripes of a tenth each span the wall. They cover 0.78 to 0.94 of the ground
            // floor, just above the window tops at 0.75 and the door top at 0.7.
            p.drawRect(QRectF(i / 10.0, 0.78 / style.floors, 0.1, 0.16 / style.floors));
        }
    }
    p.restore();
    // Roof edge and a small rooftop box.
    const QPolygonF roof = base.translated(up);
    // The box scales with the building. For size 4 its base is 24 x 12 and starts 24 pixels left
    // of the roof's top corner and 12 below it; raised by 8, it still stays inside the image.
    drawBlock(
        p, diamond(roof[0] + QPointF(-12.0 * size / 2, 8.0 * size / 2 - 4), 12.0 * size / 2, 6.0 * size / 2),
        8, style.roof.lighter(115), style.roof.darker(130), style.roof.darker(112));
    return image;
}

struct DecorSpec {
    Decor kind;
    const char* file;
};

// decorImage looks rows up by enum value, so they must keep the order of Decor; a misplaced row
// would store a picture under another kind's file name.
constexpr DecorSpec kDecorSpecs[] = {
    {Decor::TreeRound, "tree_round"},
    {Decor::TreePine, "tree_pine"},
    {Decor::TreeBlossom, "tree_blossom"},
    {Decor::TreePalm, "tree_palm"},
    {Decor::Lamp, "lamp"},
    {Decor::Bench, "bench"},
    {Decor::Umbrella, "umbrella"},
    {Decor::TicketGate, "ticket_gate"},
    {Decor::StationSign, "station_sign"},
    {Decor::Building4Brick, "building_4_brick"},
    {Decor::Building4Glass, "building_4_glass"},
    {Decor::Building4Concrete, "building_4_concrete"},
    {Decor::Building4Shop, "building_4_shop"},
    {Decor::Building6Brick, "building_6_brick"},
    {Decor::Building6Glass, "building_6_glass"},
    {Decor::Building6Concrete, "building_6_concrete"},
    {Decor::Building6Shop, "building_6_shop"},
    {Decor::Building8Brick, "building_8_brick"},
    {Decor::Building8Glass, "building_8_glass"},
    {Decor::Building8Concrete, "building_8_concrete"},
    {Decor::Building8Shop, "building_8_shop"},
};

// Returns the XML up to the opening tileset tag, which stays open: the caller appends the content
// and the closing tag.
QByteArray tilesetHeader(const char* name, int tileW, int tileH, int count, int columns) {
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" "
               "tiledversion=\"1.10.2\" name=\"") +
           name + "\" tilewidth=\"" + QByteArray::number(tileW) + "\" tileheight=\"" +
           QByteArray::number(tileH) + "\" tilecount=\"" + QByteArray::number(count) + "\" columns=\"" +
           QByteArray::number(columns) + "\">\n";
}

// Draws `count` tiles into one sheet and writes it with its .tsx. `draw` gets the tile index and
// the top-left corner of its cell, and must stay within that cell.
void writeGridTileset(Output& out, const char* name, int tileW, int tileH, int count, int columns,
                      const std::function<void(QPainter&, int, QPointF)>& draw) {
    // Rounds up so that a partly filled last row still gets space: 20 terrain tiles in 8 columns
    // need (20 + 7) / 8 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    QImage image = blankImage(tileW * columns, tileH * rows);
    {
        // The enclosing block ends the painter before the image is written out.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Row by row from the left, the order in which Tiled numbers the tiles of a sheet. Index
        // 10 in 8 columns is column 2 of row 1, at (128, 32) for terrain.
        for (int i = 0; i < count; ++i) draw(p, i, QPointF((i % columns) * tileW, (i / columns) * tileH));
    }
    // Relative to the .tsx, which refers to it in this form; the map directory is put in front
    // only for writing.
    const QString source = QStringLiteral("tiles/%1.png").arg(QLatin1String(name));
    out.writeAssetPng(QStringLiteral("assets/render/map/") + source, image);
    QByteArray tsx = tilesetHeader(name, tileW, tileH, count, columns);
    // The grid is the ground cell, so it stays 64 x 32 for the blockers too, although their tiles
    // are 64 high.
    tsx += " <grid orientation=\"isometric\" width=\"64\" height=\"32\"/>\n";
    tsx += " <image source=\"" + source.toUtf8() + "\" width=\"" + QByteArray::number(image.width()) +
           "\" height=\"" + QByteArray::number(image.height()) + "\"/>\n</tileset>\n";
    out.writeAsset(QStringLiteral("assets/render/map/%1.tsx").arg(QLatin1String(name)), tsx);
}

}  // namespace

int buildingSize(Decor kind) {
    const int index = static_cast<int>(kind) - static_cast<int>(Decor::Building4Brick);
    // Kinds before Building4Brick are not buildings and give 0. Building6Shop has index 7, and 7 /
    // 4 = 1 selects size 6. `kind` must be below Decor::Count, as the table has three sizes.
    return index < 0 ? 0 : kBuildingSizes[index / 4];
}

// The inverse of buildingSize for any input: sizes round up to 4 or 6, anything above 6 becomes 8,
// and the style wraps at four. Size 5 with style 6 gives 4 + 2 = 6, which is Building6Concrete.
Decor buildingKind(int size, int style) {
    const int sizeIndex = size <= 4 ? 0 : (size <= 6 ? 1 : 2);
    return static_cast<Decor>(static_cast<int>(Decor::Building4Brick) + sizeIndex * 4 + (style & 3));
}

// Paints the picture anew on each call. `kind` must be a real tile, not Decor::Count, because it
// indexes the table directly.
DecorImage decorImage(Decor kind) {
    const DecorSpec& spec = kDecorSpecs[static_cast<int>(kind)];
    const QString source = QStringLiteral("decor/%1.png").arg(QLatin1String(spec.file));
    switch (kind) {
        case Decor::TreeRound:
            return {source, treeImage(QColor(52, 118, 58), QColor(96, 160, 84), false)};
        case Decor::TreePine:
            return {source, pineImage()};
        case Decor::TreeBlossom:
            return {source, treeImage(QColor(232, 150, 186), QColor(250, 200, 220), true)};
        case Decor::TreePalm:
            return {source, palmImage()};
        case Decor::Lamp:
            return {source, lampImage()};
        case Decor::Bench:
            return {source, benchImage()};
        case Decor::Umbrella:
            return {source, umbrellaImage()};
        case Decor::TicketGate:
            return {source, ticketGateImage()};
        case Decor::StationSign:
            return {source, stationSignImage()};
        // The buildings: the quotient picks the size and the remainder the style. Building8Glass
        // has index 9, so 9 / 4 = 2 gives size 8 and 9 % 4 = 1 gives glass.
        default: {
            const int index = static_cast<int>(kind) - static_cast<int>(Decor::Building4Brick);
            return {source, buildingImage(kBuildingSizes[index / 4], index % 4)};
        }
    }
}

void writeTilesets(Output& out) {
    writeGridTileset(out, "terrain", 64, 32, static_cast<int>(Terrain::Count), kTerrainColumns,
                     [](QPainter& p, int i, QPointF o) { drawTerrain(p, static_cast<Terrain>(i), o); });
    // Nine columns put all nine blockers in a single row.
    writeGridTileset(out, "blockers", 64, 64, static_cast<int>(Blocker::Count), 9,
                     [](QPainter& p, int i, QPointF o) { drawBlocker(p, static_cast<Blocker>(i), o); });

    // The header of an image collection states its largest tile size, which is known only after
    // the loop; the tile entries are therefore gathered separately and joined to it afterwards.
    int maxW = 0;
    int maxH = 0;
    QByteArray tiles;
    for (int i = 0; i < static_cast<int>(Decor::Count); ++i) {
        const DecorImage decor = decorImage(static_cast<Decor>(i));
        out.writeAssetPng(QStringLiteral("assets/render/map/") + decor.source, decor.image);
        maxW = std::max(maxW, decor.image.width());
        maxH = std::max(maxH, decor.image.height());
        // The id is the Decor value, which gidOf also adds to kDecorFirstGid, so reordering the
        // enum changes what existing map files show.
        tiles += " <tile id=\"" + QByteArray::number(i) + "\">\n  <image source=\"" + decor.source.toUtf8() +
                 "\" width=\"" + QByteArray::number(decor.image.width()) + "\" height=\"" +
                 QByteArray::number(decor.image.height()) + "\"/>\n </tile>\n";
    }
    // Zero columns marks a collection of separate images rather than a sheet.
    QByteArray tsx = tilesetHeader("decor", maxW, maxH, static_cast<int>(Decor::Count), 0);
    tsx += " <grid orientation=\"orthogonal\" width=\"1\" height=\"1\"/>\n" + tiles + "</tileset>\n";
    out.writeAsset(QStringLiteral("assets/render/map/decor.tsx"), tsx);
}

}  // namespace assetgen
