#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "game2d/canvas.h"
#include "game2d/still_layer.h"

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
QImage frame(game2d::StillLayer& layer, const View& view, QColor colour = QColor(40, 160, 90)) {
    QImage image(view.size, view.format);
    image.fill(Qt::black);
    QPainter painter(&image);
    game2d::Canvas canvas(painter);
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

}  // namespace
