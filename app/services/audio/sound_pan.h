#pragma once

#include <QPointF>
#include <QRectF>

namespace game_audio {

/// The stereo pan of a world position within the visible world rectangle: -0.7 at its left edge,
/// 0 at its centre, 0.7 at its right edge and beyond; 0 for a rectangle without width.
double panXForRect(QPointF position, const QRectF& rect);

}  // namespace game_audio
