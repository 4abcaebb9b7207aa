#include "game2d/still_layer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "game2d/canvas.h"
#include "game2d/gl_offscreen_target.h"

namespace {

/// What a frame is drawn with: the frame's size and format, the view onto the layer and its version.
struct View {
    QSize size{64, 48};
    QPointF shift{3.5, -2};
    double zoom = 1.5;
    std::uint64_t version = 1;
    QImage::Format format = QImage::Format_RGB32;
};

/// A frame as the game surface draws it: black, clipped to a part of the frame, then the layer under
/// the view. The layer draws a diagonal band whose colour is `colour`.
void drawFrame(game2d::Canvas& canvas, game2d::StillLayer& layer, const View& view, QColor colour) {
    canvas.save();
    canvas.clipRect(QRectF(4, 3, 50, 40));
    canvas.translate(view.shift);
    canvas.scale(view.zoom, view.zoom);
    layer.draw(canvas, view.version, [&](game2d::Canvas& c) {
        QPainter& p = c.painter();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(20, 0), QPointF(40, 30), QPointF(12, 30)}));
    });
    canvas.restore();
}

QImage frame(game2d::StillLayer& layer, const View& view, QColor colour = QColor(40, 160, 90)) {
    QImage image(view.size, view.format);
    image.fill(Qt::black);
    QPainter painter(&image);
    game2d::Canvas canvas(painter);
    drawFrame(canvas, layer, view, colour);
    return image;
}

// A layer is painted again exactly when the view onto it, the frame or its content moved; otherwise the
// kept pixels are what painting would give.
TEST(StillLayer, paintsAgainOnlyWhenWhatItShowsMoved) {
    struct Case {
        const char* name;
        View next;
        bool repainted;
    };
    const View first;
    auto changed = [&](auto edit) {
        View v = first;
        edit(v);
        return v;
    };
    const std::vector<Case> cases = {
        {"nothing moved", first, false},
        {"camera moved", changed([](View& v) { v.shift += QPointF(1, 0); }), true},
        {"camera moved by part of a pixel", changed([](View& v) { v.shift += QPointF(0, 0.25); }), true},
        {"zoom", changed([](View& v) { v.zoom = 2; }), true},
        {"frame size", changed([](View& v) { v.size = QSize(80, 48); }), true},
        {"content", changed([](View& v) { v.version = 2; }), true},
    };
    for (const Case& c : cases) {
        game2d::StillLayer layer;
        // The pixels are kept once two frames in a row drew alike.
        frame(layer, first);
        frame(layer, first);
        ASSERT_EQ(layer.paintCount(), 2) << c.name;
        // A different colour shows whether the layer really painted or copied its kept pixels back.
        const QImage shown = frame(layer, c.next, QColor(200, 30, 30));
        EXPECT_EQ(layer.paintCount(), c.repainted ? 3 : 2) << c.name;
        game2d::StillLayer fresh;
        const QImage expected = frame(fresh, c.next, c.repainted ? QColor(200, 30, 30) : QColor(40, 160, 90));
        EXPECT_EQ(shown, expected) << c.name;
    }
}

// While the view moves, every frame paints: nothing is kept until it holds still for a frame.
TEST(StillLayer, keepsNothingWhileTheViewMoves) {
    game2d::StillLayer layer;
    View view;
    for (int i = 0; i < 3; ++i) {
        view.shift += QPointF(1, 0);
        frame(layer, view);
    }
    View moved = view;
    moved.shift += QPointF(1, 0);
    frame(layer, moved);  // one frame at the new place: drawn, not yet kept
    EXPECT_EQ(layer.paintCount(), 4);
    frame(layer, moved);  // the second alike: drawn and kept
    frame(layer, moved);  // copied back
    EXPECT_EQ(layer.paintCount(), 5);
}

// Where the pixels cannot be kept (a translucent target, a forgotten layer) it paints every time.
TEST(StillLayer, paintsEveryFrameWhereItCannotKeep) {
    View translucent;
    translucent.format = QImage::Format_ARGB32_Premultiplied;
    game2d::StillLayer layer;
    frame(layer, translucent);
    frame(layer, translucent);
    EXPECT_EQ(layer.paintCount(), 2);

    game2d::StillLayer forgotten;
    frame(forgotten, View{});
    frame(forgotten, View{});
    forgotten.invalidate();
    frame(forgotten, View{});
    EXPECT_EQ(forgotten.paintCount(), 3);
}

// The game surface draws each frame over the last one with its black fill deferred: a copy back fills
// only around the layer's clip, and whatever draws first fills the whole frame. Every pixel comes out
// as with the frame filled first, whatever the last frame left.
TEST(StillLayer, deferredBackgroundGivesTheFilledFrame) {
    struct Case {
        const char* name;
        bool withLayer;
        bool drawAfter;  // a mark drawn over the frame after the layer, outside its clip as well
    };
    const std::vector<Case> cases = {
        {"layer painted, kept and copied back", true, false},
        {"layer and a mark after it", true, true},
        {"only a mark", false, true},
        {"nothing drawn", false, false},
    };
    const auto mark = [](game2d::Canvas& c) { c.fillRect(QRectF(0, 0, 10, 6), QColor(20, 30, 240)); };
    for (const Case& c : cases) {
        game2d::StillLayer deferred, filled;
        const View view;
        QImage target(view.size, QImage::Format_RGB32);
        for (int i = 0; i < 4; ++i) {
            target.fill(QColor(255, 0, 255));  // what the last frame left
            game2d::drawRaster(
                target,
                [&](game2d::Canvas& canvas) {
                    if (c.withLayer) drawFrame(canvas, deferred, view, QColor(40, 160, 90));
                    if (c.drawAfter) mark(canvas);
                },
                Qt::black);
            QImage expected(view.size, QImage::Format_RGB32);
            expected.fill(Qt::black);
            {
                QPainter painter(&expected);
                game2d::Canvas canvas(painter);
                if (c.withLayer) drawFrame(canvas, filled, view, QColor(40, 160, 90));
                if (c.drawAfter) mark(canvas);
            }
            EXPECT_EQ(target, expected) << c.name << ", frame " << i;
        }
        if (c.withLayer) {
            EXPECT_EQ(deferred.paintCount(), 2) << c.name << ": the last frames were copied back";
        }
    }
}

}  // namespace
