#include "game2d/canvas.h"

#include <QRegion>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "game2d/channel_tables.h"
#include "game2d/draw_record.h"
#include "game2d/image_blit.h"
#include "game2d/palette_image.h"
#include "game2d/sprite_batch.h"
#include "game2d/sprite_raster.h"

namespace game2d {

QPainter::CompositionMode compositionModeFor(BlendMode mode) {
    switch (mode) {
    case BlendMode::Normal: return QPainter::CompositionMode_SourceOver;
    case BlendMode::Additive: return QPainter::CompositionMode_Plus;
    case BlendMode::Multiply: return QPainter::CompositionMode_Multiply;
    case BlendMode::SoftLight: return QPainter::CompositionMode_SoftLight;
    case BlendMode::DestinationOut: return QPainter::CompositionMode_DestinationOut;
    }
    return QPainter::CompositionMode_SourceOver;
}

struct Canvas::Layer {
    QImage image;
    std::unique_ptr<QPainter> painter;
    QRect deviceRect;
    std::optional<QRect> savedClip;
};

Canvas::Canvas(QPainter& painter, BatchDrawer* gpu)
    : root_(painter), gpu_(gpu), recorder_(dynamic_cast<DrawRecorder*>(painter.device())) {
    root_.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

Canvas::~Canvas() {
    while (!layers_.empty()) restoreLayer();
    settle();
}

QPainter& Canvas::current() const {
    return layers_.empty() ? root_ : *layers_.back()->painter;
}

QPainter& Canvas::painter() {
    settle();
    heldClip_.reset();  // whoever has the painter may change its clip
    return current();
}

void Canvas::settle(const QRegion& covered) {
    if (!held_.isEmpty()) held_.drawOn(*static_cast<QImage*>(root_.device()));
    fillAndWash(covered);
}

void Canvas::fillAndWash(const QRegion& covered) {
    if (background_) fillBackground(covered);
    if (!pendingWash_) return;
    const FinalWash wash = *std::exchange(pendingWash_, std::nullopt);
    auto& frame = *static_cast<QImage*>(root_.device());
    if (!part_) {
        applyWash(frame, wash);
        return;
    }
    // Only the parts drawn take it: the pixels between them have theirs already.
    for (const QRect& rect : framePartRegion().intersected(wash.device)) applyWash(frame, {rect, wash.tables});
}

void Canvas::settleBeforeHolding() {
    if (background_ && !part_) {
        // Filled with what is held after it, in the same bands when they are many.
        const QRgb colour = *std::exchange(background_, std::nullopt);
        const QImage& frame = *static_cast<const QImage*>(root_.device());
        held_.addRows(frame.rect(), qint64(frame.width()) * frame.height(),
                      [colour](const QImage& target, int top, int bottom) {
                          auto* bits = const_cast<uchar*>(target.constBits());
                          for (int y = top; y <= bottom; ++y)
                              std::fill_n(reinterpret_cast<QRgb*>(bits + y * target.bytesPerLine()), target.width(),
                                          colour);
                      });
    }
    fillAndWash();
}

const QPainter& Canvas::painterState() const {
    return current();
}

void Canvas::deferBackground(QColor colour) {
    Q_ASSERT(drawsOnOpaqueRaster());
    if (!drawsOnOpaqueRaster()) return;
    background_ = colour.rgba() | 0xff000000u;
    frameBackground_ = background_;
}

void Canvas::limitTo(const QRegion& parts) {
    root_.setClipRegion(parts);
    heldClip_.reset();
    part_ = parts;
    clip_ = parts.boundingRect();
}

QRegion Canvas::framePartRegion() const {
    const QPaintDevice* device = root_.device();
    const QRect whole = device ? QRect(0, 0, device->width(), device->height()) : QRect();
    return part_ ? part_->intersected(whole) : QRegion(whole);
}

QRect Canvas::framePart() const {
    return framePartRegion().boundingRect();
}

void Canvas::fillBackground(const QRegion& covered) {
    const QRgb colour = *background_;
    background_.reset();
    QImage& image = *static_cast<QImage*>(root_.device());
    // Plain row fills: the painter would hand a full-frame fill to the toolkit's threads and wait.
    const auto fill = [&](const QRect& rect) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)) + rect.left(), rect.width(), colour);
    };
    if (covered.isEmpty() && !part_) {
        fill(image.rect());
        return;
    }
    for (const QRect& rect : framePartRegion().subtracted(covered)) fill(rect);
}

