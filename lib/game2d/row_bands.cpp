#include "game2d/row_bands.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

#if defined(__linux__)
#include <pthread.h>
#endif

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

/// The threads that draw bands beside the painting thread, one per core beside it: threads of their
/// own, so that a frame never waits behind the application's background work or the toolkit's. A batch
/// wakes them all at once. Nobody spins waiting, neither they for the next batch nor the calling thread
/// for them: on a machine whose every core draws, a spinning thread takes the time of one that draws (a
/// frame of combat effects drew slower the longer they spun).
class BandTeam {
public:
    BandTeam() : helpers_(std::max(1, QThread::idealThreadCount() - 1)) {
        for (int i = 0; i < helpers_; ++i) std::thread([this] { serve(); }).detach();  // live for the run
    }

    int helpers() const { return helpers_; }
    static bool onBandThread() { return isBandThread; }

    /// Runs `work` on the calling thread and every band thread; returns when all have returned from it.
    /// Returns false, having run nothing, while the team runs another's work (another thread's batch, or
    /// this thread's own from inside its work).
    bool run(const std::function<void()>& work) {
        if (busy_.exchange(true, std::memory_order_acquire)) return false;
        work_ = &work;
        pending_.store(helpers_, std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
        generation_.notify_all();
        work();
        int left = pending_.load(std::memory_order_acquire);
        while (left != 0) {
            pending_.wait(left, std::memory_order_acquire);
            left = pending_.load(std::memory_order_acquire);
        }
        busy_.store(false, std::memory_order_release);
        return true;
    }

private:
    void serve() {
        isBandThread = true;
#if defined(__linux__)
        pthread_setname_np(pthread_self(), "virnak-bands");  // as profilers and debuggers show it
#endif
        std::uint32_t seen = 0;  // the generation before any batch, whenever this thread starts
        for (;;) {
            std::uint32_t now = generation_.load(std::memory_order_acquire);
            while (now == seen) {
                generation_.wait(seen, std::memory_order_acquire);
                now = generation_.load(std::memory_order_acquire);
            }
            seen = now;
            (*work_)();
            if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) pending_.notify_one();
        }
    }

    static thread_local bool isBandThread;
    const int helpers_;
    const std::function<void()>* work_ = nullptr;
    std::atomic<std::uint32_t> generation_{0};  // futex-sized: waits sleep on it directly
    std::atomic<int> pending_{0};
    std::atomic<bool> busy_{false};  // a batch is being drawn
};

thread_local bool BandTeam::isBandThread = false;

BandTeam& team() {
    static BandTeam* const threads = new BandTeam;  // lives for the run: its threads never end
    return *threads;
}

}  // namespace

void drawRowBands(int height, const std::function<void(int top, int bottom)>& drawRows) {
    if (height <= 0) return;
    const int threads = team().helpers() + 1;
    const int bands = std::max(std::min(threads * kBandsPerThread, height / kMinBandRows),
                               (height + kMaxBandRows - 1) / kMaxBandRows);
    // Bands are taken in turn by this thread and the team's, each by one thread.
    std::atomic<int> nextBand{0};
    const auto drawBands = [&] {
        for (int i = nextBand++; i < bands; i = nextBand++)
            drawRows(height * i / bands, height * (i + 1) / bands - 1);
    };
    if (bands <= 1 || BandTeam::onBandThread() || !team().run(drawBands)) drawRows(0, height - 1);
}

}  // namespace game2d
