#pragma once

#include <utility>

#include "base/stream.h"

namespace zone {

/// A broadcast stream that can be closed: after close() nothing more is published on it.
template <typename T>
class ClosableStream {
public:
    base::Stream<T> stream() const { return controller_.stream(); }
    bool isClosed() const { return closed_; }
    void add(T value) {
        if (!closed_) controller_.add(std::move(value));
    }
    void close() { closed_ = true; }

private:
    base::StreamController<T> controller_;
    bool closed_ = false;
};

}  // namespace zone