void Canvas::save() {
    // Every component saves around its drawing, and the painter's own save copies its whole state (pens,
    // brushes, fonts, clip). What components change through the canvas is kept here instead; the
    // painter saves its state only once a clip is set.
    const QPainter& p = current();
    saved_.push_back(Saved{p.transform(), p.opacity(), p.compositionMode(), p.renderHints(), clip_,
                           layers_.size(), false});
}

void Canvas::restore() {
    if (saved_.empty()) return;
    const Saved s = saved_.back();
    saved_.pop_back();
    clip_ = s.clip;
    if (s.layers != layers_.size()) return;  // saved on a layer closed since, whose painter is gone
    QPainter& p = current();
    if (s.painterSaved) {
        p.restore();
        heldClip_.reset();
    }
    if (p.transform() != s.transform) p.setTransform(s.transform);
    if (p.opacity() != s.opacity) p.setOpacity(s.opacity);
    if (p.compositionMode() != s.mode) p.setCompositionMode(s.mode);
    if (p.renderHints() != s.hints) {
        p.setRenderHints(p.renderHints(), false);
        p.setRenderHints(s.hints, true);
    }
}

void Canvas::rotate(double radians) {
    current().rotate(radians * 180.0 / M_PI);
}

void Canvas::clipRect(const QRectF& rect) {
    QPainter& p = current();
    if (!saved_.empty() && !saved_.back().painterSaved && saved_.back().layers == layers_.size()) {
        // The clip before this one comes back with the painter's state at restore.
        p.save();
        saved_.back().painterSaved = true;
    }
    p.setClipRect(rect, Qt::IntersectClip);
    heldClip_.reset();
    QRect device = p.transform().mapRect(rect).toAlignedRect();
    if (!layers_.empty()) device.translate(layers_.back()->deviceRect.topLeft());
    clip_ = clip_ ? clip_->intersected(device) : device;
}

std::optional<QRect> Canvas::deviceClip() const { return clip_; }

void Canvas::drawBatch(const SpriteBatch& batch, BlendMode mode, double opacity) {
    if (batch.isEmpty() || batch.image().isNull() || opacity <= 0) return;
    if (isGpu()) {
        gpu_->drawBatch(root_, batch, mode, opacity, clip_);
        return;
    }
    if (recorder_) {
        recordBatch(batch, mode, opacity);
        return;
    }
    // A large batch of plain sprites is held back with the images around it, to be drawn in the same bands.
    if (mode == BlendMode::Normal && holdingState() && !drawsFasterIntoImage(root_, batch, mode)) {
        settleBeforeHolding();
        if (holdBatchInBands(root_, batch, opacity, held_)) return;
    }
    drawBatchRaster(painter(), batch, mode, opacity);
}

namespace {

/// Blends an unscaled image straight into the pixels of the painter's image, as the painter's own blit
/// would, without the painter's work around each image. False, having drawn nothing, where it does not
/// apply (another device, format or composition, a source off whole pixels, a clip of several rectangles
/// or off whole pixels).
bool blitIntoImage(QPainter& p, const QImage& image, const QRectF& source, const QRectF& target, double opacity) {
    if (!canBlitImages()) return false;
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_Indexed8)
        return false;
    if (!p.device() || p.device()->devType() != QInternal::Image) return false;
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
    auto& frame = *static_cast<QImage*>(p.device());
    if (frame.format() != QImage::Format_RGB32 && frame.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QRect sourceRect = source.toRect();
    if (QRectF(sourceRect) != source || !image.rect().contains(sourceRect)) return false;
    const QTransform toDevice = p.deviceTransform();
    if (toDevice.type() > QTransform::TxTranslate) return false;
    QRect clip = frame.rect();
    if (p.hasClipping()) {
        // Only a clip of one rectangle on whole pixels is the painter's clip exactly.
        const QRegion region = toDevice.map(p.clipRegion());
        if (region.rectCount() > 1) return false;
        if (toDevice.mapRect(p.clipBoundingRect()) != QRectF(region.boundingRect())) return false;
        clip = clip.intersected(region.boundingRect());
    }
    const std::shared_ptr<const RowSpans> spans = keptRowSpans(image, sourceRect);
    const std::shared_ptr<const PaletteColours> palette = keptPaletteColours(image);
    blitImageOver(frame, blitOrigin(toDevice.map(target.topLeft())), image, sourceRect, clip,
                  blitOpacity(std::min(1.0, p.opacity() * opacity)), spans.get(), palette.get());
    return true;
}

}  // namespace

