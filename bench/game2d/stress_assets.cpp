/*
 * Generates the scene's images, map layers and labels, and computes where actors and the camera
 * are at a given time. assets() builds its data once from a fixed seed and returns the same object
 * afterwards. The position, colour and range functions keep no state, so equal arguments give
 * equal results. visibleTiles() finds map columns and rows by inverting tileAnchor().
 */
#include "stress_assets.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <random>

#include "game2d/text_component.h"

namespace stress {

namespace {

QImage makeTileset() {
    QImage img(kTileW * kTileVariants, kTileH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kTileVariants; ++i) {
        QPainterPath diamond;
        const double x = i * kTileW;
        diamond.moveTo(x + kTileW / 2.0, 0);
        diamond.lineTo(x + kTileW, kTileH / 2.0);
        diamond.lineTo(x + kTileW / 2.0, kTileH);
        diamond.lineTo(x, kTileH / 2.0);
        diamond.closeSubpath();
        p.fillPath(diamond, QColor::fromHsv((i * 40) % 360, 90, 120 + i * 10));
        p.setPen(QColor(0, 0, 0, 60));
        p.drawPath(diamond);
    }
    return img;
}

QImage makeActors() {
    QImage img(kActorSize * kActorFrames, kActorSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kActorFrames; ++i) {
        // Eight steps of a quarter of pi make one full sine turn, so the last frame leads back
        // into the first; the bob reaches 6 pixels in frame 2.
        const double x = i * kActorSize, bob = std::sin(i * M_PI / 4) * 6;
        p.setBrush(QColor(0, 0, 0, 70));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(x + 40, 100, 48, 16));
        p.setBrush(QColor(200, 120 + i * 10, 80));
        p.drawEllipse(QRectF(x + 44, 30 + bob, 40, 72));
        p.setBrush(QColor(240, 220, 200));
        p.drawEllipse(QRectF(x + 50, 10 + bob, 28, 28));
    }
    return img;
}

QImage makeGlow() {
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QRadialGradient g(QPointF(8, 8), 8);
    g.setColorAt(0, QColor(255, 255, 255, 255));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), g);
    return img;
}

}  // namespace

const Assets& assets() {
    static const Assets a = [] {
        Assets out;
        out.tileset = makeTileset();
        out.actors = makeActors();
        out.glow = makeGlow();
        std::mt19937 rng(42);
        out.ground.resize(std::size_t(kMapTiles) * kMapTiles);
        out.overlay.resize(out.ground.size());
        for (std::size_t i = 0; i < out.ground.size(); ++i) {
            out.ground[i] = 1 + rng() % kTileVariants;
            out.overlay[i] = (rng() % 100) < 15 ? 1 + rng() % kTileVariants : 0;
        }
        game2d::TextStyle style;
        style.fontSize = 12;
        style.weight = 700;
        style.shadows = {{QColor(0, 0, 0, 200), QPointF(), 2}};
        for (int i = 0; i < kMonsters + kPlayers; ++i) {
            const QString name = i < kMonsters ? QStringLiteral("Crusher Lv.%1").arg(i % 50 + 1)
                                               : QStringLiteral("사냥꾼%1").arg(i);
            game2d::TextComponent label(name, style);
            out.labels.push_back(label.image());
        }
        return out;
    }();
    return a;
}

// A grid of 18 columns with a small sway around each place: index 20 is column 2, row 1, centred
// on (-460, -260). Rows are 60 apart and sway by 10, so they never cross.
QPointF actorPosition(int i, double t) {
    const double gx = (i % 18) * 70.0 - 600, gy = (i / 18) * 60.0 - 320;
    const double phase = i * 0.7;
    return QPointF(gx + std::cos(t + phase) * 20, gy + std::sin(t * 1.3 + phase) * 10);
}

// Needs a non-negative index; index 6 wraps to entry 1.
std::uint32_t particleColour(int i) {
    static constexpr std::uint32_t palette[] = {0xffff8040, 0xff40c0ff, 0xffffe060, 0xffff40a0, 0xff80ff80};
    return palette[i % 5];
}

QPointF cameraCentre(double t) { return QPointF(std::sin(t * 0.25) * 300, std::cos(t * 0.2) * 200); }

TileRange visibleTiles(double left, double top, double right, double bottom) {
    const QPointF o = mapOrigin();
    // These margins must agree with those in forEachVisibleTile(), or tiles it would accept could
    // fall outside the range.
    const double L = left - o.x() - 256, R = right - o.x() + 256, T = top - o.y() - 1280, B = bottom - o.y() + 384;
    const double hx = kTileW / 2.0, hy = kTileH / 2.0, shift = kMapTiles * hx;
    // With d = column - row and s = column + row, an anchor has x = shift + d * hx and y = hy + s
    // * hy, so column = (d + s) / 2 and row = (s - d) / 2. A view from (-640, -160) to (640, 560)
    // has d from -14 to 14 and s from 554 to 628.5, giving columns and rows 270 to 322.
    const double d1 = (L - shift) / hx, d2 = (R - shift) / hx, s1 = (T - hy) / hy, s2 = (B - hy) / hy;
    const double dmin = std::min(d1, d2), dmax = std::max(d1, d2), smin = std::min(s1, s2), smax = std::max(s1, s2);
    TileRange r{int(std::floor((dmin + smin) / 2)), int(std::ceil((dmax + smax) / 2)), int(std::floor((smin - dmax) / 2)),
                int(std::ceil((smax - dmin) / 2))};
    // For a view beyond the map, clamping leaves an end before its start, which empty() reports.
    r.c0 = std::max(r.c0, 0);
    r.r0 = std::max(r.r0, 0);
    r.c1 = std::min(r.c1, kMapTiles - 1);
    r.r1 = std::min(r.r1, kMapTiles - 1);
    return r;
}

}  // namespace stress
