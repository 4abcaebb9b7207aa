#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game2d/blend_mode.h"
#include "game2d/channel_tables.h"
#include "game2d/deferred_draws.h"

namespace game2d {

class DrawRecorder;
class SpriteBatch;

/// Draws sprite batches on the painter's device; the OpenGL backend implements it with one draw call.
class BatchDrawer {
public:
    virtual ~BatchDrawer() = default;
    /// `deviceClip` is the clip in device pixels, when one is set.
    virtual void drawBatch(QPainter& painter, const SpriteBatch& batch, BlendMode mode, double opacity,
                           const std::optional<QRect>& deviceClip) = 0;
    /// Fills a device rectangle with a blend mode that the painter cannot do on this device.
    /// Returns false when the backend cannot either.
    virtual bool fillDeviceRect(QPainter& painter, const QRect& rect, const QColor& color, BlendMode mode,
                                const std::optional<QRect>& deviceClip) = 0;
};

/// What components draw on: a QPainter (raster image or OpenGL device) plus the batch backend,
/// offscreen layers and a tracked rectangular clip.
class Canvas {
public:
    /// `gpu` is null for the raster backend. On a DrawRecorder the canvas records what it would draw.
    explicit Canvas(QPainter& painter, BatchDrawer* gpu = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    /// The painter of the current target (the innermost open layer, else the device), to draw with.
    QPainter& painter();
    /// The same painter for reading its state (transform, clip, opacity): unlike painter(), it leaves a
    /// deferred background unfilled.
    const QPainter& painterState() const;
    bool isGpu() const { return gpu_ != nullptr && layers_.empty(); }
    /// The recorder drawn on, when the canvas only records what it would draw; null otherwise.
    DrawRecorder* recorder() const { return recorder_; }

    /// Draws only inside `parts` (device pixels) of the frame, whose pixels elsewhere stay as they are (a
    /// deferred background is filled and washes are applied only there too). Called at the start, before
    /// anything draws.
    void limitTo(const QRegion& parts);
    /// The device pixels drawing is limited to: the whole device unless limitTo narrowed it.
    QRegion framePartRegion() const;
    /// The rectangle around them.
    QRect framePart() const;
    /// Whether limitTo narrowed the drawing.
    bool drawsInParts() const { return part_.has_value(); }

    /// Saves the painter's transform, opacity, blend mode, hints and clip; restore() brings them back.
    /// Pens, brushes and fonts are not kept: who sets them saves the painter itself.
    void save();
    void restore();
    void translate(QPointF offset) { current().translate(offset); }
    void scale(double sx, double sy) { current().scale(sx, sy); }
    void rotate(double radians);
    /// The painter's transform, set as a whole (composed by the caller).
    void setTransform(const QTransform& transform) { current().setTransform(transform); }
    void setOpacity(double opacity) { current().setOpacity(opacity); }
    /// Intersects the clip with a rectangle in local coordinates.
    void clipRect(const QRectF& rect);

    void drawBatch(const SpriteBatch& batch, BlendMode mode = BlendMode::Normal, double opacity = 1.0);
    /// Draws `source` of `image` into `target` (local coordinates).
    void drawImage(const QImage& image, const QRectF& source, const QRectF& target, double opacity = 1.0,
                   BlendMode mode = BlendMode::Normal);
    /// Paints with the painter inside `bounds` (local). On the opaque raster frame the painting may be held
    /// back and done later, with the images drawn around it, in bands of rows side by side: `paint` draws
    /// nothing outside `bounds`, sets the pen, brush and font it uses, and keeps what it captures by value.
    void paintWithin(const QRectF& bounds, std::function<void(QPainter&)> paint);
    /// Fills a local rectangle with a brush (colour or gradient) in a blend mode.
    void fillRect(const QRectF& rect, const QBrush& brush, BlendMode mode = BlendMode::Normal);

    /// One colour filled over a rectangle in a blend mode, as a step of washColours.
    struct Wash {
        QColor colour;
        BlendMode mode = BlendMode::Normal;
        bool operator==(const Wash&) const = default;
    };
    /// Fills a local rectangle with each wash in turn, as fillRect would. On an opaque raster image
    /// (RGB32) a run of flat colours changes each channel of each pixel by a fixed curve of its own
    /// value, so the washes are worked out once on a strip of all 256 values and the rectangle's
    /// pixels are looked up in that table: a full-screen soft-light fill costs the painter many times
    /// as much. Elsewhere (a layer, a translucent target, OpenGL, a turned view) it fills.
    void washColours(const QRectF& rect, const std::vector<Wash>& washes);

    /// A wash over the opaque raster frame that nothing drew after: its rectangle in device pixels and
    /// what it makes of each channel.
    struct FinalWash {
        QRect device;
        ChannelTables tables;
    };
    /// A wash over the opaque raster frame is not applied at once but left pending: whatever draws or
    /// reads the pixels after it applies it first, and the last one is taken by takeFinalWash, for the
    /// caller to apply while it copies the frame out (one pass over the pixels instead of two).
    void leaveFinalWash() { leaveFinalWash_ = true; }
    /// The wash still pending (see leaveFinalWash); the frame's pixels lack it.
    std::optional<FinalWash> takeFinalWash() { return std::exchange(pendingWash_, std::nullopt); }

    /// The image drawn on when it is the opaque raster frame itself (RGB32, no layer open, not
    /// OpenGL): pixels there may be read and written directly. Null elsewhere.
    QImage* opaqueRasterTarget();
    /// Whether drawing goes to such a frame, without filling a deferred background.
    bool drawsOnOpaqueRaster() const;

    /// The opaque raster frame starts as `colour` everywhere (called at its start, before anything draws;
    /// other targets are filled by their owner). The fill waits until something draws, reads the pixels or
    /// the canvas ends, so that a copy covering the frame (coverWithCopy) leaves only what lies around it to
    /// fill.
    void deferBackground(QColor colour);
    /// The colour the opaque raster frame started as (see deferBackground), if it was given.
    std::optional<QRgb> frameBackground() const { return frameBackground_; }
    /// The opaque raster frame, whose device pixels `covered` the caller is about to replace whole with
    /// a copy: a deferred background is filled only around them. Null where opaqueRasterTarget is.
    QImage* coverWithCopy(const QRegion& covered);

    /// Opens an offscreen layer over `bounds` (local); drawing goes there until restoreLayer,
    /// which composes it onto the target below with normal blending. Holes cut inside the layer
    /// (destination-out) therefore show what was drawn before the layer.
    void saveLayer(const QRectF& bounds);
    void restoreLayer();

private:
    struct Layer;
    std::optional<QRect> deviceClip() const;
    /// The painter of the current target, for changing its state without drawing.
    QPainter& current() const;
    /// Fills a deferred background everywhere but `covered` (device pixels).
    void fillBackground(const QRegion& covered = QRegion());
    /// Brings the frame's pixels up to date before they are drawn on or read: draws what is held back,
    /// fills a deferred background (everywhere but `covered`, which a copy replaces) and applies a pending
    /// wash.
    void settle(const QRegion& covered = QRegion());
    /// Fills a deferred background (everywhere but `covered`) and applies a pending wash.
    void fillAndWash(const QRegion& covered = QRegion());
    /// Holds back filling a deferred background (or fills it, when only parts of the frame are drawn) and
    /// applies a pending wash, before drawing is held back.
    void settleBeforeHolding();
    /// Holds back drawing an image on the opaque raster frame (see DeferredDraws); false where it cannot be.
    bool holdImage(const QImage& image, const QRectF& source, const QRectF& target, double opacity, BlendMode mode);
    /// An 8-bit palette image drawn unscaled in normal blending, blended from its indices (held back when
    /// the frame holds draws); false, having drawn nothing, where that does not apply.
    bool blitFromPalette(const QImage& image, const QRectF& source, const QRectF& target, double opacity);
    /// The painter's setting and clip for drawing held back, when its clip is one rectangle on whole device
    /// pixels (or none) and it draws on the opaque raster frame.
    std::optional<std::pair<PainterSetting, QRect>> holdingState() const;
    /// The painter's clip in device pixels (the frame where it has none), when it is one rectangle on
    /// whole pixels.
    std::optional<QRect> exactDeviceClip() const;
    /// Looks the pixels of `rect` up in the table of `washes`; false when the target cannot be.
    bool washByTable(const QRectF& rect, const std::vector<Wash>& washes);
    /// Records a run of washes as the table that would wash the frame; false where no table would.
    bool recordWash(const QRectF& rect, const std::vector<Wash>& washes);
    /// Records each sprite of a batch as an operation of its own.
    void recordBatch(const SpriteBatch& batch, BlendMode mode, double opacity);

    QPainter& root_;
    BatchDrawer* gpu_;
    DrawRecorder* recorder_;
    std::optional<QRegion> part_;
    int recordedLayers_ = 0;
    std::optional<QRgb> frameBackground_;
    std::vector<std::unique_ptr<Layer>> layers_;
    /// What save() keeps; the painter saves its own state only once a clip is set (painterSaved).
    struct Saved {
        QTransform transform;
        double opacity;
        QPainter::CompositionMode mode;
        QPainter::RenderHints hints;
        std::optional<QRect> clip;
        std::size_t layers;  // the layers open at the save
        bool painterSaved;
    };
    std::vector<Saved> saved_;
    std::optional<QRect> clip_;
    /// The colour of a background not filled yet (see deferBackground).
    std::optional<QRgb> background_;
    bool leaveFinalWash_ = false;
    std::optional<FinalWash> pendingWash_;
    /// Drawing on the opaque raster frame not done yet; whatever draws or reads its pixels otherwise draws it first.
    DeferredDraws held_;
    /// exactDeviceClip as last worked out (working it out costs more than drawing a small image), until
    /// the clip may have changed: the painter's clip does not move with its transform.
    mutable std::optional<std::optional<QRect>> heldClip_;
};

/// Applies `wash` to the opaque frame `frame`, in place.
void applyWash(QImage& frame, const Canvas::FinalWash& wash);
/// Copies `rect` of the opaque frame `from` into the 32-bit image `to` at `at`, applying `wash` on the
/// way to the pixels inside its rectangle.
void copyWashed(const QImage& from, const QRect& rect, QImage& to, QPoint at, const Canvas::FinalWash& wash);

/// Draws a batch on the raster backend: straight into the image where it can (see drawBatchIntoImage),
/// else with QPainter, sprite by sprite (tinted sources cached by the batch).
void drawBatchRaster(QPainter& painter, const SpriteBatch& batch, BlendMode mode, double opacity);

}  // namespace game2d
