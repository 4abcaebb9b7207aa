#pragma once

#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLVertexArrayObject>
#include <memory>
#include <unordered_map>

#include "game2d/canvas.h"

namespace game2d {

/// Sprite batches on OpenGL: one vertex buffer per batch, refreshed only when the batch changed,
/// per-vertex tint, and one draw call per batch in normal or additive blending.
/// Must be created, used and destroyed with the same OpenGL context current.
class GlBatchDrawer final : public BatchDrawer {
public:
    GlBatchDrawer();
    ~GlBatchDrawer() override;

    void drawBatch(QPainter& painter, const SpriteBatch& batch, BlendMode mode, double opacity,
                   const std::optional<QRect>& deviceClip) override;
    bool fillDeviceRect(QPainter& painter, const QRect& rect, const QColor& color, BlendMode mode,
                        const std::optional<QRect>& deviceClip) override;

    /// Drops GPU copies not used for a while; call once per frame.
    void endFrame();
    /// Number of draw calls issued since the last endFrame (for tests and benchmarks).
    int drawCalls() const { return drawCalls_; }
    int lastFrameDrawCalls() const { return lastFrameDrawCalls_; }

private:
    struct Geometry;
    struct Texture;
    bool ensureProgram();
    Geometry& geometryFor(const SpriteBatch& batch);
    QOpenGLTexture* textureFor(const QImage& image);
    /// Viewport, clip and blending for a draw on a device of this size.
    void prepare(const QSize& device, BlendMode mode, const std::optional<QRect>& deviceClip);
    void setBlend(BlendMode mode);
    void setClip(const std::optional<QRect>& deviceClip, int deviceHeight);

    std::unique_ptr<QOpenGLShaderProgram> program_;
    std::unique_ptr<QOpenGLShaderProgram> fillProgram_;
    std::unique_ptr<QOpenGLVertexArrayObject> vao_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Geometry>> geometry_;
    std::unordered_map<qint64, std::unique_ptr<Texture>> textures_;
    std::uint64_t frame_ = 0;
    int drawCalls_ = 0;
    int lastFrameDrawCalls_ = 0;
    bool programFailed_ = false;
};

}  // namespace game2d
