#include "base/qt_scheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace base {

namespace {

/// The frame timer of the application's thread, shared by all its schedulers. It runs while a callback
/// is registered and goes away with the application.
class FrameTicker final : public QObject {
public:
    using Callback = std::shared_ptr<const std::function<void()>>;

    /// The ticker, made on first use; none off the application's thread or without an application.
    static FrameTicker* instance() {
        auto* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) return nullptr;
        if (!current()) current() = new FrameTicker(app);
        return current();
    }
    /// The ticker if it exists; never makes one.
    static FrameTicker* existing() { return current(); }

    /// Runs `fn` on every `every`-th frame.
    std::uint64_t add(std::function<void()> fn, int every) {
        const std::uint64_t key = nextKey_++;
        callbacks_.emplace(key, Entry{std::make_shared<const std::function<void()>>(std::move(fn)), every});
        if (arriving_) return key;  // arrive() arms the timer for the next due frame after this one
        if (!timer_.isActive()) {
            start();
        } else if (const std::uint64_t due = frame_ + framesToNextDue(); due < nextFrame_) {
            // Due before the frame the timer waits for: it wakes for this one's first frame instead.
            deadline_ -= kFrame * (nextFrame_ - due);
            nextFrame_ = due;
            arm();
        }
        return key;
    }

    void remove(std::uint64_t key) {
        callbacks_.erase(key);
        if (callbacks_.empty()) timer_.stop();
    }

private:
    explicit FrameTicker(QObject* parent) : QObject(parent) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { arrive(); });
    }

    // The event loop wakes for a timer at whole milliseconds, rounded up: a repeating timer's frames
    // would lie anywhere from 15 to 17 ms apart. So each frame has a deadline on the steady clock, one
    // frame after the last; the timer wakes the loop a millisecond early and the rest is slept exactly.
    using SteadyClock = std::chrono::steady_clock;
    static constexpr auto kFrame = std::chrono::milliseconds(QtScheduler::kFrameMs);
    static constexpr auto kEarly = std::chrono::milliseconds(1);
    /// How long after a frame begins what its callbacks repainted is painted.
    static constexpr auto kPresentAfter = std::chrono::milliseconds(2);

    void start() {
        const std::uint64_t gap = framesToNextDue();
        nextFrame_ = frame_ + gap;
        deadline_ = SteadyClock::now() + kFrame * gap;
        arm();
    }

    /// Frames from the last one run to the next one at which a callback is due: the loop is not woken
    /// for frames where none is (every other one while only half-rate callbacks are registered).
    std::uint64_t framesToNextDue() const {
        int longest = 1;
        for (const auto& [key, entry] : callbacks_) longest = std::max(longest, entry.every);
        for (std::uint64_t gap = 1; gap < std::uint64_t(longest); ++gap)
            for (const auto& [key, entry] : callbacks_)
                if ((frame_ + gap) % std::uint64_t(entry.every) == 0) return gap;
        return std::uint64_t(longest);
    }

    void arm() {
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - SteadyClock::now() - kEarly);
        timer_.start(static_cast<int>(std::max<std::int64_t>(0, wait.count())));
    }

    void arrive() {
        std::this_thread::sleep_until(deadline_);
        frame_ = nextFrame_;
        arriving_ = true;
        run();
        arriving_ = false;
        present();
        if (callbacks_.empty()) return;
        const std::uint64_t gap = framesToNextDue();
        nextFrame_ = frame_ + gap;
        deadline_ += kFrame * gap;
        // A frame that ran past the next one's deadline is followed at once by the next (waiting a
        // whole frame more would leave a gap of two); it is not made up for with a burst of short ones.
        deadline_ = std::max(deadline_, SteadyClock::now());
        arm();
    }

    // What the frame's callbacks repainted is painted a fixed while after the frame began, rather than
    // whenever the loop gets to it behind its other events: frames are painted evenly apart however long
    // the callbacks took, up to that while.
    void present() {
        std::this_thread::sleep_until(deadline_ + kPresentAfter);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    static QPointer<FrameTicker>& current() {
        // Never destroyed: schedulers that are themselves static may ask for it while the program ends.
        static auto* ticker = new QPointer<FrameTicker>;
        return *ticker;
    }

    struct Entry {
        Callback fn;
        int every = 1;
    };

    void run() {
        // This frame's callbacks, taken first: one may cancel another (which then does not run) or add
        // one (which first runs at its next frame).
        std::vector<std::pair<std::uint64_t, Callback>> due;
        for (const auto& [key, entry] : callbacks_)
            if (frame_ % std::uint64_t(entry.every) == 0) due.emplace_back(key, entry.fn);
        for (const auto& [key, fn] : due)
            if (callbacks_.count(key) > 0) (*fn)();
    }

    QTimer timer_;
    SteadyClock::time_point deadline_;
    bool arriving_ = false;  // a callback that adds one does not start the timer: arrive() goes on
    std::map<std::uint64_t, Entry> callbacks_;  // in the order they were added
    /// The last frame run and the one the timer waits for.
    std::uint64_t frame_ = 0;
    std::uint64_t nextFrame_ = 0;
    std::uint64_t nextKey_ = 1;
};

}  // namespace

QtScheduler::QtScheduler() = default;

QtScheduler::~QtScheduler() {
    for (auto& [id, timer] : timers_) delete timer;
    if (FrameTicker* ticker = FrameTicker::existing())
        for (const auto& [id, key] : frameKeys_) ticker->remove(key);
}

TimerId QtScheduler::singleShot(std::int64_t delayMs, std::function<void()> fn) {
    return start(std::max<std::int64_t>(0, delayMs), false, std::move(fn));
}

TimerId QtScheduler::periodic(std::int64_t intervalMs, std::function<void()> fn) {
    if (intervalMs == kFrameMs || intervalMs == kHalfRateMs || intervalMs == kQuarterRateMs) {
        if (FrameTicker* ticker = FrameTicker::instance()) {
            const TimerId id = nextId_++;
            frameKeys_.emplace(id, ticker->add(std::move(fn), int(intervalMs / kFrameMs)));
            return id;
        }
    }
    return start(std::max<std::int64_t>(1, intervalMs), true, std::move(fn));
}

void QtScheduler::cancel(TimerId id) {
    if (auto frame = frameKeys_.find(id); frame != frameKeys_.end()) {
        const std::uint64_t key = frame->second;
        frameKeys_.erase(frame);
        if (FrameTicker* ticker = FrameTicker::existing()) ticker->remove(key);
        return;
    }
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

TimerId QtScheduler::start(std::int64_t ms, bool repeat, std::function<void()> fn) {
    const TimerId id = nextId_++;
    auto* timer = new QTimer(&context_);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeat);
    timer->setInterval(static_cast<int>(std::min<std::int64_t>(ms, INT32_MAX)));
    QObject::connect(timer, &QTimer::timeout, &context_, [this, id, repeat, fn = std::move(fn)] {
        if (!repeat) cancel(id);  // forget the id first: the callback may schedule again
        fn();
    });
    timers_.emplace(id, timer);
    timer->start();
    return id;
}

}  // namespace base
