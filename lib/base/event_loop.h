#pragma once

#include <functional>

namespace base {

/// Runs `fn` on a later turn of the calling thread's Qt event loop (needs a QCoreApplication).
void postToLoop(std::function<void()> fn);

/// Delivers everything posted to the current thread so far, including work posted while delivering.
/// Used by tests and the manual clock; production code lets the event loop do it.
void flushPostedEvents();

}  // namespace base
