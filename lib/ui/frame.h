#pragma once

#include <functional>

namespace ui {

/// End-of-frame callbacks. A frame is one turn of the event loop: callbacks registered while it runs
/// are called once, in registration order, when it ends. Callbacks registered by a callback wait for
/// the next frame.
class Frame {
public:
    static void addPostFrameCallback(std::function<void()> fn);
    /// Ends the current frame now: runs the callbacks registered so far (tests call it to step frames).
    static void end();
    static bool hasPendingCallbacks();
};

}  // namespace ui
