#include "game2d/gl_offscreen_target.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLPaintDevice>
#include <QPainter>
#include <algorithm>

#include "game2d/toolkit_thread_paint.h"

namespace game2d {

std::unique_ptr<GlOffscreenTarget> GlOffscreenTarget::create(QSize size) {
    std::unique_ptr<GlOffscreenTarget> t(new GlOffscreenTarget);
    t->size_ = size;
    t->context_ = std::make_unique<QOpenGLContext>();
    if (!t->context_->create()) return nullptr;
    t->surface_ = std::make_unique<QOffscreenSurface>();
    t->surface_->setFormat(t->context_->format());
    t->surface_->create();
    if (!t->surface_->isValid() || !t->context_->makeCurrent(t->surface_.get())) return nullptr;
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    t->fbo_ = std::make_unique<QOpenGLFramebufferObject>(size, format);
    if (!t->fbo_->isValid()) return nullptr;
    t->drawer_ = std::make_unique<GlBatchDrawer>();
    return t;
}

GlOffscreenTarget::~GlOffscreenTarget() {
    if (context_ && surface_ && context_->makeCurrent(surface_.get())) {
        drawer_.reset();
        fbo_.reset();
        context_->doneCurrent();
    }
}

void GlOffscreenTarget::draw(const std::function<void(Canvas&)>& draw, QColor background) {
    context_->makeCurrent(surface_.get());
    fbo_->bind();
    auto* f = context_->functions();
    f->glViewport(0, 0, size_.width(), size_.height());
    f->glClearColor(float(background.redF() * background.alphaF()), float(background.greenF() * background.alphaF()),
                    float(background.blueF() * background.alphaF()), float(background.alphaF()));
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    {
        QOpenGLPaintDevice device(size_);
        QPainter painter(&device);
        Canvas canvas(painter, drawer_.get());
        draw(canvas);
    }
    f->glFinish();
    drawer_->endFrame();
    // Released, so that other OpenGL users on this thread (and the next draw) switch contexts for real.
    context_->doneCurrent();
}

QImage GlOffscreenTarget::grab() {
    context_->makeCurrent(surface_.get());
    return fbo_->toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

namespace {

std::optional<Canvas::FinalWash> drawRasterFrame(QImage& target, const std::function<void(Canvas&)>& draw,
                                                 QColor background, bool leaveFinalWash) {
    // An opaque frame is filled by the canvas when something first draws, and only around a copy that
    // covers part of it; other targets by a plain fill here (the painter would hand a full-frame fill to
    // the toolkit's threads and wait for them).
    const bool opaque = target.format() == QImage::Format_RGB32;
    if (!opaque) target.fill(background);
    std::optional<Canvas::FinalWash> wash;
    paintOnToolkitThread(target, [&](QPainter& painter) {
        Canvas canvas(painter);
        if (opaque) canvas.deferBackground(background);
        if (leaveFinalWash) canvas.leaveFinalWash();
        draw(canvas);
        wash = canvas.takeFinalWash();
    });
    return wash;
}

}  // namespace

void drawRaster(QImage& target, const std::function<void(Canvas&)>& draw, QColor background) {
    drawRasterFrame(target, draw, background, false);
}

std::optional<Canvas::FinalWash> drawRasterLeavingWash(QImage& target, const std::function<void(Canvas&)>& draw,
                                                       QColor background) {
    return drawRasterFrame(target, draw, background, true);
}

namespace {
/// Rows of the tallest part drawn in place.
constexpr int kShortPart = 64;
}  // namespace

std::optional<Canvas::FinalWash> drawRasterPartsLeavingWash(QImage& target, const std::function<void(Canvas&)>& draw,
                                                            QColor background, const QRegion& parts) {
    Q_ASSERT(target.format() == QImage::Format_RGB32);
    std::optional<Canvas::FinalWash> wash;
    const auto paint = [&](QPainter& painter) {
        Canvas canvas(painter);
        canvas.limitTo(parts);
        canvas.deferBackground(background);
        canvas.leaveFinalWash();
        draw(canvas);
        wash = canvas.takeFinalWash();
    };
    // The painter hands a fill to the toolkit's threads only where it spans many rows: parts that are all
    // short are drawn in place, sparing the hand-over to a thread and back.
    const bool allShort =
        std::all_of(parts.begin(), parts.end(), [](const QRect& r) { return r.height() <= kShortPart; });
    if (!allShort) {
        paintOnToolkitThread(target, paint);
        return wash;
    }
    QPainter painter(&target);
    paint(painter);
    return wash;
}

}  // namespace game2d
