/*
 * Draws sprite batches and multiplied rectangles with raw OpenGL calls in the middle of a
 * QPainter's work. Each draw brackets its calls with beginNativePainting() and
 * endNativePainting(), makes sure the shaders exist, sets viewport, clip and blending, and then
 * issues one draw call. Vertex buffers and textures are cached between frames and stamped with the
 * current frame number, which endFrame() advances and uses to drop those long unused. Colours are
 * premultiplied by alpha throughout, and the blend functions rely on that.
 */
#include "game2d/gl_batch_drawer.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QPaintDevice>
#include <vector>

#include "base/log.h"
#include "game2d/sprite_batch.h"

namespace game2d {

namespace {

// Counted against frame_, which also advances at the end of the frame of last use: an entry goes
// at the end of the 120th frame in a row that does not use it.
constexpr std::uint64_t kKeepUnusedFrames = 120;

// Positions pass through uMatrix into device pixels with y pointing down, then into clip space
// with y pointing up: in a viewport 200 wide and 100 high, pixel (50, 0) becomes (-0.5, 1). The
// tint arrives unpremultiplied and is multiplied by its alpha here, with the opacity already in
// that alpha.
const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aTint;
uniform mat3 uMatrix;
uniform vec2 uViewport;
uniform float uOpacity;
varying vec2 vUv;
varying vec4 vTint;
void main() {
    vec3 p = uMatrix * vec3(aPos, 1.0);
    gl_Position = vec4(p.x / uViewport.x * 2.0 - 1.0, 1.0 - p.y / uViewport.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    float a = aTint.a * uOpacity;
    vTint = vec4(aTint.rgb * a, a);
}
)";

const char* kFragmentShader = R"(
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vTint;
void main() {
    vec4 c = texture2D(uTexture, vUv) * vTint;
    // Transparent texels (the empty corners of a diamond tile) leave the target untouched.
    if (c.a == 0.0 && c.r + c.g + c.b == 0.0) discard;
    gl_FragColor = c;
}
)";

// Takes device pixels directly, with no matrix, so the painter's transform has no effect on a
// fill.
const char* kFillVertexShader = R"(
attribute vec2 aPos;
uniform vec2 uViewport;
void main() {
    gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

const char* kFillFragmentShader = R"(
uniform vec4 uColor;
void main() {
    gl_FragColor = uColor;
}
)";

// Uploaded to the GPU byte for byte. drawBatch() describes this layout through offsetof and
// sizeof, so a changed field type or count must be matched in the attribute calls there.
struct Vertex {
    float x, y, u, v;
    unsigned char r, g, b, a;
};

}  // namespace

struct GlBatchDrawer::Geometry {
    QOpenGLBuffer buffer{QOpenGLBuffer::VertexBuffer};
    // The highest possible value stands for "never filled", so that the first comparison with a
    // batch's version leads to an upload.
    std::uint64_t version = ~std::uint64_t(0);
    int vertexCount = 0;
    std::uint64_t lastUsed = 0;
    /// Every sprite is drawn at its packed size, unturned: texels map one to one onto pixels.
    bool unscaled = true;
};

struct GlBatchDrawer::Texture {
    std::unique_ptr<QOpenGLTexture> texture;
    std::uint64_t lastUsed = 0;
};

// Both are defined here, where Geometry and Texture are complete types, because the unique_ptrs
// that own them need that to destroy them.
GlBatchDrawer::GlBatchDrawer() = default;
GlBatchDrawer::~GlBatchDrawer() = default;

// Builds both programs on first use and keeps them only if both link, so a non-null program_ means
// that fillProgram_ and vao_ are set too. A failure is remembered: it is logged once, and later
// draws skip their GL work instead of compiling again.
bool GlBatchDrawer::ensureProgram() {
    if (program_) return true;
    if (programFailed_) return false;
    auto program = std::make_unique<QOpenGLShaderProgram>();
    auto fill = std::make_unique<QOpenGLShaderProgram>();
    const bool ok = program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) &&
                    program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader) &&
                    program->link() &&
                    fill->addShaderFromSourceCode(QOpenGLShader::Vertex, kFillVertexShader) &&
                    fill->addShaderFromSourceCode(QOpenGLShader::Fragment, kFillFragmentShader) && fill->link();
    if (!ok) {
        programFailed_ = true;
        base::logLine(QStringLiteral("game2d"), QStringLiteral("sprite batch shader failed: ") + program->log() + fill->log());
        return false;
    }
    program_ = std::move(program);
    fillProgram_ = std::move(fill);
    vao_ = std::make_unique<QOpenGLVertexArrayObject>();
    vao_->create();
    return true;
}

