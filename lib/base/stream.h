#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/event_loop.h"
#include "base/subscription.h"

namespace base {

template <typename T>
class StreamController;

/// The listening side of a broadcast stream. A value is delivered on a later turn of the event
/// loop, to the listeners that were subscribed when it was published and are still subscribed
/// at delivery. Values reach each listener in publishing order.
template <typename T>
class Stream {
public:
    using Listener = std::function<void(const T&)>;

    Stream() = default;

    /// Subscribes; the listener is called until the returned subscription is destroyed or cancelled.
    [[nodiscard]] Subscription listen(Listener fn) const {
        if (!core_) return {};
        auto entry = std::make_shared<Entry>(Entry{std::move(fn), true});
        core_->entries.push_back(entry);
        std::weak_ptr<Core> weakCore = core_;
        return Subscription([weakCore, entry] {
            entry->active = false;
            if (auto core = weakCore.lock()) std::erase(core->entries, entry);
        });
    }

    bool isValid() const { return static_cast<bool>(core_); }

private:
    friend class StreamController<T>;
    struct Entry {
        Listener fn;
        bool active;
    };
    struct Core {
        std::vector<std::shared_ptr<Entry>> entries;
    };
    explicit Stream(std::shared_ptr<Core> core) : core_(std::move(core)) {}

    std::shared_ptr<Core> core_;
};

/// The publishing side of a broadcast stream.
template <typename T>
class StreamController {
public:
    StreamController() : core_(std::make_shared<typename Stream<T>::Core>()) {}
    StreamController(const StreamController&) = delete;
    StreamController& operator=(const StreamController&) = delete;

    Stream<T> stream() const { return Stream<T>(core_); }

    /// Publishes `value` to the current listeners; delivery happens after the caller returns
    /// to the event loop.
    void add(T value) {
        if (core_->entries.empty()) return;
        auto targets = core_->entries;
        postToLoop([targets = std::move(targets), value = std::move(value)] {
            for (const auto& entry : targets)
                if (entry->active) entry->fn(value);
        });
    }

    bool hasListener() const { return !core_->entries.empty(); }

private:
    std::shared_ptr<typename Stream<T>::Core> core_;
};

}  // namespace base
