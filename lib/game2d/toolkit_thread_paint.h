#pragma once

#include <functional>

class QImage;
class QPainter;

namespace game2d {

/// Paints into `target` on a thread of the toolkit's global pool while the calling thread waits. The
/// raster painter splits every tall fill, blend or transformed image over that pool and waits for the
/// pieces; on a thread of the pool itself it draws them in place. A frame of many such fills (a scene
/// drawn zoomed, full-screen gradients) then costs about half the CPU: no threads are woken and parked
/// per fill. The painting may touch what the calling thread owns (it waits), never what other threads
/// change meanwhile. Runs in place when called from a thread of the pool.
void paintOnToolkitThread(QImage& target, const std::function<void(QPainter&)>& paint);

}  // namespace game2d