// Returns the batch's vertex buffer, kept by batch id and rebuilt only when the batch's version
// differs from the uploaded one. A change to a batch that leaves its version alone would therefore
// not show.
GlBatchDrawer::Geometry& GlBatchDrawer::geometryFor(const SpriteBatch& batch) {
    auto& slot = geometry_[batch.id()];
    if (!slot) {
        slot = std::make_unique<Geometry>();
        slot->buffer.create();
        slot->buffer.setUsagePattern(QOpenGLBuffer::DynamicDraw);
    }
    Geometry& g = *slot;
    g.lastUsed = frame_;
    if (g.version == batch.version()) return g;
    const QImage& image = batch.image();
    const float iw = float(image.width()), ih = float(image.height());
    std::vector<Vertex> vertices;
    vertices.reserve(batch.size() * 6);
    g.unscaled = true;
    for (const BatchSprite& s : batch.sprites()) {
        const QRgb c = s.tint.rgba();
        const auto r = static_cast<unsigned char>(qRed(c)), gr = static_cast<unsigned char>(qGreen(c)),
                   b = static_cast<unsigned char>(qBlue(c)), a = static_cast<unsigned char>(qAlpha(c));
        const double w = s.source.width(), h = s.source.height();
        float u0 = float(s.source.left()) / iw, u1 = float(s.source.right()) / iw;
        const float v0 = float(s.source.top()) / ih, v1 = float(s.source.bottom()) / ih;
        // Swapping only the texture coordinates mirrors the picture inside the same four corners,
        // so the sprite keeps its place.
        if (s.flipX) std::swap(u0, u1);
        const SpriteTransform& t = s.transform;
        if (t.scos != 1 || t.ssin != 0) g.unscaled = false;
        auto corner = [&](double x, double y, float u, float v) {
            // Rotation and scale come first, then the translation: with scos 0, ssin 1, tx 10 and
            // ty 20, the corner (8, 0) lands on (10, 28).
            return Vertex{float(t.scos * x - t.ssin * y + t.tx), float(t.ssin * x + t.scos * y + t.ty), u, v, r, gr, b, a};
        };
        const Vertex tl = corner(0, 0, u0, v0), tr = corner(w, 0, u1, v0), br = corner(w, h, u1, v1),
                     bl = corner(0, h, u0, v1);
        // Two triangles that share the diagonal from top left to bottom right; this is why six
        // vertices per sprite were reserved.
        vertices.insert(vertices.end(), {tl, tr, br, tl, br, bl});
    }
    g.buffer.bind();
    g.buffer.allocate(vertices.data(), int(vertices.size() * sizeof(Vertex)));
    g.buffer.release();
    g.vertexCount = int(vertices.size());
    g.version = batch.version();
    return g;
}

// The cache key of a QImage changes when its pixels are modified, so an edited image gets a new
// texture here and the old one ages out in endFrame().
QOpenGLTexture* GlBatchDrawer::textureFor(const QImage& image) {
    auto& slot = textures_[image.cacheKey()];
    if (!slot) {
        slot = std::make_unique<Texture>();
        // Premultiplied texels, so that the blend functions below are the premultiplied ones.
        slot->texture = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
        slot->texture->setFormat(QOpenGLTexture::RGBA8_UNorm);
        slot->texture->setSize(image.width(), image.height());
        slot->texture->setMipLevels(1);
        slot->texture->allocateStorage(QOpenGLTexture::RGBA, QOpenGLTexture::UInt8);
        // Four bytes per pixel leave no padding at the end of a row, so the pixels can be uploaded
        // as one block.
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        slot->texture->setData(QOpenGLTexture::RGBA, QOpenGLTexture::UInt8, rgba.constBits());
        slot->texture->setMinMagFilters(QOpenGLTexture::Linear, QOpenGLTexture::Linear);
        slot->texture->setWrapMode(QOpenGLTexture::ClampToEdge);
    }
    slot->lastUsed = frame_;
    return slot->texture.get();
}

