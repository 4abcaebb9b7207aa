#pragma once

#include <QImage>
#include <QRegion>

namespace game2d {

/// Where two frames of the same size and 32-bit format differ, as square tiles of `tile` pixels (those
/// side by side in a band joined into one rectangle). The whole frame when their sizes or formats differ.
QRegion changedRegion(const QImage& before, const QImage& after, int tile);

}  // namespace game2d
