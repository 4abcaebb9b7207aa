#pragma once

#include <QImage>
#include <QOpenGLWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "game2d/canvas.h"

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
/// The frame is drawn again only after the game stepped (`markStepped`) or the size changed: a repaint
/// asked for by the widgets above it (a HUD control's hover) copies the kept frame.
class RasterGameSurface : public QWidget {
public:
    RasterGameSurface(Game& game, QWidget* parent);
    void setPaintObserver(PaintObserver observer) { observer_ = std::move(observer); }
    /// The game moved on: the next paint draws a new frame.
    void markStepped() { stepped_ = true; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// Copies the frame onto what `painter` paints into, applying the frame's pending wash on the way;
    /// false where that is no image of the window at whole pixels (the frame is then washed itself).
    bool copyWashedOnto(QPainter& painter, const QRegion& region);

    Game& game_;
    PaintObserver observer_;
    QImage frame_;
    /// The colour wash of the frame's last drawing, not yet in its pixels (see drawRasterLeavingWash).
    std::optional<Canvas::FinalWash> finalWash_;
    bool stepped_ = true;
};

}  // namespace game2d
