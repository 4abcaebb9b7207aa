#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

#include "support/await_events.h"

namespace engine_test {

/// Turns the UI loop until `done` holds: `quickTurns` turns at once, then, for what the display or
/// another thread answers in real time, turns that wait for events, up to the tests' ceiling.
inline bool pumpUntil(const std::function<bool()>& done, int quickTurns = 200) {
    QElapsedTimer real;
    real.start();
    for (int turn = 0; !done(); ++turn) {
        if (turn >= quickTurns && real.elapsed() >= testing_support::kEventCeilingMs) return false;
        QCoreApplication::sendPostedEvents();
        if (turn < quickTurns)
            QCoreApplication::processEvents();
        else
            testing_support::awaitEvents(5);
    }
    return true;
}

/// Turns the loop a few times so that everything already posted has been delivered.
inline void pump(int turns = 5) {
    for (int turn = 0; turn < turns; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace engine_test
