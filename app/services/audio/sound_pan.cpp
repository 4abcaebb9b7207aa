/*
 * Scales the horizontal distance from the rectangle's centre to a pan: with width 100, a point 25
 * right of centre gives 0.5 * 0.7 = 0.35.
 */
#include "services/audio/sound_pan.h"

#include <algorithm>

namespace game_audio {

double panXForRect(QPointF position, const QRectF& rect) {
    const double half = rect.width() / 2;
    if (half <= 0) return 0;
    return std::clamp((position.x() - rect.center().x()) / half, -1.0, 1.0) * 0.7;
}

}  // namespace game_audio
