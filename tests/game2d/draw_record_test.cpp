// Frames drawn only where their recorded operations changed: the changed region of two records, and a
// kept frame brought up to date in parts that equals the frame drawn whole, pixel by pixel.
#include "game2d/draw_record.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <functional>
#include <optional>

#include "game2d/canvas.h"
#include "game2d/game.h"
#include "game2d/gl_offscreen_target.h"
#include "game2d/kept_frame.h"
#include "game2d/sprite_batch.h"
#include "game2d/still_layer.h"

namespace {

using game2d::Canvas;
using game2d::DrawnOp;
using game2d::DrawRecord;

qint64 areaOf(const QRegion& region) {
    qint64 area = 0;
    for (const QRect& r : region) area += qint64(r.width()) * r.height();
    return area;
}

// The region covers the operations without a counterpart and nothing that both records draw alike.
TEST(DrawRecord, changedBetweenCoversTheOperationsWithoutACounterpart) {
    const DrawnOp a{1, QRect(0, 0, 10, 10)}, b{2, QRect(20, 0, 10, 10)}, c{3, QRect(40, 0, 10, 10)};
    const DrawnOp movedB{4, QRect(20, 30, 10, 10)};
    struct Case {
        const char* name;
        DrawRecord before, after;
        QRegion changed;
        QRegion orElse = {};  // where two answers are as small
    };
    const std::vector<Case> cases = {
        {"alike", {a, b, c}, {a, b, c}, {}},
        {"both empty", {}, {}, {}},
        {"one moved: its two places", {a, b, c}, {a, movedB, c}, QRegion(b.bounds) + movedB.bounds},
        {"one added", {a, c}, {a, b, c}, QRegion(b.bounds)},
        {"one gone", {a, b, c}, {a, c}, QRegion(b.bounds)},
        {"two swapped: one of them", {a, b, c}, {a, c, b}, QRegion(b.bounds), QRegion(c.bounds)},
        {"one moved to the end: it alone", {a, b, c}, {b, c, a}, QRegion(a.bounds)},
        {"a repeat added", {a, b}, {a, a, b}, QRegion(a.bounds)},
        {"everything new", {a}, {b, c}, QRegion(a.bounds) + b.bounds + c.bounds},
    };
    for (const Case& k : cases) {
        const QRegion changed = game2d::changedBetween(k.before, k.after);
        if (k.orElse.isEmpty() || changed != k.orElse) EXPECT_EQ(changed, k.changed) << k.name;
    }
}

TEST(DrawRecord, coveringRectsMergeWhereTheyAddTheLeastArea) {
    QRegion region = QRegion(0, 0, 10, 10) + QRect(12, 0, 10, 10) + QRect(200, 200, 5, 5);
    const std::vector<QRect> two = game2d::coveringRects(region, 2);
    ASSERT_EQ(two.size(), 2u);
    QRegion covered;
    for (const QRect& r : two) covered += r;
    EXPECT_EQ(covered.intersected(region), region);
    EXPECT_EQ(areaOf(covered), 22 * 10 + 25) << "the near two joined, the far one alone";
    EXPECT_EQ(game2d::coveringRects(region, 5).size(), 3u);
    EXPECT_TRUE(game2d::coveringRects(QRegion(), 4).empty());
    // A region cuts shapes that share rows into bands; the bands of each shape come back whole.
    const QRect left(0, 0, 10, 10), right(50, 5, 10, 10), below(0, 30, 20, 4);
    std::vector<QRect> shapes = game2d::coveringRects(QRegion(left) + right + below, 16);
    std::sort(shapes.begin(), shapes.end(), [](const QRect& a, const QRect& b) { return a.y() < b.y(); });
    EXPECT_EQ(shapes, (std::vector<QRect>{left, right, below}));
}

// --- A small scene with what a zone at rest draws ----------------------------------------------------

/// The ground: a kept layer under everything, its content named by `version`.
class Ground : public game2d::Component {
public:
    game2d::StillLayer layer;
    std::uint64_t version = 1;
    QColor colour{60, 140, 70};

protected:
    void render(Canvas& canvas) override {
        layer.draw(canvas, version, [this](Canvas& c) {
            QPainter& p = c.painter();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            for (int i = 0; i < 6; ++i) {
                p.setBrush(colour.lighter(100 + 15 * i));
                p.drawPolygon(QPolygonF({QPointF(-150 + 50 * i, 0), QPointF(-125 + 50 * i, -12.5),
                                         QPointF(-100 + 50 * i, 0), QPointF(-125 + 50 * i, 12.5)}));
            }
            p.setBrush(colour.darker(130));
            p.drawEllipse(QPointF(20, 40), 60, 22);
        });
    }
};

/// A soft light over part of the view, drawn with a gradient.
class Glow : public game2d::Component {
protected:
    void render(Canvas& canvas) override {
        QLinearGradient light(-110, -70, 90, 50);
        light.setColorAt(0, QColor(255, 240, 200, 90));
        light.setColorAt(1, QColor(40, 60, 200, 40));
        canvas.fillRect(QRectF(-110, -70, 200, 120), light);
    }
};

/// A figure with a name over it: a smoothly scaled image at a point off whole pixels, and text.
class Figure : public game2d::Component {
public:
    QPointF at{-40.3, -10.6};
    QString name = QStringLiteral("Ranger");
    QImage image;

