#pragma once

#include <QImage>
#include <QOpenGLWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "game2d/canvas.h"
#include "game2d/changed_region.h"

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

/// Draws a game with QPainter into an opaque frame image, then copies it onto the widget: on an
/// image of its own, washes over the whole view are table look-ups rather than blends, and the last of
/// them is applied while copying where the widget paints into an image of the window. Each frame
/// starts black, so that still layers kept from an earlier frame can be copied back onto it.
///
/// The frame is drawn again only after the game stepped or the size changed: a repaint asked for by the
/// widgets above it (a HUD control's hover) copies the kept frame. While the widget is on screen, a step
/// draws the new frame ahead of the paint and asks to repaint only where it differs from the one shown,
/// so that a view at rest neither washes and copies again what did not change nor repaints the widgets
/// above it.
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
    /// Draws a new frame; returns where it differs from the last one, in the widget's coordinates.
    QRegion drawFrame();
    /// Copies the frame onto what `painter` paints into, applying the frame's pending wash on the way;
    /// false where that is no image of the window at whole pixels (the frame is then washed itself).
    bool copyWashedOnto(QPainter& painter, const QRegion& region);

    Game& game_;
    PaintObserver observer_;
    QImage frame_;
    /// Frames are compared in squares of this many pixels: small enough that a few moving sprites
    /// repaint little, large enough that the region of a busy frame stays a few rectangles per band.
    static constexpr int kChangeTile = 32;
    /// Where each new frame differs from the one before.
    FrameChanges changes_{kChangeTile};
    /// The colour wash of the frame's last drawing, not yet in its pixels (see drawRasterLeavingWash).
    std::optional<Canvas::FinalWash> finalWash_;
    bool stepped_ = true;
    /// A step's drawing waits for the event loop.
    bool drawQueued_ = false;
};

}  // namespace game2d
