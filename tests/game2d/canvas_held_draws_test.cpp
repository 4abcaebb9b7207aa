// Images and paintings the canvas holds back on the opaque raster frame, and draws later together (in bands
// of rows side by side when they are many), land on the very pixels the painter gives drawing each at once,
// in their order among the drawing that is not held back.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

#include "game2d/canvas.h"
#include "game2d/sprite_batch.h"
#include "support/pixel_difference.h"

namespace {

using game2d::BlendMode;
using testing_support::comparePixels;
using testing_support::PixelDifference;

/// A 40 x 48 figure with a soft edge, opaque and half-transparent parts and clear margins.
QImage figure() {
    QImage img(40, 48, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(220, 120, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4, 2, 32, 30));
    p.fillRect(QRectF(10, 30, 20, 16), QColor(40, 200, 90, 140));
    return img;
}

/// A name plate: light text on a translucent dark band.
QImage plate() {
    QImage img(37, 11, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0, 0, 0, 90));
    QPainter p(&img);
    p.fillRect(QRect(3, 3, 31, 5), QColor(250, 240, 230));
    return img;
}

/// What is drawn, the same way on either side: through the canvas or straight with the painter.
struct Drawer {
    std::function<void(const QImage&, const QRectF& source, const QRectF& target, double opacity, BlendMode)> image;
    std::function<void(const QRectF& bounds, std::function<void(QPainter&)>)> paint;
    std::function<void(const QRectF&, const QColor&, BlendMode)> fill;
    std::function<void(QPointF at, double scale, double turn, double opacity)> place;  // the next actor's frame
    std::function<void(const QRectF&)> clip;  // within the actor's frame
    std::function<void(const game2d::SpriteBatch&)> batch;
};

/// The ground: rows of upright tiles, some at half pixels, some faded or mirrored, covering the frame.
game2d::SpriteBatch ground() {
    QImage tiles(64, 32, QImage::Format_ARGB32_Premultiplied);
    tiles.fill(Qt::transparent);
    QPainter p(&tiles);
    p.fillRect(QRect(0, 0, 32, 32), QColor(70, 110, 60));
    p.fillRect(QRect(36, 4, 24, 24), QColor(150, 130, 90, 200));
    p.end();
    game2d::SpriteBatch batch(tiles);
    for (int i = 0; i < 20 * 16; ++i)
        batch.add(QRectF((i % 3 == 0) * 32, 0, 32, 32),
                  game2d::SpriteTransform::make(1.0, 0, {0, 0}, {(i % 20) * 32.0 + (i % 2) * 0.5, (i / 20) * 31.0}),
                  QColor(255, 255, 255, 255 - i % 4 * 50), i % 7 == 0);
    return batch;
}

QPainter::CompositionMode composition(BlendMode mode) {
    return mode == BlendMode::Multiply ? QPainter::CompositionMode_Multiply : QPainter::CompositionMode_SourceOver;
}

/// The ground, then a crowd of `actors`: each a figure (unscaled or stretched, some faded; among the first kVaried some turned
/// or cut off below, which the canvas draws at once), its name plate and a bar painted with fills and a pen;
/// two plain fills on the way, and a multiply wash over all at the end.
void drawCrowd(const Drawer& d, int actors) {
    constexpr int kVaried = 60;
    d.batch(ground());
    const QImage body = figure(), name = plate();
    for (int i = 0; i < actors; ++i) {
        const double scale = i % 3 == 0 ? 1.37 : 1.0;
        d.place(QPointF((i * 53) % 600 + (i % 4) * 0.25, (i * 29) % 420 + (i % 5) * 0.5 - 10), scale,
                i % 11 == 5 && i < kVaried ? 20.0 : 0.0, i % 7 == 3 ? 0.6 : 1.0);
        if (i % 6 == 2 && i < kVaried) d.clip(QRectF(-20, -20, 80, 50));
        d.image(body, QRectF(body.rect()), QRectF(0, 0, 40, 48), 1.0, BlendMode::Normal);
        d.image(name, QRectF(name.rect()), QRectF(2, -13, 37, 11), i % 5 == 0 ? 0.5 : 1.0, BlendMode::Normal);
        const double fillWidth = 10 + i % 30;
        d.paint(QRectF(-1, -1, 40, 8), [fillWidth](QPainter& p) {
            p.fillRect(QRectF(0, 0, 38, 5), QColor(5, 5, 5, 238));
            p.fillRect(QRectF(0, 0, fillWidth, 5), QColor(31, 184, 31));
            p.save();
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(0, 0, 38, 5));
            p.restore();
        });
        if (i == 30 || i == actors * 4 / 7) d.fill(QRectF(5, 5, 30, 12), QColor(200, 30, 30, 160), BlendMode::Normal);
    }
    d.place(QPointF(0, 0), 1.0, 0, 1.0);
    d.fill(QRectF(0, 0, 640, 480), QColor(255, 200, 160, 60), BlendMode::Multiply);
}

struct ViewCase {
    const char* name;
    std::function<void(QPainter&)> view;  // set on the painter before drawing
};

