#pragma once

#include <optional>

#include "support/frame_pump.h"
#include "support/shown_navigator.h"

namespace sheets_test {

/// Turns the loop and ends the frame, so post-frame work and deferred deletions run.
inline void pumpFrames() { testing_support::pumpFrames(4); }

/// A shown navigator of 1000 x 720 over one blank page, with reduced motion, to open sheets on.
/// A fixture opens it in SetUp and closes it in TearDown.
class SheetNavigator {
protected:
    void openNavigator() {
        shown_.emplace(QSize(1000, 720));
        navigator = shown_->navigator.get();
    }
    void closeNavigator() {
        navigator = nullptr;
        shown_.reset();
    }

    static void pump() { pumpFrames(); }

    ui::Navigator* navigator = nullptr;

private:
    std::optional<testing_support::ShownNavigator> shown_;
};

}  // namespace sheets_test