void Canvas::recordBatch(const SpriteBatch& batch, BlendMode mode, double opacity) {
    const QPainter& p = root_;
    std::uint64_t key = hashMix(hashReal(hashMix(0x6261, std::uint64_t(batch.image().cacheKey())), opacity),
                                std::uint64_t(mode));
    for (const BatchSprite& s : batch.sprites()) {
        std::uint64_t sprite = hashRect(hashMix(key, quint64(s.tint.rgba64())), s.source);
        sprite = hashReal(hashReal(sprite, s.transform.scos), s.transform.ssin);
        sprite = hashMix(hashReal(hashReal(sprite, s.transform.tx), s.transform.ty), std::uint64_t(s.flipX));
        const QTransform placement = s.placement();
        recorder_->add(p, sprite, placement.mapRect(QRectF(QPointF(0, 0), s.source.size())),
                       (placement * p.deviceTransform()).type() > QTransform::TxTranslate);
    }
}

void Canvas::drawImage(const QImage& image, const QRectF& source, const QRectF& target, double opacity,
                       BlendMode mode) {
    if (opacity <= 0) return;
    if (recorder_) {
        const std::uint64_t key =
            hashMix(hashReal(hashMix(0x696d, std::uint64_t(image.cacheKey())), opacity), std::uint64_t(mode));
        const bool resampled =
            root_.deviceTransform().type() > QTransform::TxTranslate || source.size() != target.size();
        recorder_->add(root_, hashRect(hashRect(key, source), target), target, resampled);
        return;
    }
    if (const QPaintDevice* device = current().device(); device && !isGpu()) {
        // An image wholly outside the device (or the part of the frame drawn) draws nothing: skipped before
        // its pixels are touched. A pixel of margin for filtered edges.
        const QRectF onDevice = current().deviceTransform().mapRect(target).adjusted(-1, -1, 1, 1);
        if (layers_.empty() ? !framePartRegion().intersects(onDevice.toAlignedRect())
                            : !onDevice.intersects(QRectF(0, 0, device->width(), device->height())))
            return;
    }
    if (image.format() == QImage::Format_Indexed8 && !isGpu()) {
        // Unscaled, its indices are blended through its palette: no full-colour copy of it is made or kept.
        if (mode == BlendMode::Normal && blitFromPalette(image, source, target, opacity)) return;
        // A one-pixel border of the page is kept, so that filtering at the edges reads what it would
        // read on the page itself.
        const QRect rect = source.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(image.rect());
        const QImage expanded = cachedPaletteRect(image, rect);
        if (!expanded.isNull()) {
            drawImage(expanded, source.translated(-rect.topLeft()), target, opacity, mode);
            return;
        }
    }
    if (holdImage(image, source, target, opacity, mode)) return;
    QPainter& p = painter();
    // Unscaled, unturned images need no filtering (the raster engine skips it there as well).
    const bool oneToOne = p.transform().type() <= QTransform::TxTranslate && source.size() == target.size();
    // Unscaled, straight into the frame's pixels: the painter's own pixels without its work around each image.
    if (oneToOne && mode == BlendMode::Normal && !isGpu() && blitIntoImage(p, image, source, target, opacity)) return;
    const double old = p.opacity();
    p.setOpacity(old * opacity);
    p.setCompositionMode(compositionModeFor(mode));
    if (oneToOne) p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, image, source);
    if (oneToOne) p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setOpacity(old);
}

