#pragma once

#include <QCoreApplication>
#include <functional>

namespace engine_test {

/// Turns the UI loop until `done` holds or `maxTurns` turns have passed; no timers involved.
inline bool pumpUntil(const std::function<bool()>& done, int maxTurns = 200) {
    for (int turn = 0; turn < maxTurns; ++turn) {
        if (done()) return true;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return done();
}

/// Turns the loop a few times so that everything already posted has been delivered.
inline void pump(int turns = 5) {
    pumpUntil([] { return false; }, turns);
}

}  // namespace engine_test