// The source colour is already multiplied by its alpha. Multiply therefore gives s * d + d * (1 -
// a): a source of 0.25 with alpha 0.5 over 0.8 gives 0.2 + 0.4 = 0.6. DestinationOut ignores the
// source colour and only fades the target by the source alpha. Modes without a case of their own
// are drawn as source-over.
void GlBatchDrawer::setBlend(BlendMode mode) {
    auto* f = QOpenGLContext::currentContext()->extraFunctions();
    f->glEnable(GL_BLEND);
    f->glBlendEquation(GL_FUNC_ADD);
    switch (mode) {
    case BlendMode::Additive: f->glBlendFunc(GL_ONE, GL_ONE); break;
    case BlendMode::Multiply: f->glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::DestinationOut: f->glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA); break;
    default: f->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}

void GlBatchDrawer::setClip(const std::optional<QRect>& deviceClip, int deviceHeight) {
    auto* f = QOpenGLContext::currentContext()->extraFunctions();
    // The painter may have left depth or stencil tests on for its own clipping, and they would cut
    // into these draws.
    f->glDisable(GL_DEPTH_TEST);
    f->glDisable(GL_STENCIL_TEST);
    if (!deviceClip) {
        f->glDisable(GL_SCISSOR_TEST);
        return;
    }
    f->glEnable(GL_SCISSOR_TEST);
    const QRect& c = *deviceClip;
    // The scissor box is measured from the bottom edge: on a device 600 high, a clip at y 100 with
    // height 50 starts at 450. Negative sizes are a GL error, so they become 0, which lets nothing
    // through.
    f->glScissor(c.x(), deviceHeight - c.y() - c.height(), std::max(0, c.width()), std::max(0, c.height()));
}

void GlBatchDrawer::prepare(const QSize& device, BlendMode mode, const std::optional<QRect>& deviceClip) {
    QOpenGLContext::currentContext()->extraFunctions()->glViewport(0, 0, device.width(), device.height());
    setClip(deviceClip, device.height());
    setBlend(mode);
}

// Draws the whole batch in one call under the painter's transform, with `opacity` multiplied by
// the painter's own. The painter's clip is not read, so the caller has to pass it as `deviceClip`.
// If the shaders are unavailable nothing is drawn, yet native painting is still ended.
void GlBatchDrawer::drawBatch(QPainter& painter, const SpriteBatch& batch, BlendMode mode, double opacity,
                              const std::optional<QRect>& deviceClip) {
    QPaintDevice* device = painter.device();
    if (!device) return;
    const QTransform m = painter.transform();
    const double baseOpacity = painter.opacity();
    painter.beginNativePainting();
    if (ensureProgram()) {
        auto* f = QOpenGLContext::currentContext()->extraFunctions();
        const int w = device->width(), h = device->height();
        prepare(QSize(w, h), mode, deviceClip);
        Geometry& g = geometryFor(batch);
        QOpenGLTexture* texture = textureFor(batch.image());
        vao_->bind();
        program_->bind();
        const float matrix[9] = {float(m.m11()), float(m.m12()), float(m.m13()), float(m.m21()), float(m.m22()),
                                 float(m.m23()), float(m.m31()), float(m.m32()), float(m.m33())};
        // QTransform multiplies row vectors and keeps its translation in m31 and m32. The shader
        // multiplies column vectors, so the matrix is transposed to bring the translation into the
        // last column.
        program_->setUniformValue("uMatrix", QMatrix3x3(matrix).transposed());
        program_->setUniformValue("uViewport", QVector2D(float(w), float(h)));
        program_->setUniformValue("uOpacity", float(opacity * baseOpacity));
        program_->setUniformValue("uTexture", 0);
        f->glActiveTexture(GL_TEXTURE0);
        texture->bind();
        // One texel per pixel (a translation of unscaled sprites): sampling the nearest texel is
        // what the raster backend does too, and far cheaper than filtering on software GL.
        const bool oneToOne = g.unscaled && m.type() <= QTransform::TxTranslate;
        // Set on each draw because batches with the same image share one texture, and the previous
        // draw may have chosen the other filter.
        texture->setMinMagFilters(oneToOne ? QOpenGLTexture::Nearest : QOpenGLTexture::Linear,
                                  oneToOne ? QOpenGLTexture::Nearest : QOpenGLTexture::Linear);
        g.buffer.bind();
        const int pos = program_->attributeLocation("aPos"), uv = program_->attributeLocation("aUv"),
                  tint = program_->attributeLocation("aTint");
        program_->enableAttributeArray(pos);
        program_->enableAttributeArray(uv);
        program_->enableAttributeArray(tint);
        // The attribute offsets refer to the buffer bound at this moment, so g.buffer must be
        // bound before these calls.
        program_->setAttributeBuffer(pos, GL_FLOAT, offsetof(Vertex, x), 2, sizeof(Vertex));
        program_->setAttributeBuffer(uv, GL_FLOAT, offsetof(Vertex, u), 2, sizeof(Vertex));
        // GL_TRUE scales the bytes to the range 0 to 1, so a tint channel of 255 reaches the
        // shader as 1.0.
        f->glVertexAttribPointer(GLuint(tint), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                 reinterpret_cast<const void*>(offsetof(Vertex, r)));
        f->glDrawArrays(GL_TRIANGLES, 0, g.vertexCount);
        ++drawCalls_;
        program_->disableAttributeArray(pos);
        program_->disableAttributeArray(uv);
        program_->disableAttributeArray(tint);
        g.buffer.release();
        texture->release();
        program_->release();
        vao_->release();
    }
    painter.endNativePainting();
}