std::optional<std::pair<PainterSetting, QRect>> Canvas::holdingState() const {
    if (!drawsOnOpaqueRaster()) return std::nullopt;
    const QPainter& p = root_;
    const QTransform toDevice = p.deviceTransform();
    // A turned image drawn clipped to a band of rows lands on a few other pixels than drawn whole.
    if (toDevice.type() > QTransform::TxScale) return std::nullopt;
    if (!heldClip_) heldClip_ = exactDeviceClip();
    if (!*heldClip_) return std::nullopt;
    return std::pair{PainterSetting{toDevice, p.opacity(), p.compositionMode(), p.renderHints()}, **heldClip_};
}

std::optional<QRect> Canvas::exactDeviceClip() const {
    const QPainter& p = root_;
    QRect clip = static_cast<const QImage*>(p.device())->rect();
    if (!p.hasClipping()) return clip;
    // Only a clip of one rectangle on whole pixels is the painter's clip exactly.
    const QTransform toDevice = p.deviceTransform();
    const QRegion region = toDevice.map(p.clipRegion());
    if (region.rectCount() > 1) return std::nullopt;
    if (toDevice.mapRect(p.clipBoundingRect()) != QRectF(region.boundingRect())) return std::nullopt;
    return clip.intersected(region.boundingRect());
}

bool Canvas::blitFromPalette(const QImage& image, const QRectF& source, const QRectF& target, double opacity) {
    const QRect sourceRect = source.toRect();
    if (!canBlitImages() || source.size() != target.size() || QRectF(sourceRect) != source ||
        !image.rect().contains(sourceRect))
        return false;
    if (std::optional<std::pair<PainterSetting, QRect>> state = holdingState()) {
        const auto& [setting, clip] = *state;
        if (setting.toDevice.type() > QTransform::TxTranslate) return false;
        settleBeforeHolding();
        held_.addBlit(image, sourceRect, blitOrigin(setting.toDevice.map(target.topLeft())), clip,
                      blitOpacity(std::min(1.0, setting.opacity * opacity)), keptRowSpans(image, sourceRect),
                      keptPaletteColours(image));
        return true;
    }
    return blitIntoImage(painter(), image, source, target, opacity);
}

bool Canvas::holdImage(const QImage& image, const QRectF& source, const QRectF& target, double opacity,
                       BlendMode mode) {
    std::optional<std::pair<PainterSetting, QRect>> state = holdingState();
    if (!state) return false;
    settleBeforeHolding();
    auto& [setting, clip] = *state;
    const QTransform& toDevice = setting.toDevice;
    // Unscaled, unturned images need no filtering (the raster engine skips it there as well).
    const bool oneToOne = toDevice.type() <= QTransform::TxTranslate && source.size() == target.size();
    const QRect sourceRect = source.toRect();
    if (oneToOne && mode == BlendMode::Normal && canBlitImages() &&
        image.format() == QImage::Format_ARGB32_Premultiplied && QRectF(sourceRect) == source &&
        image.rect().contains(sourceRect)) {
        // Blended straight into the frame's pixels, as the painter's own blit would.
        held_.addBlit(image, sourceRect, blitOrigin(toDevice.map(target.topLeft())), clip,
                      blitOpacity(std::min(1.0, setting.opacity * opacity)), keptRowSpans(image, sourceRect));
        return true;
    }
    setting.opacity = std::clamp(setting.opacity * opacity, 0.0, 1.0);
    setting.mode = compositionModeFor(mode);
    if (oneToOne) setting.hints &= ~QPainter::SmoothPixmapTransform;
    // A pixel of margin for filtered edges.
    const QRect bounds = toDevice.mapRect(target).toAlignedRect().adjusted(-1, -1, 1, 1);
    held_.addPainting(setting, clip, bounds, [image, source, target](QPainter& p) { p.drawImage(target, image, source); });
    return true;
}

void Canvas::paintWithin(const QRectF& bounds, std::function<void(QPainter&)> paint) {
    std::optional<std::pair<PainterSetting, QRect>> state = holdingState();
    if (!state) {
        paint(painter());
        return;
    }
    settleBeforeHolding();
    const QRect device = state->first.toDevice.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
    held_.addPainting(state->first, state->second, device, std::move(paint));
}

