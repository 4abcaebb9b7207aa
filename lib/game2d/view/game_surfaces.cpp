#include "game2d/view/game_surfaces.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <utility>

#include "game2d/canvas.h"
#include "game2d/game.h"
#include "game2d/gl_batch_drawer.h"
#include "game2d/gl_offscreen_target.h"

namespace game2d {

GlGameSurface::GlGameSurface(Game& game, QWidget* parent) : QOpenGLWidget(parent), game_(game) {}

GlGameSurface::~GlGameSurface() {
    // GPU objects must go while their context is current.
    makeCurrent();
    drawer_.reset();
    doneCurrent();
}

void GlGameSurface::paintGL() {
    if (observer_) observer_(true);
    if (!drawer_) drawer_ = std::make_unique<GlBatchDrawer>();
    auto* f = context()->functions();
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT);
    QPainter painter(this);
    Canvas canvas(painter, drawer_.get());
    game_.renderTree(canvas);
    painter.end();
    drawer_->endFrame();
    if (observer_) observer_(false);
}

RasterGameSurface::RasterGameSurface(Game& game, QWidget* parent) : QWidget(parent), game_(game) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RasterGameSurface::paintEvent(QPaintEvent*) {
    const double dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1));
    if (frame_.size() != pixels || frame_.devicePixelRatio() != dpr) {
        frame_ = QImage(pixels, QImage::Format_RGB32);
        frame_.setDevicePixelRatio(dpr);
        stepped_ = true;
    }
    const bool drawn = std::exchange(stepped_, false);
    if (drawn) {
        if (observer_) observer_(true);
        drawRaster(
            frame_, [this](Canvas& canvas) { game_.renderTree(canvas); }, Qt::black);
    }
    {
        // An opaque copy at whole pixels (the painter's plain blit), of what the paint asked for.
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), frame_);
    }
    if (drawn && observer_) observer_(false);
}

}  // namespace game2d
