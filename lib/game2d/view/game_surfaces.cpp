#include "game2d/view/game_surfaces.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>
#include <utility>
#include <vector>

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

void RasterGameSurface::step() {
    stepped_ = true;
    // Drawn when the event loop comes back: steps that come faster than that (a stalled loop catching
    // up, a test's clock leaping) are drawn once.
    if (drawQueued_) return;
    drawQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { drawStep(); }, Qt::QueuedConnection);
}

void RasterGameSurface::drawStep() {
    drawQueued_ = false;
    if (!stepped_) return;  // a paint drew it meanwhile
    const QWindow* window = this->window()->windowHandle();
    if (!isVisible() || !window || !window->isExposed()) {
        update();
        return;
    }
    if (observer_) observer_(true);
    const QRegion changed = drawFrame();
    if (observer_) observer_(false);
    if (!changed.isEmpty()) update(changed);
}

QSize RasterGameSurface::framePixels() const {
    return (QSizeF(size()) * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}

namespace {

/// The cells of `cell` pixels that `changed` touches, joined along each row of cells.
QRegion touchedCells(const QRegion& changed, int cell) {
    const QRect bounds = changed.boundingRect();
    const auto cellOf = [cell](int v) { return int(std::floor(double(v) / cell)); };
    const int left = cellOf(bounds.left()), top = cellOf(bounds.top());
    const int columns = cellOf(bounds.right()) - left + 1, rows = cellOf(bounds.bottom()) - top + 1;
    std::vector<bool> touched(std::size_t(columns) * std::size_t(rows), false);
    const auto at = [&](int row, int column) {
        return std::size_t(row) * std::size_t(columns) + std::size_t(column);
    };
    for (const QRect& rect : changed)
        for (int row = cellOf(rect.top()) - top; row <= cellOf(rect.bottom()) - top; ++row)
            for (int column = cellOf(rect.left()) - left; column <= cellOf(rect.right()) - left; ++column)
                touched[at(row, column)] = true;
    QRegion cells;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns;) {
            if (!touched[at(row, column)]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && touched[at(row, column)]) ++column;
            cells += QRect((left + first) * cell, (top + row) * cell, (column - first) * cell, cell);
        }
    return cells;
}

qint64 areaOf(const QRegion& region) {
    qint64 area = 0;
    for (const QRect& rect : region) area += qint64(rect.width()) * rect.height();
    return area;
}

}  // namespace

QRegion coarseRepaintRegion(const QRegion& changed) {
    if (changed.rectCount() <= kMaxRepaintRects) return changed;
    const QRect bounds = changed.boundingRect();
    // Cells twice as wide each round, until few enough rectangles hold them: sparse changes take
    // larger cells than dense ones.
    for (int cell = kRepaintCell;; cell *= 2) {
        QRegion cells = touchedCells(changed, cell);
        if (cells.rectCount() <= kMaxRepaintRects || cell >= std::max(bounds.width(), bounds.height()))
            return cells;
    }
}

QRegion RasterGameSurface::drawFrame() {
    const double dpr = devicePixelRatioF();
    const QRegion changed =
        frame_.update(framePixels(), dpr, [this](Canvas& canvas) { game_.renderTree(canvas); });
    stepped_ = false;
    // Device pixels are the widget's points at a ratio of one; at another every step changes everything.
    if (dpr != 1 && !changed.isEmpty()) return rect();
    // Where most of the frame changed, one rectangle copies and flushes faster than many.
    if (areaOf(changed) * 2 > qint64(width()) * height()) return rect();
    return coarseRepaintRegion(changed) & rect();
}

void RasterGameSurface::paintEvent(QPaintEvent* event) {
    const QImage& frame = frame_.image();
    const bool draw =
        stepped_ || frame.size() != framePixels() || frame.devicePixelRatio() != devicePixelRatioF();
    if (draw) {
        if (observer_) observer_(true);
        // What changed beyond the region painted now is painted next.
        const QRegion rest = drawFrame() - event->region();
        if (!rest.isEmpty()) update(rest);
    }
    {
        QPainter painter(this);
        if (!frame_.wash() || !copyWashedOnto(painter, event->region())) {
            // The frame takes its wash itself, then the painter's plain blit copies it at whole pixels.
            frame_.takeWashIntoPixels();
            painter.drawImage(QPointF(0, 0), frame_.image());
        }
    }
    if (draw && observer_) observer_(false);
}

bool RasterGameSurface::copyWashedOnto(QPainter& painter, const QRegion& region) {
    // Where the widget paints straight into an image of the window (the raster backing store) at whole
    // pixels, the frame is copied there row by row and each row washed where it landed.
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    const QImage& frame = frame_.image();
    if (!device || device->devType() != QInternal::Image || frame.devicePixelRatio() != 1) return false;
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
        const QRect onTarget = rect.intersected(frame.rect()).translated(offset).intersected(target.rect());
        if (onTarget.isEmpty()) continue;
        copyWashed(frame, onTarget.translated(-offset), target, onTarget.topLeft(), *frame_.wash());
    }
    return true;
}

}  // namespace game2d
