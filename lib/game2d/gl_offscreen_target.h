#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <functional>
#include <memory>

#include "game2d/canvas.h"
#include "game2d/gl_batch_drawer.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace game2d {

/// An OpenGL framebuffer off screen, for drawing a game without a window (tests, benchmarks)
/// with the same backend as the game view's OpenGL widget.
class GlOffscreenTarget {
public:
    /// Null when OpenGL is not available on this display.
    static std::unique_ptr<GlOffscreenTarget> create(QSize size);
    ~GlOffscreenTarget();

    /// Clears to `background`, draws through `draw` and waits for the GPU to finish.
    void draw(const std::function<void(Canvas&)>& draw, QColor background = Qt::transparent);
    /// The framebuffer's pixels (premultiplied ARGB).
    QImage grab();
    GlBatchDrawer& batchDrawer() { return *drawer_; }

private:
    GlOffscreenTarget() = default;

    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
    std::unique_ptr<GlBatchDrawer> drawer_;
    QSize size_;
};

/// Draws with the raster backend into `target`, cleared to `background` first. The drawing runs on a
/// thread of the toolkit's pool while the calling thread waits (see paintOnToolkitThread): whatever the
/// drawing touches must not be changed by other threads meanwhile.
void drawRaster(QImage& target, const std::function<void(Canvas&)>& draw, QColor background = Qt::transparent);
/// The same, leaving a colour wash over the frame that nothing drew after unapplied: it is returned, for
/// the caller to apply while copying the frame out (see Canvas::leaveFinalWash, copyWashed).
std::optional<Canvas::FinalWash> drawRasterLeavingWash(QImage& target, const std::function<void(Canvas&)>& draw,
                                                       QColor background);
/// The same on an opaque frame, drawn again only inside `parts` (see Canvas::limitTo) while its other
/// pixels stay; the wash left pending covers the parts.
std::optional<Canvas::FinalWash> drawRasterPartsLeavingWash(QImage& target, const std::function<void(Canvas&)>& draw,
                                                            QColor background, const QRegion& parts);

}  // namespace game2d