QImage drawnThroughCanvas(const ViewCase& c, int actors) {
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    c.view(painter);
    game2d::Canvas canvas(painter);
    canvas.deferBackground(QColor(40, 60, 90));
    canvas.save();
    bool placed = false;
    Drawer d;
    d.image = [&](const QImage& img, const QRectF& s, const QRectF& t, double o, BlendMode m) {
        canvas.drawImage(img, s, t, o, m);
    };
    d.paint = [&](const QRectF& bounds, std::function<void(QPainter&)> paint) {
        canvas.paintWithin(bounds, std::move(paint));
    };
    d.fill = [&](const QRectF& r, const QColor& colour, BlendMode m) { canvas.fillRect(r, colour, m); };
    d.place = [&](QPointF at, double scale, double turn, double opacity) {
        if (placed) canvas.restore();
        canvas.save();
        placed = true;
        canvas.translate(at);
        canvas.scale(scale, scale);
        if (turn != 0) canvas.rotate(turn * M_PI / 180);
        canvas.setOpacity(canvas.painterState().opacity() * opacity);
    };
    d.clip = [&](const QRectF& r) { canvas.clipRect(r); };
    d.batch = [&](const game2d::SpriteBatch& b) { canvas.drawBatch(b); };
    drawCrowd(d, actors);
    canvas.restore();
    canvas.restore();
    return image;
}

QImage drawnByPainter(const ViewCase& c, int actors) {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(40, 60, 90));
    QPainter p(&image);
    c.view(p);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.save();
    bool placed = false;
    Drawer d;
    d.image = [&](const QImage& img, const QRectF& s, const QRectF& t, double o, BlendMode m) {
        p.save();
        p.setOpacity(p.opacity() * o);
        p.setCompositionMode(composition(m));
        if (p.transform().type() <= QTransform::TxTranslate && s.size() == t.size())
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(t, img, s);
        p.restore();
    };
    d.paint = [&](const QRectF&, std::function<void(QPainter&)> paint) { paint(p); };
    d.fill = [&](const QRectF& r, const QColor& colour, BlendMode m) {
        p.setCompositionMode(composition(m));
        p.fillRect(r, colour);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    d.place = [&](QPointF at, double scale, double turn, double opacity) {
        if (placed) p.restore();
        p.save();
        placed = true;
        p.translate(at);
        p.scale(scale, scale);
        if (turn != 0) p.rotate(turn);
        p.setOpacity(p.opacity() * opacity);
    };
    d.clip = [&](const QRectF& r) { p.setClipRect(r, Qt::IntersectClip); };
    d.batch = [&](const game2d::SpriteBatch& b) {
        // Sprite by sprite, each with its opacity.
        p.save();
        const QTransform base = p.transform();
        const double opacity = p.opacity();
        for (const game2d::BatchSprite& s : b.sprites()) {
            p.setTransform(s.placement() * base);
            p.setOpacity(opacity * s.tint.alphaF());
            p.drawImage(QRectF(0, 0, s.source.width(), s.source.height()), b.image(), s.source);
        }
        p.restore();
    };
    drawCrowd(d, actors);
    p.restore();
    p.restore();
    p.end();
    return image;
}

// A few actors are drawn on the painting thread, a large crowd (near a million pixels between two fills) in
// bands; either way every pixel is the painter's, under views moved by parts of a pixel, zoomed, clipped and
// faded.
TEST(CanvasHeldDraws, landWhereThePainterDrawsThemInOrder) {
    const std::vector<ViewCase> views = {
        {"moved by parts of a pixel", [](QPainter& p) { p.translate(0.4, 0.7); }},
        {"zoomed and clipped",
         [](QPainter& p) {
             p.scale(1.25, 1.25);
             p.setClipRect(QRectF(16, 12, 420, 300));
         }},
        {"faded", [](QPainter& p) { p.setOpacity(0.7); }},
    };
    for (const int actors : {6, 700}) {
        for (const ViewCase& c : views) {
            const PixelDifference d = comparePixels(drawnThroughCanvas(c, actors), drawnByPainter(c, actors), 0);
            EXPECT_EQ(d.overTolerance, 0) << c.name << ", " << actors << " actors: worst " << d.worst << " mean "
                                          << d.meanAbs;
        }
    }
}

// Drawing held back is in the frame's pixels as soon as they are read.
TEST(CanvasHeldDraws, areInThePixelsWhenTheFrameIsRead) {
    QImage image(64, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    game2d::Canvas canvas(painter);
    canvas.deferBackground(Qt::black);
    QImage red(8, 8, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    canvas.drawImage(red, QRectF(red.rect()), QRectF(4, 4, 8, 8));
    canvas.paintWithin(QRectF(20, 20, 8, 8), [](QPainter& p) { p.fillRect(QRectF(20, 20, 8, 8), Qt::green); });
    const QImage* frame = canvas.opaqueRasterTarget();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(frame->pixel(21, 21), qRgb(0, 255, 0));
    EXPECT_EQ(frame->pixel(40, 40), qRgb(0, 0, 0));
}

}  // namespace