// Fills a rectangle given in device pixels, for Multiply only. False means that nothing was drawn,
// because of another mode, a missing device or failed shaders, so the caller can fill it some
// other way.
bool GlBatchDrawer::fillDeviceRect(QPainter& painter, const QRect& rect, const QColor& color, BlendMode mode,
                                   const std::optional<QRect>& deviceClip) {
    if (mode != BlendMode::Multiply) return false;
    QPaintDevice* device = painter.device();
    if (!device) return false;
    const double alpha = color.alphaF() * painter.opacity();
    painter.beginNativePainting();
    if (ensureProgram()) {
        auto* f = QOpenGLContext::currentContext()->extraFunctions();
        const int w = device->width(), h = device->height();
        prepare(QSize(w, h), mode, deviceClip);
        fillProgram_->bind();
        fillProgram_->setUniformValue("uViewport", QVector2D(float(w), float(h)));
        fillProgram_->setUniformValue("uColor", QVector4D(float(color.redF() * alpha), float(color.greenF() * alpha),
                                                          float(color.blueF() * alpha), float(alpha)));
        // The far edges are left + width and top + height because QRect::right() and bottom() name
        // the last pixel inside: left 10 with width 5 must reach 15, not 14.
        const float x0 = float(rect.left()), y0 = float(rect.top()), x1 = float(rect.left() + rect.width()),
                    y1 = float(rect.top() + rect.height());
        const float quad[12] = {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1};
        const int pos = fillProgram_->attributeLocation("aPos");
        // With no buffer bound, the attribute pointer is read as an address in memory; otherwise
        // it would count as an offset into the buffer. `quad` has to live until the draw call.
        f->glBindBuffer(GL_ARRAY_BUFFER, 0);
        fillProgram_->enableAttributeArray(pos);
        fillProgram_->setAttributeArray(pos, GL_FLOAT, quad, 2);
        f->glDrawArrays(GL_TRIANGLES, 0, 6);
        ++drawCalls_;
        fillProgram_->disableAttributeArray(pos);
        fillProgram_->release();
    }
    painter.endNativePainting();
    // Both programs are set together, so testing program_ also tells whether the fill shader was
    // there to draw.
    return program_ != nullptr;
}

// Call once per frame after its last draw. Dropping an entry destroys its GL objects, so the
// context should be current.
void GlBatchDrawer::endFrame() {
    ++frame_;
    lastFrameDrawCalls_ = drawCalls_;
    drawCalls_ = 0;
    std::erase_if(geometry_, [this](const auto& e) { return frame_ - e.second->lastUsed > kKeepUnusedFrames; });
    std::erase_if(textures_, [this](const auto& e) { return frame_ - e.second->lastUsed > kKeepUnusedFrames; });
}

}  // namespace game2d