void Canvas::fillRect(const QRectF& rect, const QBrush& brush, BlendMode mode) {
    // OpenGL paint engines lack the separable blend modes; the GPU backend fills them itself.
    const bool advanced = mode == BlendMode::Multiply || mode == BlendMode::SoftLight;
    if (isGpu() && advanced && brush.style() == Qt::SolidPattern) {
        const QRect device = root_.transform().mapRect(rect).toAlignedRect();
        if (gpu_->fillDeviceRect(root_, device, brush.color(), mode, clip_)) return;
    }
    QPainter& p = painter();
    p.setCompositionMode(compositionModeFor(mode));
    p.fillRect(rect, brush);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Canvas::washColours(const QRectF& rect, const std::vector<Wash>& washes) {
    if (washes.empty() || (recorder_ && recordWash(rect, washes)) || washByTable(rect, washes)) return;
    for (const Wash& wash : washes) fillRect(rect, wash.colour, wash.mode);
}

namespace {

/// What a run of washes makes of each value of each channel of an opaque pixel, learnt by painting
/// them over a strip of all 256 values with the painter itself; the last few runs are kept. Where each
/// wash is a multiply (a scale) or a faint curve (few steps), the tables also keep the washes in that
/// form, which is computed faster than looked up.
const ChannelTables& tablesFor(const std::vector<Canvas::Wash>& washes) {
    struct Entry {
        std::vector<Canvas::Wash> washes;
        ChannelTables tables;
    };
    // The tints ease towards their targets a little each frame; a few entries are enough. One frame is drawn
    // at a time (on the drawing thread, the UI thread waiting), so no lock.
    static std::vector<Entry> recent;
    for (const Entry& e : recent)
        if (e.washes == washes) return e.tables;
    // Row 0 takes every wash in turn; row 1 + i wash i alone.
    const int rows = 1 + int(washes.size());
    QImage strip(256, rows, QImage::Format_RGB32);
    for (int y = 0; y < rows; ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int v = 0; v < 256; ++v) line[v] = qRgb(v, v, v);
    }
    {
        QPainter p(&strip);
        for (std::size_t i = 0; i < washes.size(); ++i) {
            p.setCompositionMode(compositionModeFor(washes[i].mode));
            p.fillRect(QRect(0, 0, 256, 1), washes[i].colour);
            p.fillRect(QRect(0, 1 + int(i), 256, 1), washes[i].colour);
        }
    }
    const auto tablesOfRow = [&strip](int y) {
        ChannelTables tables;
        const auto* line = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
        for (int v = 0; v < 256; ++v) {
            tables.red[std::size_t(v)] = std::uint8_t(qRed(line[v]));
            tables.green[std::size_t(v)] = std::uint8_t(qGreen(line[v]));
            tables.blue[std::size_t(v)] = std::uint8_t(qBlue(line[v]));
        }
        return tables;
    };
    Entry entry{washes, tablesOfRow(0)};
    std::vector<ChannelWash> computed;
    for (int i = 1; i < rows; ++i) {
        std::optional<ChannelWash> wash = computedWashOf(tablesOfRow(i));
        if (!wash) break;
        computed.push_back(std::move(*wash));
    }
    if (computed.size() == washes.size() && areWashes(entry.tables, computed))
        entry.tables.washes = std::move(computed);
    if (recent.size() >= 4) recent.erase(recent.begin());
    recent.push_back(std::move(entry));
    return recent.back().tables;
}

}  // namespace

bool Canvas::drawsOnOpaqueRaster() const {
    if (!layers_.empty() || isGpu()) return false;
    const QPaintDevice* device = root_.device();
    return device && device->devType() == QInternal::Image &&
           static_cast<const QImage*>(device)->format() == QImage::Format_RGB32;
}

QImage* Canvas::opaqueRasterTarget() {
    if (!drawsOnOpaqueRaster()) return nullptr;
    settle();
    return static_cast<QImage*>(root_.device());
}

QImage* Canvas::coverWithCopy(const QRegion& covered) {
    if (!drawsOnOpaqueRaster()) return nullptr;
    settle(covered);
    return static_cast<QImage*>(root_.device());
}

void applyWash(QImage& frame, const Canvas::FinalWash& wash) {
    if (wash.device.isEmpty()) return;
    mapChannels(reinterpret_cast<QRgb*>(frame.scanLine(wash.device.top())) + wash.device.left(), wash.device.width(),
                wash.tables, wash.device.height(), frame.bytesPerLine() / qsizetype(sizeof(QRgb)));
}

