#pragma once

#include <QCoreApplication>

#include "ui/frame.h"

namespace testing_support {

/// Turns the loop `turns` times, each time running posted events and deferred deletions and ending the
/// frame, so post-frame work runs.
inline void pumpFrames(int turns) {
    for (int i = 0; i < turns; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::Frame::end();
    }
}

}  // namespace testing_support
