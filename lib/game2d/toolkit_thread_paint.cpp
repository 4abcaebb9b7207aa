#include "game2d/toolkit_thread_paint.h"

#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace game2d {

void paintOnToolkitThread(QImage& target, const std::function<void(QPainter&)>& paint) {
    const auto draw = [&] {
        QPainter painter(&target);
        paint(painter);
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        draw();
        return;
    }
    // Started on the pool and waited for with a semaphore: waiting on a future would let the calling
    // thread take the task back and run it itself, where the fills are split again.
    QSemaphore done;
    pool->start([&] {
        draw();
        done.release();
    });
    done.acquire();
}

}  // namespace game2d
