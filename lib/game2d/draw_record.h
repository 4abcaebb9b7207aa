#pragma once

#include <QImage>
#include <QPaintDevice>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace game2d {

/// One drawing operation of a frame: the device pixels it may touch and a key of everything that decides
/// what it draws there (its kind, geometry, source pixels and the painter's state).
struct DrawnOp {
    std::uint64_t key = 0;
    QRect bounds;
    /// Its pixels along a row are worked out step by step from the first one it draws in that row (a
    /// gradient, a transformed image), so that a clip starting further right may shift them by a unit:
    /// a part drawn again must start left of it.
    bool rowStepped = false;
    bool operator==(const DrawnOp&) const = default;
};

/// The operations of one frame, in drawing order.
using DrawRecord = std::vector<DrawnOp>;

/// Where a frame drawn from `after` may differ from one drawn from `before` on the same background: the
/// bounds of the operations of either that have no counterpart in the other. Operations are paired by key
/// and the largest set of pairs in the same order in both is kept, so that a pixel outside the region is
/// drawn by the same operations in the same order in both frames.
QRegion changedBetween(const DrawRecord& before, const DrawRecord& after);

/// Up to `most` rectangles that together cover `region`, merged where that adds the least area; also
/// merged while that adds no more than `freeArea` pixels.
std::vector<QRect> coveringRects(const QRegion& region, int most, qint64 freeArea = 0);
/// `part` widened to the left until it starts left of every row-stepped operation of `record` it meets, so
/// that drawing inside it gives the pixels of the whole frame.
QRect widenedForRows(QRect part, const DrawRecord& record);

/// A paint device that draws nothing but records what a frame would draw on an image like `like` (its
/// size, resolution and pixel ratio): each operation of a painter on it, and those added by the canvas
/// itself (a sprite, a kept layer), become a DrawnOp with the device pixels it may touch.
class DrawRecorder : public QPaintDevice {
public:
    explicit DrawRecorder(const QImage& like);
    ~DrawRecorder() override;

    QPaintEngine* paintEngine() const override;
    /// Adds an operation that draws inside `local` (in the painter's coordinates) with `key`; the painter's
    /// transform, opacity, composition, hints and clip join the key.
    void add(const QPainter& painter, std::uint64_t key, const QRectF& local, bool rowStepped = false);
    /// Adds an operation that draws inside the device rectangle `device` (clipped to the open groups only).
    void addDevice(std::uint64_t key, const QRect& device);
    /// Operations between beginGroup and endGroup are drawn together inside `device` (an offscreen layer):
    /// the group's edges are recorded and clip what lies inside.
    void beginGroup(const QRect& device);
    void endGroup();
    /// The operations recorded so far; the recorder starts empty again.
    DrawRecord take();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    void addBounds(std::uint64_t key, const QRectF& device, const QRectF& clip, bool rowStepped);

    QImage like_;
    std::unique_ptr<Engine> engine_;
    std::vector<QRect> groups_;
    DrawRecord ops_;
};

/// Mixes `value` into the running hash `seed`.
std::uint64_t hashMix(std::uint64_t seed, std::uint64_t value);
/// Mixes the bits of a real number into `seed`.
std::uint64_t hashReal(std::uint64_t seed, double value);
/// Mixes a rectangle into `seed`.
std::uint64_t hashRect(std::uint64_t seed, const QRectF& rect);

}  // namespace game2d
