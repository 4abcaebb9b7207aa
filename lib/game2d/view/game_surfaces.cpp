#include "game2d/view/game_surfaces.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

#include "game2d/canvas.h"
#include "game2d/game.h"
#include "game2d/gl_batch_drawer.h"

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
    if (observer_) observer_(true);
    const double dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (frame_.size() != pixels || frame_.devicePixelRatio() != dpr) {
        frame_ = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        frame_.setDevicePixelRatio(dpr);
    }
    // A plain fill: the painter would hand a full-frame fill to its worker threads and wait for them.
    frame_.fill(Qt::black);
    {
        QPainter painter(&frame_);
        Canvas canvas(painter);
        game_.renderTree(canvas);
    }
    {
        // An opaque copy at whole pixels: the painter's plain blit.
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), frame_);
    }
    if (observer_) observer_(false);
}

}  // namespace game2d
