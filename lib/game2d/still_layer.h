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
///
/// A frame drawn only in a part (Canvas::limitTo) copies that part back; where nothing is kept yet but the
/// view held still since the last frame, the layer is first painted whole into the kept pixels, so that the
/// next parts are copies. On a recording canvas the layer is one operation keyed by what it shows.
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
        /// Whether pixels kept under `kept` show this key's pixels (the clip aside, which it lies inside).
        bool within(const Key& kept) const;
    };

    /// Draws on a canvas limited to parts of the frame (see Canvas::limitTo).
    void drawInParts(Canvas& canvas, std::uint64_t version, const std::function<void(Canvas&)>& draw);
    /// Paints the layer whole, under the clip of `key`, into the kept pixels of a frame of `background`.
    void paintKept(const Key& key, QRgb background, const std::function<void(Canvas&)>& draw);

    std::optional<Key> key_;        // what the kept pixels show
    std::optional<Key> lastDrawn_;  // what the last whole frame drew
    QImage kept_;                   // at the frame's size, the pixels under key_'s clip
    int paintCount_ = 0;
};

}  // namespace game2d
