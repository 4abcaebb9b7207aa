#pragma once

#include <QPointF>

namespace game {

/// The direction 0..15 of a screen velocity; a velocity below 0.02 px/s keeps `previous`.
int dir16FromVelocity(QPointF screenVelocity, int previous);
/// The direction in which an actor at `fromCm` faces `toCm` (world centimetres); the same point keeps `previous`.
int faceDir16Toward(QPointF fromCm, QPointF toCm, int previous);

}  // namespace game
