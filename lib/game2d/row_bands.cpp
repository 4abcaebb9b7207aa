#include "game2d/row_bands.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>

namespace game2d {

namespace {

/// Rows a band holds at least: thinner bands cost more in setting up than they share.
constexpr int kMinBandRows = 16;
/// Rows a band holds at most. The toolkit's painter hands a fill of 96 rows or more to the toolkit's
/// pool and waits for it; a band painted through it stays below that, since the pool's one thread may
/// be the very thread waiting for the bands.
constexpr int kMaxBandRows = 64;
/// Bands per drawing thread: where the drawing crowds one part of the frame, the threads that finish
/// their first bands early take more.
constexpr int kBandsPerThread = 4;

/// The threads that draw bands beside the painting thread: a pool of their own, so that a frame never
/// waits behind the application's background work or the toolkit's. One per core beside the painting
/// thread's.
QThreadPool& bandPool() {
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;  // lives for the run
        threads->setObjectName(QStringLiteral("virnak-raster-bands"));
        threads->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return threads;
    }();
    return *pool;
}

bool onRowBandThread() {
    return bandPool().contains(QThread::currentThread());
}

}  // namespace

void drawRowBands(int height, const std::function<void(int top, int bottom)>& drawRows) {
    if (height <= 0) return;
    const int threads = bandPool().maxThreadCount() + 1;
    const int bands = std::max(std::min(threads * kBandsPerThread, height / kMinBandRows),
                               (height + kMaxBandRows - 1) / kMaxBandRows);
    if (bands <= 1 || onRowBandThread()) {
        drawRows(0, height - 1);
        return;
    }
    // Bands are taken in turn by this thread and the pool's, each by one thread.
    std::atomic<int> nextBand{0};
    const auto drawBands = [&] {
        for (int i = nextBand++; i < bands; i = nextBand++)
            drawRows(height * i / bands, height * (i + 1) / bands - 1);
    };
    const int helpers = std::min(threads - 1, bands - 1);
    QSemaphore done;
    for (int i = 0; i < helpers; ++i)
        bandPool().start([&] {
            drawBands();
            done.release();
        });
    drawBands();
    done.acquire(helpers);
}

}  // namespace game2d
