#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <optional>

namespace game2d {

class Canvas;

/// The bottom of an opaque raster frame kept as pixels: a part of the scene that does not move (the
/// ground) is kept once two frames in a row drew it alike, and while the view onto it, the frame's size,
/// the clip and the part's own `version` stay the same, the kept pixels are copied back instead of
/// drawing it again.
///
/// The layer must be the first thing drawn inside its clip, on a frame that starts the same each time
/// (filled with one colour): a copy replaces every pixel under the clip. Elsewhere (OpenGL, an open
/// offscreen layer, a translucent target, a clip that is not one rectangle) it simply draws.
class StillLayer {
public:
    /// Draws `draw` on `canvas`, or copies back what it drew last time when nothing it depends on moved.
    void draw(Canvas& canvas, std::uint64_t version, const std::function<void(Canvas&)>& draw);
    /// Forgets the kept pixels: the next draw paints again.
    void invalidate();
    /// How often the layer was painted (rather than copied back) since it was made.
    int paintCount() const { return paintCount_; }

private:
    struct Key {
        QSize deviceSize;
        QTransform toDevice;
        QRect clip;
        double opacity = 1;
        std::uint64_t version = 0;
        bool operator==(const Key&) const = default;
    };

    std::optional<Key> key_;        // what the kept pixels show
    std::optional<Key> lastDrawn_;  // what the last frame drew
    QImage kept_;
    int paintCount_ = 0;
};

}  // namespace game2d
