// Frames drawn from an atlas page packed again land on the target exactly as from the page itself:
// one to one, scaled (filtered at their edges) and at a fraction of a pixel; frames cut into bands of
// rows as well, but where a scaled draw blends the rows on either side of a cut.
#include <gtest/gtest.h>

#include <QPainter>
#include <utility>
#include <vector>

#include "atlas/page_compaction.h"
#include "game2d/canvas.h"
#include "game2d/sprite.h"

namespace {

/// A clear palette page of `size` with rectangles of its colours filled in: clear, red, half-clear green,
/// blue.
QImage palettePage(QSize size, const std::vector<std::pair<QRect, int>>& fills) {
    QImage page(size, QImage::Format_Indexed8);
    page.setColorTable({qRgba(0, 0, 0, 0), qRgb(200, 30, 30), qRgba(30, 200, 30, 128), qRgb(30, 30, 200)});
    page.fill(0);
    for (const auto& [rect, colour] : fills)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) page.setPixel(x, y, uint(colour));
    return page;
}

/// A palette page of frames: two alike, one touching the page's corner, one with a coloured neighbour.
QImage framesPage() {
    return palettePage({40, 24}, {{QRect(2, 2, 5, 7), 1},
                                  {QRect(3, 4, 2, 2), 2},
                                  {QRect(12, 2, 5, 7), 1},
                                  {QRect(13, 4, 2, 2), 2},
                                  {QRect(34, 0, 6, 6), 3},
                                  {QRect(22, 14, 6, 8), 2},
                                  {QRect(28, 14, 1, 8), 1}});
}

QImage drawn(const game2d::Sprite& sprite, const QRectF& target, QSize size = {24, 24}) {
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter painter(&out);
    game2d::Canvas canvas(painter);
    sprite.render(canvas, target);
    return out;
}

QImage drawn(const QImage& page, const QRect& source, const QRectF& target, QSize size = {24, 24}) {
    return drawn(game2d::Sprite(page, QRectF(source), QPointF(0, 0), QSizeF(source.size())), target, size);
}

/// A palette page holding one figure: a head, arms held wide in half-clear green, and two legs, in a
/// frame with clear corners, as the actor sheets' frames are.
QImage figurePage() {
    return palettePage({64, 64}, {{QRect(20, 4, 8, 9), 1},     // head
                                  {QRect(10, 13, 28, 5), 2},   // arms
                                  {QRect(18, 13, 12, 18), 3},  // body
                                  {QRect(18, 31, 4, 26), 1},   // legs
                                  {QRect(26, 31, 4, 26), 1}});
}

/// The sprite of a packed region, from its bands when it has some.
game2d::Sprite spriteOf(const QImage& page, const atlas::AtlasRegion& region) {
    auto bands = std::make_shared<std::vector<game2d::SpriteBand>>();
    for (const atlas::AtlasRegion::Band& b : region.bands)
        bands->push_back({std::int16_t(b.bounds.x()), std::int16_t(b.bounds.y()),
                          std::int16_t(b.bounds.width()), std::int16_t(b.bounds.height()),
                          std::int16_t(b.inRegion.x()), std::int16_t(b.inRegion.y())});
    return game2d::Sprite(page, QRectF(region.bounds), QPointF(0, 0), QSizeF(region.bounds.size()), bands, 0,
                          int(bands->size()));
}

/// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

TEST(PackedSprite, drawsAsFromTheGivenPage) {
    const QImage page = framesPage();
    atlas::AtlasData data;
    data.pages.push_back(atlas::AtlasPage{QStringLiteral("sheet.png"), page.size(), {}, {}, {}, false, {}});
    for (const QRect& bounds :
         {QRect(1, 1, 7, 9), QRect(11, 1, 7, 9), QRect(34, 0, 6, 6), QRect(22, 14, 6, 8)}) {
        atlas::AtlasRegion region;
        region.bounds = bounds;
        data.regions.push_back(region);
    }
    const auto packed = atlas::compactPages(data, {{QStringLiteral("sheet.png"), page}});
    const QImage packedPage = packed.pages.value(QStringLiteral("sheet.png"));
    ASSERT_LT(qint64(packedPage.width()) * packedPage.height(), qint64(page.width()) * page.height());

    const std::vector<QRectF> targets = {QRectF(3, 3, 7, 9), QRectF(2.5, 3.25, 8.05, 10.35),
                                         QRectF(1, 1, 20, 20), QRectF(4.4, 2.7, 5.2, 6.1)};
    for (std::size_t r = 0; r < data.regions.size(); ++r) {
        for (const QRectF& target : targets) {
            const QRect old = data.regions[r].bounds;
            const QRectF to(target.topLeft(), target.size() * (double(old.width()) / 7.0));
            EXPECT_EQ(drawn(packedPage, packed.data.regions[r].bounds, to), drawn(page, old, to))
                << "region " << r << " over " << to.x() << "," << to.y() << " " << to.width() << "x"
                << to.height();
        }
    }
}

TEST(PackedSprite, framesCutIntoBandsTakeLessRoomAndDrawAsFromTheGivenPage) {
    const QImage page = figurePage();
    atlas::AtlasData data;
    data.pages.push_back(atlas::AtlasPage{QStringLiteral("sheet.png"), page.size(), {}, {}, {}, false, {}});
    atlas::AtlasRegion region;
    region.bounds = QRect(8, 2, 32, 58);
    data.regions.push_back(region);
    const auto whole = atlas::compactPages(data, {{QStringLiteral("sheet.png"), page}});
    const auto cut = atlas::compactPages(data, {{QStringLiteral("sheet.png"), page}}, true);
    const QImage wholePage = whole.pages.value(QStringLiteral("sheet.png"));
    const QImage cutPage = cut.pages.value(QStringLiteral("sheet.png"));
    const atlas::AtlasRegion& banded = cut.data.regions[0];
    ASSERT_GE(banded.bands.size(), 2u);
    EXPECT_EQ(banded.bounds.size(), region.bounds.size());
    EXPECT_LT(qint64(cutPage.width()) * cutPage.height(), qint64(wholePage.width()) * wholePage.height());

    struct Case {
        QRectF target;
        bool scaled;
    };
    const Case cases[] = {{QRectF(3, 3, 32, 58), false},
                          {QRectF(2.5, 3.25, 32, 58), false},
                          {QRectF(2.5, 3.25, 36.8, 66.7), true},
                          {QRectF(1, 1, 48, 87), true},
                          {QRectF(4.4, 2.7, 27.2, 49.3), true}};
    for (const Case& c : cases) {
        const QImage fromBands = drawn(spriteOf(cutPage, banded), c.target, {96, 96});
        const QImage fromPage = drawn(page, region.bounds, c.target, {96, 96});
        if (!c.scaled)
            EXPECT_EQ(fromBands, fromPage) << c.target.x() << "," << c.target.y();
        else
            EXPECT_LE(largestDifference(fromBands, fromPage), 0)
                << c.target.width() << "x" << c.target.height();
    }
}

}  // namespace