    Figure() : image(12, 20, QImage::Format_ARGB32_Premultiplied) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(220, 180, 60, 230));
        p.setPen(QColor(40, 20, 10));
        p.drawEllipse(QRectF(1, 1, 10, 18));
    }

protected:
    void render(Canvas& canvas) override {
        canvas.drawImage(image, image.rect(), QRectF(at, QSizeF(15, 25)));
        QPainter& p = canvas.painter();
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("Sans"), 7));
        p.drawText(at + QPointF(-6, -3), name);
    }
};

/// Specks of added light drawn as one batch.
class Specks : public game2d::Component {
public:
    QPointF shift{0, 0};
    game2d::SpriteBatch batch;

    Specks() : batch(speck()) {}

protected:
    void render(Canvas& canvas) override {
        game2d::SpriteBatch drawn(batch.image());
        for (int i = 0; i < 4; ++i)
            drawn.add(QRectF(0, 0, 8, 8),
                      game2d::SpriteTransform::make(1.0 + 0.2 * i, 0.3 * i, QPointF(4, 4),
                                                    shift + QPointF(60 + 9 * i, -30 + 5 * i)),
                      QColor(255, 200, 120, 200));
        canvas.drawBatch(drawn, game2d::BlendMode::Additive);
    }

private:
    static QImage speck() {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        QRadialGradient glow(QPointF(4, 4), 4);
        glow.setColorAt(0, Qt::white);
        glow.setColorAt(1, Qt::transparent);
        p.fillRect(image.rect(), glow);
        return image;
    }
};

/// A canopy drawn on a layer of its own with a soft hole cut where the figure stands behind it.
class Canopy : public game2d::Component {
public:
    bool cut = false;

protected:
    void render(Canvas& canvas) override {
        const QRectF area(-70, -40, 60, 45);
        if (!cut) {
            canvas.fillRect(area, QColor(30, 90, 40, 220));
            return;
        }
        canvas.saveLayer(area);
        canvas.fillRect(area, QColor(30, 90, 40, 220));
        QRadialGradient hole(QPointF(-35, -5), 18);
        hole.setColorAt(0, QColor(0, 0, 0, 200));
        hole.setColorAt(1, QColor(0, 0, 0, 0));
        canvas.fillRect(area, QBrush(hole), game2d::BlendMode::DestinationOut);
        canvas.restoreLayer();
    }
};

/// The light of the hour washed over the whole view last.
class Tint : public game2d::Component {
public:
    QColor colour{32, 26, 48, 36};

protected:
    void render(Canvas& canvas) override {
        canvas.washColours(QRectF(-10000, -10000, 20000, 20000),
                           {{QColor(255, 224, 176, 24), game2d::BlendMode::SoftLight},
                            {colour, game2d::BlendMode::Multiply}});
    }
};

struct Scene {
    game2d::Game game;
    Ground* ground;
    Figure* figure;
    Figure* other;
    Specks* specks;
    Canopy* canopy;
    Tint* tint;

    explicit Scene(QSize size = QSize(240, 160)) {
        game.setCanvasSize(QSizeF(size));
        ground = game.world().add(std::make_unique<Ground>());
        ground->setPriority(-10);
        game.world().add(std::make_unique<Glow>());
        figure = game.world().add(std::make_unique<Figure>());
        other = game.world().add(std::make_unique<Figure>());
        other->at = QPointF(30.5, 5.25);
        other->name = QStringLiteral("Wolf");
        specks = game.world().add(std::make_unique<Specks>());
        canopy = game.world().add(std::make_unique<Canopy>());
        tint = game.world().add(std::make_unique<Tint>());
        game.updateTree(0);
    }
    void render(Canvas& canvas) { game.renderTree(canvas); }
};

