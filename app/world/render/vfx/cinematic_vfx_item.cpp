/*
 * Derives a sprite's current look from its stored fields alone, changing nothing: progress drives
 * fades and size, while raw age drives flicker and jitter.
 */
#include "world/render/vfx/cinematic_vfx_item.h"

#include <algorithm>
#include <cmath>

namespace vfx {

double CinematicVfxItem::progress() const {
    if (life <= 0) return 1;
    return std::clamp(age / life, 0.0, 1.0);
}

double CinematicVfxItem::currentAlpha() const {
    const double p = progress();
    double a = alpha;
    // With fadeIn 0.2, progress 0.1 halves the opacity; overlapping fades multiply.
    if (fadeIn > 0 && p < fadeIn) a *= p / fadeIn;
    if (fadeOut > 0 && p > 1 - fadeOut) a *= std::clamp((1 - p) / fadeOut, 0.0, 1.0);
    if (flicker > 0) {
        const double t = age * flickerSpeed;
        // The weights sum to 1, so w stays within 0.16..1 and full flicker never blanks the
        // sprite.
        const double w =
            std::clamp(0.58 + 0.25 * std::sin(t + phase) + 0.17 * std::sin(2.37 * t + 0.61 * phase), 0.0, 1.0);
        a *= 1 - flicker + w * flicker;
    }
    return std::clamp(a, 0.0, 1.0);
}

double CinematicVfxItem::size() const {
    const double p = progress();
    // Progress 0.25 gives about 0.156, a slow start.
    const double s = p * p * (3 - 2 * p);
    return startSize + (endSize - startSize) * s;
}

double CinematicVfxItem::jitterX() const { return jitterPx != 0 ? std::sin(age * 83 + phase) * jitterPx : 0; }

double CinematicVfxItem::jitterY() const { return jitterPx != 0 ? std::cos(age * 71 + phase) * jitterPx : 0; }

}  // namespace vfx
