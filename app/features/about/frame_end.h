#pragma once

#include <coroutine>

#include "ui/frame.h"

namespace entry {

/// Awaitable: resumes when the current frame ends (after what was drawn in it is on screen).
class FrameEnd {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        ui::Frame::addPostFrameCallback([handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace entry
