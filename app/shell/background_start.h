#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <vector>

namespace app {

/// One service start-up begins without waiting for: its name for the log, and how to start it.
struct BackgroundStep {
    QString name;
    std::function<QCoro::Task<>()> start;
};

/// Starts every step in the given order and returns before any of them has finished. Each step is logged
/// as "[startup] <name>" when it starts; a step that throws is logged as "[startup] <name> failed: <why>"
/// and the others go on.
void startInBackground(std::vector<BackgroundStep> steps);

}  // namespace app
