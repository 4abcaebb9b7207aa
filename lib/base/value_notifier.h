#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/subscription.h"

namespace base {

/// Holds a value and tells its listeners synchronously when it changes to a different value
/// (operator==, so records compare field by field). Listeners may add or remove listeners,
/// or set the value again, while being notified.
template <typename T>
class ValueNotifier {
public:
    using Listener = std::function<void(const T&)>;

    explicit ValueNotifier(T initial = T{}) : value_(std::move(initial)) {}
    ValueNotifier(const ValueNotifier&) = delete;
    ValueNotifier& operator=(const ValueNotifier&) = delete;
    ~ValueNotifier() {
        for (auto& entry : *entries_) entry->active = false;
    }

    const T& value() const { return value_; }

    /// Stores `value`; notifies only when it differs from the current one.
    void setValue(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        notify();
    }

    /// Notifies with the current value even though it did not change (for in-place edits).
    void notify() {
        const auto snapshot = *entries_;  // listeners added during notification wait for the next change
        const T current = value_;
        for (const auto& entry : snapshot)
            if (entry->active) entry->fn(current);
    }

    /// Adds a listener; it stays registered for as long as the returned subscription lives.
    [[nodiscard]] Subscription listen(Listener fn) {
        auto entry = std::make_shared<Entry>(Entry{std::move(fn), true});
        entries_->push_back(entry);
        std::weak_ptr<std::vector<std::shared_ptr<Entry>>> weakEntries = entries_;
        return Subscription([weakEntries, entry] {
            entry->active = false;
            if (auto entries = weakEntries.lock()) std::erase(*entries, entry);
        });
    }

    std::size_t listenerCount() const { return entries_->size(); }

private:
    struct Entry {
        Listener fn;
        bool active;
    };
    T value_;
    std::shared_ptr<std::vector<std::shared_ptr<Entry>>> entries_ =
        std::make_shared<std::vector<std::shared_ptr<Entry>>>();
};

}  // namespace base
