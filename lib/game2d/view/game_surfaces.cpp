#include "game2d/view/game_surfaces.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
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

void RasterGameSurface::paintEvent(QPaintEvent* event) {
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
        finalWash_ = drawRasterLeavingWash(
            frame_, [this](Canvas& canvas) { game_.renderTree(canvas); }, Qt::black);
    }
    {
        QPainter painter(this);
        if (!finalWash_ || !copyWashedOnto(painter, event->region())) {
            // The frame takes its wash itself, then the painter's plain blit copies it at whole pixels.
            if (finalWash_) applyWash(frame_, *std::exchange(finalWash_, std::nullopt));
            painter.drawImage(QPointF(0, 0), frame_);
        }
    }
    if (drawn && observer_) observer_(false);
}

bool RasterGameSurface::copyWashedOnto(QPainter& painter, const QRegion& region) {
    // Where the widget paints straight into an image of the window (the raster backing store) at whole
    // pixels, the frame is copied there row by row and each row washed where it landed.
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || frame_.devicePixelRatio() != 1) return false;
    QImage& target = *static_cast<QImage*>(device);
    const QImage::Format format = target.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QTransform toTarget = painter.deviceTransform();
    if (toTarget.type() > QTransform::TxTranslate || toTarget.dx() != std::floor(toTarget.dx()) ||
        toTarget.dy() != std::floor(toTarget.dy()))
        return false;
    const QPoint offset(int(toTarget.dx()), int(toTarget.dy()));
    for (const QRect& rect : region) {
        const QRect onTarget = rect.intersected(frame_.rect()).translated(offset).intersected(target.rect());
        if (onTarget.isEmpty()) continue;
        copyWashed(frame_, onTarget.translated(-offset), target, onTarget.topLeft(), *finalWash_);
    }
    return true;
}

}  // namespace game2d
