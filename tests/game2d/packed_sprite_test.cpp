// Frames drawn from an atlas page packed again land on the target exactly as from the page itself:
// one to one, scaled (filtered at their edges) and at a fraction of a pixel.
#include <gtest/gtest.h>

#include <QPainter>

#include "atlas/page_compaction.h"
#include "game2d/canvas.h"
#include "game2d/sprite.h"

namespace {

/// A palette page of frames: two alike, one touching the page's corner, one with a coloured neighbour.
QImage framesPage() {
    QImage page(40, 24, QImage::Format_Indexed8);
    page.setColorTable({qRgba(0, 0, 0, 0), qRgb(200, 30, 30), qRgba(30, 200, 30, 128), qRgb(30, 30, 200)});
    page.fill(0);
    const auto fill = [&](const QRect& rect, int colour) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) page.setPixel(x, y, uint(colour));
    };
    fill(QRect(2, 2, 5, 7), 1);
    fill(QRect(3, 4, 2, 2), 2);
    fill(QRect(12, 2, 5, 7), 1);
    fill(QRect(13, 4, 2, 2), 2);
    fill(QRect(34, 0, 6, 6), 3);
    fill(QRect(22, 14, 6, 8), 2);
    fill(QRect(28, 14, 1, 8), 1);
    return page;
}

QImage drawn(const QImage& page, const QRect& source, const QRectF& target) {
    QImage out(24, 24, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter painter(&out);
    game2d::Canvas canvas(painter);
    game2d::Sprite(page, QRectF(source), QPointF(0, 0), QSizeF(source.size())).render(canvas, target);
    return out;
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

}  // namespace
