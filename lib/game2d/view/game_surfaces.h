#pragma once

#include <QImage>
#include <QOpenGLWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "game2d/canvas.h"
#include "game2d/kept_frame.h"

namespace game2d {

class Game;
class GlBatchDrawer;

/// Told when a surface begins (true) and ends (false) painting a frame.
using PaintObserver = std::function<void(bool begin)>;

/// Draws a game on OpenGL with the batch backend.
class GlGameSurface : public QOpenGLWidget {
public:
    GlGameSurface(Game& game, QWidget* parent);
    ~GlGameSurface() override;
    void setPaintObserver(PaintObserver observer) { observer_ = std::move(observer); }

protected:
    void paintGL() override;

private:
    Game& game_;
    std::unique_ptr<GlBatchDrawer> drawer_;
    PaintObserver observer_;
};

/// Where a step repaints, for the toolkit: `changed` itself while it holds at most kMaxRepaintRects
/// rectangles, else the cells of a grid that it touches, joined along each row of cells: cells kRepaintCell
/// pixels wide, or twice, four times... as wide as it takes for at most kMaxRepaintRects rectangles to hold
/// them. The toolkit intersects and moves the repaint region for every widget above the frame, at a cost
/// that grows with its rectangles: a busy view's hundreds of small changes cost more there than the pixels
/// more that whole cells copy. Never less than `changed`.
QRegion coarseRepaintRegion(const QRegion& changed);
inline constexpr int kMaxRepaintRects = 96;
inline constexpr int kRepaintCell = 32;

/// Draws a game with QPainter into an opaque frame image, then copies it onto the widget: on an
/// image of its own, washes over the whole view are table look-ups rather than blends, and the last of
/// them is applied while copying where the widget paints into an image of the window. Each frame
/// starts black, so that still layers kept from an earlier frame can be copied back onto it.
///
/// The frame is brought up to date only after the game stepped or the size changed: a repaint asked for
/// by the widgets above it (a HUD control's hover) copies the kept frame. A step draws the frame again
/// only where what the game draws changed (see KeptFrame) and repaints only there, so that a view at rest
/// draws, washes and copies nothing and does not repaint the widgets above it. While the widget is on
/// screen, a step draws ahead of the paint.
class RasterGameSurface : public QWidget {
public:
    RasterGameSurface(Game& game, QWidget* parent);
    void setPaintObserver(PaintObserver observer) { observer_ = std::move(observer); }
    /// The game moved on: the new frame is drawn when the event loop comes back where the widget is on
    /// screen, else at the next paint.
    void step();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// Draws the stepped frame and asks to repaint where it changed.
    void drawStep();
    /// The frame's size in device pixels for the widget's size now.
    QSize framePixels() const;
    /// Brings the frame up to date; returns where it changed, in the widget's coordinates.
    QRegion drawFrame();
    /// Copies the frame onto what `painter` paints into, applying the frame's pending wash on the way;
    /// false where that is no image of the window at whole pixels (the frame is then washed itself).
    bool copyWashedOnto(QPainter& painter, const QRegion& region);

    Game& game_;
    PaintObserver observer_;
    KeptFrame frame_;
    bool stepped_ = true;
    /// A step's drawing waits for the event loop.
    bool drawQueued_ = false;
};

}  // namespace game2d