void copyWashed(const QImage& from, const QRect& rect, QImage& to, QPoint at, const Canvas::FinalWash& wash) {
    const QRect washed = wash.device.intersected(rect);
    const auto source = [&](int y) { return reinterpret_cast<const QRgb*>(from.constScanLine(y)); };
    // Where column x of row y of `from` lands in `to`.
    const auto target = [&](int y) {
        return reinterpret_cast<QRgb*>(to.scanLine(at.y() + y - rect.top())) + (at.x() - rect.left());
    };
    const auto copy = [&](int y, int left, int right) {
        if (right >= left)
            std::memcpy(target(y) + left, source(y) + left, std::size_t(right - left + 1) * sizeof(QRgb));
    };
    // What lies outside the wash is copied plainly; what lies inside is washed as it is copied, in one
    // pass over those pixels.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        if (washed.isEmpty() || y < washed.top() || y > washed.bottom()) {
            copy(y, rect.left(), rect.right());
            continue;
        }
        copy(y, rect.left(), washed.left() - 1);
        copy(y, washed.right() + 1, rect.right());
    }
    if (washed.isEmpty()) return;
    mapChannels(source(washed.top()) + washed.left(), from.bytesPerLine() / qsizetype(sizeof(QRgb)),
                target(washed.top()) + washed.left(), to.bytesPerLine() / qsizetype(sizeof(QRgb)),
                washed.width(), washed.height(), wash.tables);
}

bool Canvas::recordWash(const QRectF& rect, const std::vector<Wash>& washes) {
    // Where the frame would be washed by a table, what it does is the table: washes that ease by less than
    // a step of any channel draw alike.
    const QPainter& p = root_;
    if (p.deviceTransform().type() > QTransform::TxScale) return false;
    for (const Wash& wash : washes)
        if (wash.mode == BlendMode::DestinationOut) return false;
    if (p.hasClipping() && p.clipRegion().rectCount() > 1) return false;
    const ChannelTables& tables = tablesFor(washes);
    std::uint64_t key = 0x7761736800ull;
    for (const auto* channel : {&tables.red, &tables.green, &tables.blue})
        for (std::size_t i = 0; i < channel->size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, channel->data() + i, sizeof word);
            key = hashMix(key, word);
        }
    recorder_->add(p, hashRect(key, rect), rect);
    return true;
}

bool Canvas::washByTable(const QRectF& rect, const std::vector<Wash>& washes) {
    QImage* image = opaqueRasterTarget();
    if (!image) return false;
    QPainter& p = root_;
    // Only a view that keeps rectangles upright maps the rectangle onto whole rows of pixels.
    const QTransform toDevice = p.deviceTransform();
    if (toDevice.type() > QTransform::TxScale) return false;
    for (const Wash& wash : washes)
        if (wash.mode == BlendMode::DestinationOut) return false;
    QRect device = toDevice.mapRect(rect).toAlignedRect().intersected(image->rect());
    if (p.hasClipping()) {
        // Only a rectangle clips to a rectangle; the parts of a frame drawn in parts are washed one by one.
        if (p.clipRegion().rectCount() > 1 && !part_) return false;
        device = device.intersected(toDevice.mapRect(p.clipBoundingRect()).toAlignedRect());
    }
    if (device.isEmpty()) return true;
    const ChannelTables& tables = tablesFor(washes);
    if (leaveFinalWash_) {  // a wash pending before was applied above, with the target
        pendingWash_ = FinalWash{device, tables};
        return true;
    }
    for (const QRect& r : part_ ? framePartRegion().intersected(device) : QRegion(device))
        mapChannels(reinterpret_cast<QRgb*>(image->scanLine(r.top())) + r.left(), r.width(), tables, r.height(),
                    image->bytesPerLine() / qsizetype(sizeof(QRgb)));
    return true;
}