/// What a kept frame shows: its pixels with its pending wash.
QImage shown(const game2d::KeptFrame& frame) {
    QImage image = frame.image();
    if (frame.wash()) game2d::applyWash(image, *frame.wash());
    return image;
}

QRegion update(game2d::KeptFrame& frame, Scene& scene, QSize size) {
    return frame.update(size, 1, [&scene](Canvas& canvas) { scene.render(canvas); });
}

QImage drawnWhole(Scene& scene, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    game2d::drawRaster(
        image, [&](Canvas& canvas) { scene.render(canvas); }, Qt::black);
    return image;
}

// A frame at rest changes nowhere; after any change the frame brought up to date where its operations
// changed is the frame drawn whole, and what did not move is drawn nowhere near.
TEST(KeptFrame, aFrameDrawnWhereItsOperationsChangedIsTheFrameDrawnWhole) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        qint64 mostArea;  // of the changed region
    };
    const QSize size(240, 160);
    const qint64 whole = qint64(size.width()) * size.height();
    const std::vector<Case> cases = {
        {"nothing", [](Scene&) {}, 0},
        {"a figure moved by part of a pixel", [](Scene& s) { s.figure->at += QPointF(0.4, 0.3); }, whole / 6},
        {"a name changed", [](Scene& s) { s.other->name = QStringLiteral("Wolves"); }, whole / 6},
        {"the specks moved", [](Scene& s) { s.specks->shift = QPointF(-3, 2); }, whole / 6},
        {"a hole cut in the canopy", [](Scene& s) { s.canopy->cut = true; }, whole / 6},
        {"two things far apart",
         [](Scene& s) {
             s.figure->at += QPointF(0.5, 0);
             s.specks->shift = QPointF(-3, 2);
         },
         whole / 4},
        {"a figure gone", [](Scene& s) { s.other->removeFromParent(); }, whole / 6},
        {"two figures drawn in the other order",
         [](Scene& s) {
             s.other->at = s.figure->at + QPointF(4, 3);
             s.other->setPriority(-1);
         },
         whole / 4},
        {"the ground's content",
         [](Scene& s) {
             s.ground->colour = QColor(150, 120, 60);
             ++s.ground->version;
         },
         whole},
        {"the view scrolled", [](Scene& s) { s.game.camera().moveTo(QPointF(7.5, -3.25)); }, whole},
        {"the light of the hour", [](Scene& s) { s.tint->colour = QColor(60, 30, 20, 50); }, whole},
    };
    for (const Case& c : cases) {
        Scene scene(size);
        game2d::KeptFrame frame;
        EXPECT_EQ(update(frame, scene, size), QRegion(0, 0, size.width(), size.height()))
            << "the first, whole";
        EXPECT_TRUE(update(frame, scene, size).isEmpty()) << "nothing changed";
        // A first part after the whole frame paints the ground whole once, to keep it from here on.
        scene.specks->shift = QPointF(1, 0);
        update(frame, scene, size);
        const int groundPaints = scene.ground->layer.paintCount();
        c.change(scene);
        scene.game.updateTree(0);
        const QRegion changed = update(frame, scene, size);
        EXPECT_LE(areaOf(changed), c.mostArea) << c.name;
        EXPECT_EQ(shown(frame), drawnWhole(scene, size)) << c.name;
        if (c.mostArea < whole)
            EXPECT_EQ(scene.ground->layer.paintCount(), groundPaints) << c.name << ": copied";
    }
}

// A frame drawn in parts right after the view came to rest paints its kept ground whole once, and from
// then on copies it; each frame is the frame drawn whole.
TEST(KeptFrame, theGroundIsPaintedWholeOnceWhenTheFirstPartsFollowAMove) {
    const QSize size(240, 160);
    Scene scene(size);
    game2d::KeptFrame frame;
    update(frame, scene, size);
    scene.game.camera().moveTo(QPointF(3, 2));
    scene.game.updateTree(0);
    update(frame, scene, size);
    const int painted = scene.ground->layer.paintCount();
    for (int i = 1; i <= 3; ++i) {
        scene.figure->at += QPointF(2, 1);
        scene.game.updateTree(0);
        EXPECT_FALSE(update(frame, scene, size).isEmpty());
        EXPECT_EQ(shown(frame), drawnWhole(scene, size)) << "frame " << i;
        EXPECT_EQ(scene.ground->layer.paintCount(), painted + 1) << "frame " << i;
    }
}

}  // namespace
