// The busy-zone frame the world-frame bench draws with SDL2, held against the game's own raster frame of
// the same step: the reference must draw the same scene (every band of a packed frame where it lies),
// or the ratio the bench reports compares our frame with a different picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "busy_zone.h"
#include "game2d/canvas.h"
#include "game2d/gl_offscreen_target.h"
#include "sdl_world_reference.h"

namespace busy {
namespace {

/// What both frames draw alike: everything but the decor (the reference fades a whole object the
/// player stands behind where the game cuts a hole in it) and the strip of name and HP bar above each
/// actor (drawn with the game's own text and bar styles), as a mask of the view's pixels.
QImage comparedArea(const BusyZone& zone) {
    QImage mask(kViewW, kViewH, QImage::Format_Grayscale8);
    mask.fill(255);
    QPainter p(&mask);
    const QPointF cam = zone.cameraCentre(zone.time());
    p.translate(kViewW / 2.0 - cam.x(), kViewH / 2.0 - cam.y());
    for (const DecorSpec& d : zone.decor())
        p.fillRect(QRectF(d.position.x() - d.size.width() / 2, d.position.y() - d.size.height(), d.size.width(),
                          d.size.height()),
                   Qt::black);
    const auto strip = [&](QPointF feet, double size) {
        const QPointF tl = feet - QPointF(size * 0.5, size * 0.85);
        p.fillRect(QRectF(tl.x() - 40, tl.y() - 40, size + 80, 48), Qt::black);
    };
    for (int i = 0; i < int(zone.actors().size()); ++i) strip(zone.actorPosition(i, zone.time()), 128);
    for (const NpcSpec& n : zone.npcs()) strip(n.position, 172.8);
    return mask;
}

/// The share of the compared pixels of `a` that differ by more than `tolerance` in a channel from every
/// pixel of `b` within two pixels (the frames place edges a subpixel apart, each rounding its own way);
/// `shown` gets those pixels in red over the compared area in grey.
double shareDiffering(const QImage& a, const QImage& b, const QImage& mask, int tolerance, QImage& shown) {
    shown = QImage(a.size(), QImage::Format_RGB32);
    shown.fill(Qt::black);
    long long compared = 0, differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (qGray(mask.pixel(x, y)) == 0) continue;
            ++compared;
            const QRgb pa = a.pixel(x, y);
            bool differs = true;
            for (int dy = -2; dy <= 2 && differs; ++dy)
                for (int dx = -2; dx <= 2 && differs; ++dx) {
                    if (!b.rect().contains(x + dx, y + dy)) continue;
                    const QRgb pb = b.pixel(x + dx, y + dy);
                    differs = std::max({std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                                        std::abs(qBlue(pa) - qBlue(pb))}) > tolerance;
                }
            if (differs) ++differing;
            shown.setPixel(x, y, differs ? qRgb(255, 0, 0) : qRgb(64, 64, 64));
        }
    return compared > 0 ? double(differing) / double(compared) : 1;
}

TEST(SdlWorldReference, drawsTheActorsAndTheGroundAsTheRasterFrameDoes) {
    // Actor frames are packed in bands on this zone's sheets; a copy of a band-packed frame as one
    // rectangle shows pieces of other frames around every actor.
    std::unique_ptr<BusyZone> zone = BusyZone::load(50);
    ASSERT_TRUE(zone);
    auto reference = SdlWorldReference::create(*zone, SdlWorldReference::Renderer::software);
    ASSERT_TRUE(reference) << "SDL2's software renderer did not open";

    QImage raster(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    for (int step = 0; step < 3; ++step) {
        zone->step();
        reference->frame();
    }
    game2d::drawRaster(raster, [&](game2d::Canvas& c) { zone->game().renderTree(c); }, Qt::black);
    const QImage sdl = reference->lastFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QString dir = QStringLiteral(VIRNAK_WORLD_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    raster.save(dir + QStringLiteral("/busy_zone_raster.png"));
    sdl.save(dir + QStringLiteral("/busy_zone_sdl2_software.png"));
    ASSERT_EQ(sdl.size(), raster.size());

    // Filtering differs by a few levels at edges; a piece of another frame differs fully.
    QImage difference;
    EXPECT_LT(shareDiffering(raster, sdl, comparedArea(*zone), 64, difference), 0.003);
    difference.save(dir + QStringLiteral("/busy_zone_difference.png"));
}

}  // namespace
}  // namespace busy