void Canvas::saveLayer(const QRectF& bounds) {
    QPainter& outer = painter();
    QRect device = outer.transform().mapRect(bounds).toAlignedRect();
    if (recorder_) {
        // Recorded in place: what the layer holds and its edges decide what it gives.
        recorder_->beginGroup(device.intersected(clip_.value_or(device)));
        ++recordedLayers_;
        return;
    }
    if (!layers_.empty()) device.translate(layers_.back()->deviceRect.topLeft());
    const QRect deviceBounds(QPoint(0, 0), root_.device() ? QSize(root_.device()->width(), root_.device()->height())
                                                          : device.size());
    device = device.intersected(deviceBounds);
    if (clip_) device = device.intersected(*clip_);
    auto layer = std::make_unique<Layer>();
    layer->deviceRect = device;
    layer->savedClip = clip_;
    layer->image = QImage(device.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    layer->image.fill(Qt::transparent);
    layer->painter = std::make_unique<QPainter>(&layer->image);
    layer->painter->setRenderHints(outer.renderHints());
    QTransform t = outer.transform();
    if (!layers_.empty()) t *= QTransform::fromTranslate(layers_.back()->deviceRect.x(), layers_.back()->deviceRect.y());
    layer->painter->setTransform(t * QTransform::fromTranslate(-device.x(), -device.y()));
    layer->painter->setOpacity(outer.opacity());
    layers_.push_back(std::move(layer));
}

void Canvas::restoreLayer() {
    if (recordedLayers_ > 0) {
        --recordedLayers_;
        recorder_->endGroup();
        return;
    }
    if (layers_.empty()) return;
    std::unique_ptr<Layer> layer = std::move(layers_.back());
    layers_.pop_back();
    layer->painter->end();
    clip_ = layer->savedClip;
    QPainter& target = painter();
    target.save();
    QTransform toTarget;
    if (!layers_.empty()) toTarget = QTransform::fromTranslate(-layers_.back()->deviceRect.x(), -layers_.back()->deviceRect.y());
    target.setTransform(toTarget);
    target.setOpacity(1.0);
    target.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!layer->deviceRect.isEmpty()) target.drawImage(layer->deviceRect.topLeft(), layer->image);
    target.restore();
}

void drawBatchRaster(QPainter& painter, const SpriteBatch& batch, BlendMode mode, double opacity) {
    // Added light (particles, glows) is drawn straight into the image: the painter has no fast path for it.
    // Plain sprites stay with the painter, whose blits of upright sprites are faster than sampling, except
    // a large batch of turned ones.
    if (drawsFasterIntoImage(painter, batch, mode) && drawBatchIntoImage(painter, batch, mode, opacity)) return;
    if (mode == BlendMode::Normal && blitBatchInBands(painter, batch, opacity)) return;
    const QTransform base = painter.transform();
    const double baseOpacity = painter.opacity();
    painter.setCompositionMode(compositionModeFor(mode));
    for (const BatchSprite& s : batch.sprites()) {
        const double alpha = s.tint.alphaF() * opacity * baseOpacity;
        if (alpha <= 0) continue;
        const QTransform t = s.placement() * base;
        const bool additiveFade = mode == BlendMode::Additive && alpha < 1;
        if (!additiveFade && (s.tint.rgb() & 0xffffffu) == 0xffffffu) {
            painter.setTransform(t);
            painter.setOpacity(alpha);
            painter.drawImage(QRectF(0, 0, s.source.width(), s.source.height()), batch.image(), s.source);
            continue;
        }
        // A sprite that needs an image of its own gets it at the size it is drawn, not larger: a
        // particle cell drawn a quarter of its size is tinted over a sixteenth of the pixels.
        const double deviceScale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
        const int reduction = SpriteBatch::reductionFor(s.source.size(), deviceScale);
        // QPainter's plus with opacity fades the saturated sum; the source must be faded before adding.
        // Alpha is kept in 32 steps so that a fading particle needs a new image every few frames only.
        const double faded = additiveFade ? std::round(alpha * 32) / 32 : 1.0;
        const QImage source = batch.tintedSource(s, faded, reduction);
        painter.setTransform(QTransform::fromScale(s.source.width() / source.width(), s.source.height() / source.height()) * t);
        painter.setOpacity(additiveFade ? 1.0 : alpha);
        painter.drawImage(QPointF(0, 0), source);
    }
    painter.setTransform(base);
    painter.setOpacity(baseOpacity);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace game2d
