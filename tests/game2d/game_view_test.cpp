// Game view: raster backend, frames driven by the scheduler with clock deltas, canvas size, HUD above.
#include "game2d/view/game_view.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <QThread>
#include <QThreadPool>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <future>

#include "base/manual_clock.h"
#include "game2d/canvas.h"
#include "game2d/game.h"
#include "game2d/gl_offscreen_target.h"
#include "game2d/sprite_batch.h"
#include "game2d/toolkit_thread_paint.h"
#include "game2d/view/game_surfaces.h"
#include "support/paint_watch.h"

namespace {

using testing_support::PaintWatch;

/// Shows `view` at 320 x 180 and waits until its window is on screen.
bool showOnScreen(QWidget& view) {
    view.resize(320, 180);
    view.show();
    for (int i = 0; i < 200 && !(view.windowHandle() && view.windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return view.windowHandle() && view.windowHandle()->isExposed();
}

/// Adds a new `T` to the game's world and gives it back.
template <typename T>
T& addToWorld(game2d::Game& game) {
    auto owned = std::make_unique<T>();
    T& component = *owned;
    game.world().add(std::move(owned));
    return component;
}

TEST(GameView, drivesFramesFromTheSchedulerWithTheClocksDeltas) {
    base::ManualClock clock;
    game2d::Game game;
    game2d::GameView view(game, clock, clock, game2d::GameView::Backend::Raster);
    std::vector<double> steps;
    view.setFrameCallback([&](double dt) { steps.push_back(dt); });
    clock.advance(16);
    clock.advance(16);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0], 0.0);
    EXPECT_NEAR(steps[1], 0.016, 1e-9);
    EXPECT_EQ(view.backend(), game2d::GameView::Backend::Raster);
}

TEST(GameView, resizingSetsTheGamesCanvasAndHudWidgetsStackAboveTheSurface) {
    base::ManualClock clock;
    game2d::Game game;
    game2d::GameView view(game, clock, clock, game2d::GameView::Backend::Raster);
    auto* hud = new QLabel("HP", view.hudLayer());
    view.resize(640, 360);
    view.show();
    EXPECT_EQ(game.canvasSize(), QSizeF(640, 360));
    EXPECT_EQ(game.camera().visibleWorldRect().size(), QSizeF(640, 360));
    EXPECT_EQ(view.childAt(hud->geometry().center()), hud);
    EXPECT_EQ(view.childAt(QPoint(600, 300)), view.surface());
}

/// Fills the whole view with its colour, counting its draws and noting the thread of the last (what the
/// surface only records of a frame is no draw).
class Backdrop : public game2d::Component {
public:
    QColor colour{0, 128, 255};
    QThread* drawnOn = nullptr;
    int draws = 0;

protected:
    void render(game2d::Canvas& canvas) override {
        if (!canvas.recorder()) {
            drawnOn = QThread::currentThread();
            ++draws;
        }
        canvas.fillRect(QRectF(-10000, -10000, 20000, 20000), colour);
    }
};

// The raster frame is drawn where the painter's fills run in place, with the GUI thread waiting; it is
// drawn again only after a step that changed what it shows or a resize, and a repaint asked for by the
// widgets above it in between (a HUD control's hover) copies the kept frame.
TEST(GameView, theRasterSurfaceDrawsAfterEachStepOnAToolkitPoolThreadAndKeepsTheFrameBetween) {
    base::ManualClock clock;
    game2d::Game game;
    Backdrop& backdrop = addToWorld<Backdrop>(game);
    game2d::GameView view(game, clock, clock, game2d::GameView::Backend::Raster);
    view.resize(320, 180);
    view.show();
    clock.advance(16);
    QImage frame = view.surface()->grab().toImage();
    ASSERT_NE(backdrop.drawnOn, nullptr);
    EXPECT_NE(backdrop.drawnOn, QThread::currentThread());
    EXPECT_TRUE(QThreadPool::globalInstance()->contains(backdrop.drawnOn));
    EXPECT_EQ(frame.pixel(160, 90), qRgb(0, 128, 255));

    const int draws = backdrop.draws;
    backdrop.colour = Qt::red;
    frame = view.surface()->grab().toImage();
    EXPECT_EQ(backdrop.draws, draws) << "no step: the kept frame is copied";
    EXPECT_EQ(frame.pixel(160, 90), qRgb(0, 128, 255));

    clock.advance(16);
    frame = view.surface()->grab().toImage();
    EXPECT_EQ(backdrop.draws, draws + 1);
    EXPECT_EQ(frame.pixel(160, 90), qRgb(255, 0, 0));

    clock.advance(16);
    frame = view.surface()->grab().toImage();
    EXPECT_EQ(backdrop.draws, draws + 1) << "a step that changed nothing draws nothing";
    EXPECT_EQ(frame.pixel(160, 90), qRgb(255, 0, 0));

    view.resize(400, 200);
    frame = view.surface()->grab().toImage();
    EXPECT_EQ(backdrop.draws, draws + 2) << "a new size draws a new frame";
    EXPECT_EQ(frame.size(), QSize(400, 200));
}

/// A gradient over the whole view under the zone's washes: a soft light and a multiplied tint.
class WashedBackdrop : public game2d::Component {
public:
    bool washed = true;

protected:
    void render(game2d::Canvas& canvas) override {
        QLinearGradient gradient(-160, -90, 160, 90);
        gradient.setColorAt(0, QColor(20, 200, 90));
        gradient.setColorAt(1, QColor(230, 40, 160));
        const QRectF everywhere(-10000, -10000, 20000, 20000);
        canvas.fillRect(everywhere, gradient);
        if (washed)
            canvas.washColours(everywhere, {{QColor(255, 224, 176, 24), game2d::BlendMode::SoftLight},
                                            {QColor(32, 26, 48, 36), game2d::BlendMode::Multiply}});
    }
};

// The frame's last wash is applied while the frame is copied onto the window, and the window shows
// what washing the frame itself gives: on screen after a step, on screen again after a repaint without
// one, and through a grab (which paints into a pixmap and takes the wash into the frame).
TEST(GameView, theRasterSurfaceWashesTheFrameWhileCopyingItOntoTheWindow) {
    base::ManualClock clock;
    game2d::Game game;
    WashedBackdrop& backdrop = addToWorld<WashedBackdrop>(game);
    game2d::GameView view(game, clock, clock, game2d::GameView::Backend::Raster);
    ASSERT_TRUE(showOnScreen(view));
    clock.advance(16);
    QImage expected(320, 180, QImage::Format_RGB32);
    game2d::drawRaster(expected, [&](game2d::Canvas& canvas) { game.renderTree(canvas); }, Qt::black);
    const auto shown = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(view.winId(), 0, 0, 320, 180)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto onScreen = [&] {
        view.surface()->repaint();
        return shown();
    };
    EXPECT_EQ(onScreen(), expected) << "after a step";
    EXPECT_EQ(onScreen(), expected) << "repainted without a step";
    EXPECT_EQ(view.surface()->grab().toImage().convertToFormat(QImage::Format_RGB32), expected) << "grabbed";
    // Recorded into a picture, which is no image: the frame takes the wash into its own pixels.
    QPicture picture;
    view.surface()->render(&picture);
    QImage played(320, 180, QImage::Format_RGB32);
    played.fill(Qt::white);
    {
        QPainter painter(&played);
        painter.drawPicture(0, 0, picture);
    }
    EXPECT_EQ(played, expected) << "recorded";
    EXPECT_EQ(onScreen(), expected) << "on screen after the frame took its wash";
    // The wash ends: the next step shows the frame unwashed everywhere, though it draws the very pixels
    // of the frame before it took its wash.
    backdrop.washed = false;
    clock.advance(16);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    game2d::drawRaster(
        expected, [&](game2d::Canvas& canvas) { game.renderTree(canvas); }, Qt::black);
    EXPECT_EQ(shown(), expected) << "the wash ended";
}

/// A hundred and twenty small squares over the washed gradient, all moved by the test: a step changes many
/// scattered places.
class ScatteredSquares : public WashedBackdrop {
public:
    QPointF shift{0, 0};

protected:
    void render(game2d::Canvas& canvas) override {
        WashedBackdrop::render(canvas);
        for (int i = 0; i < 120; ++i)
            canvas.fillRect(QRectF(QPointF(8 + (i % 12) * 26, 8 + (i / 12) * 17) + shift, QSizeF(3, 3)),
                            Qt::yellow);
    }
};

// A step that changes many scattered places repaints them as a few cells of a grid rather than as
// hundreds of rectangles that every widget above the frame is intersected with, and still shows the
// whole new frame.
TEST(GameView, aStepWithManyScatteredChangesRepaintsFewRectangles) {
    base::ManualClock clock;
    game2d::Game game;
    ScatteredSquares& squares = addToWorld<ScatteredSquares>(game);
    game2d::GameView view(game, clock, clock, game2d::GameView::Backend::Raster);
    ASSERT_TRUE(showOnScreen(view));
    clock.advance(16);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    PaintWatch watch(view.surface());
    squares.shift = QPointF(5, 2);
    clock.advance(16);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QImage expected(320, 180, QImage::Format_RGB32);
    game2d::drawRaster(
        expected, [&](game2d::Canvas& canvas) { game.renderTree(canvas); }, Qt::black);
    EXPECT_EQ(QGuiApplication::primaryScreen()
                  ->grabWindow(view.winId(), 0, 0, 320, 180)
                  .toImage()
                  .convertToFormat(QImage::Format_RGB32),
              expected);
    EXPECT_GT(watch.paints, 0);
    EXPECT_LE(watch.painted.rectCount(), game2d::kMaxRepaintRects);
    EXPECT_LT(qint64(watch.painted.boundingRect().width()) * watch.painted.boundingRect().height(), 320 * 180)
        << "not the whole view";
}

TEST(CoarseRepaintRegion, KeepsFewRectanglesAndJoinsManyIntoCellsThatCoverThem) {
    const auto scattered = [](int count, QPoint step, QSize size) {
        QRegion region;
        for (int i = 0; i < count; ++i)
            region += QRect(QPoint(5 + (i % 16) * step.x(), 3 + (i / 16) * step.y()), size);
        return region;
    };
    struct Case {
        const char* name;
        QRegion changed;
        bool kept;  // handed back as it is
    };
    const Case cases[] = {
        {"nothing", QRegion(), true},
        {"one rectangle", QRegion(10, 10, 300, 200), true},
        {"as many as the toolkit handles well", scattered(game2d::kMaxRepaintRects, {70, 90}, {4, 4}), true},
        {"one more", scattered(game2d::kMaxRepaintRects + 1, {70, 90}, {4, 4}), false},
        {"hundreds of sparks", scattered(320, {79, 37}, {3, 5}), false},
        {"wide strips crossing cells", scattered(120, {160, 61}, {150, 2}), false},
        {"above and left of the origin", scattered(120, {-67, -45}, {6, 6}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRegion coarse = game2d::coarseRepaintRegion(c.changed);
        if (c.kept) {
            EXPECT_EQ(coarse, c.changed);
            continue;
        }
        EXPECT_TRUE((c.changed - coarse).isEmpty()) << "every changed pixel is repainted";
        for (const QRect& rect : coarse) {
            EXPECT_EQ(rect.top() % game2d::kRepaintCell, 0);
            EXPECT_EQ(rect.height() % game2d::kRepaintCell, 0);
            EXPECT_TRUE(c.changed.intersects(rect)) << "no cell that nothing changed in";
        }
        EXPECT_LE(coarse.rectCount(), game2d::kMaxRepaintRects);
    }
}

/// A small square over the washed gradient, moved by the test.
class MovingSquare : public WashedBackdrop {
public:
    QPointF at{0, 0};

protected:
    void render(game2d::Canvas& canvas) override {
        WashedBackdrop::render(canvas);
        canvas.fillRect(QRectF(at, QSizeF(6, 6)), Qt::yellow);
    }
};

// On screen, a step draws the frame ahead of the paint and repaints only where it differs from the one
// shown: a square that moved repaints around its two places, a step that changed nothing repaints nothing,
// and the window shows the whole new frame, washed, all the same.
TEST(GameView, aStepRepaintsOnlyWhereTheFrameChanged) {
    base::ManualClock clock;
    game2d::Game game;
    MovingSquare& square = addToWorld<MovingSquare>(game);
    game2d::GameView view(game, clock, clock, game2d::GameView::Backend::Raster);
    ASSERT_TRUE(showOnScreen(view));
    // The step's drawing, then the repaint it asks for, each wait for the event loop.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    clock.advance(16);
    settle();
    PaintWatch watch(view.surface());
    const auto stepAndShow = [&] {
        clock.advance(16);
        settle();
        return QGuiApplication::primaryScreen()
            ->grabWindow(view.winId(), 0, 0, 320, 180)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto expected = [&] {
        QImage frame(320, 180, QImage::Format_RGB32);
        game2d::drawRaster(
            frame, [&](game2d::Canvas& canvas) { game.renderTree(canvas); }, Qt::black);
        return frame;
    };

    square.at = QPointF(20, 10);
    EXPECT_EQ(stepAndShow(), expected()) << "the square moved";
    EXPECT_GT(watch.paints, 0);
    EXPECT_FALSE(watch.painted.isEmpty());
    const QRect around = watch.painted.boundingRect();
    EXPECT_LE(around.width() * around.height(), 320 * 180 / 4) << "only around the square's two places";

    watch.clear();
    EXPECT_EQ(stepAndShow(), expected()) << "nothing moved";
    EXPECT_EQ(watch.paints, 0);
}

/// Painting handed to the toolkit's pool lands in the image, runs on a thread of that pool (the calling
/// one waits) and, asked for from such a thread, runs there at once: with the pool kept to one thread,
/// as the program keeps it, waiting for a second one would never end.
TEST(ToolkitThreadPaint, paintsOnAToolkitPoolThreadAndInPlaceFromOne) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QImage outer(8, 8, QImage::Format_ARGB32_Premultiplied);
    QImage inner(4, 4, QImage::Format_ARGB32_Premultiplied);
    QThread* outerThread = nullptr;
    QThread* innerThread = nullptr;
    game2d::paintOnToolkitThread(outer, [&](QPainter& p) {
        outerThread = QThread::currentThread();
        p.fillRect(outer.rect(), Qt::red);
        game2d::paintOnToolkitThread(inner, [&](QPainter& q) {
            innerThread = QThread::currentThread();
            q.fillRect(inner.rect(), Qt::blue);
        });
    });
    pool->setMaxThreadCount(threads);
    EXPECT_NE(outerThread, QThread::currentThread());
    EXPECT_TRUE(pool->contains(outerThread));
    EXPECT_EQ(innerThread, outerThread);
    EXPECT_EQ(outer.pixel(7, 7), qRgb(255, 0, 0));
    EXPECT_EQ(inner.pixel(0, 0), qRgb(0, 0, 255));
}

// A frame of tall upright sprites, drawn on the toolkit's one thread as the program draws: its bands are
// painted beside that thread, and the painter there must never hand a fill to the toolkit's pool, whose
// one thread waits for the bands (the frame would never end).
TEST(ToolkitThreadPaint, tallSpritesBlittedInBandsBesideTheToolkitsOneThreadFinish) {
    QImage cell(32, 32, QImage::Format_ARGB32_Premultiplied);
    cell.fill(QColor(200, 120, 40, 200));
    game2d::SpriteBatch batch(cell);
    for (int i = 0; i < 12; ++i)
        batch.add(QRectF(0, 0, 32, 32),
                  game2d::SpriteTransform::make(20.0, 0, {0, 0}, {i % 2 * 200.0, i * 300.0}));
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // Tall enough that a band of a few dozen would hold more rows than the painter keeps to itself.
    QImage frame(640, 4000, QImage::Format_RGB32);
    auto drawn = std::async(std::launch::async, [&] {
        game2d::drawRaster(
            frame, [&](game2d::Canvas& c) { c.drawBatch(batch); }, Qt::black);
    });
    if (drawn.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the frame never finished";
        std::_Exit(1);  // the drawing threads wait for each other for ever
    }
    pool->setMaxThreadCount(threads);
    EXPECT_NE(frame.pixel(300, 3400), qRgb(0, 0, 0));
}

}  // namespace
