#pragma once

#include <QCoreApplication>
#include <memory>

#include "support/frame_pump.h"
#include "ui/motion.h"
#include "ui/navigator.h"

namespace sheets_test {

/// Turns the loop and ends the frame, so post-frame work and deferred deletions run.
inline void pumpFrames() { testing_support::pumpFrames(4); }

/// A shown navigator of 1000 x 720 over one blank page, with reduced motion, to open sheets on.
/// A fixture opens it in SetUp and closes it in TearDown.
class SheetNavigator {
protected:
    void openNavigator() {
        ui::Motion::setReducedOverride(true);
        navigator = std::make_unique<ui::Navigator>();
        navigator->resize(1000, 720);
        navigator->push({}, new QWidget());
        navigator->show();
        pump();
    }
    void closeNavigator() {
        navigator.reset();
        pump();
        ui::Motion::setReducedOverride(std::nullopt);
    }

    static void pump() { pumpFrames(); }

    std::unique_ptr<ui::Navigator> navigator;
};

}  // namespace sheets_test
