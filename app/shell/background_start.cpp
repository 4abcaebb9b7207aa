#include "shell/background_start.h"

#include <exception>

#include "base/log.h"

namespace app {

namespace {

void logFailure(const QString& name, const QString& why) {
    base::logLine(QStringLiteral("startup"), name + QStringLiteral(" failed: ") + why);
}

// Runs one step to its end; nothing it throws reaches the caller.
QCoro::Task<> runGuarded(QString name, std::function<QCoro::Task<>()> start) {
    try {
        co_await start();
    } catch (const std::exception& error) {
        logFailure(name, QString::fromUtf8(error.what()));
    } catch (...) {
        logFailure(name, QStringLiteral("unknown error"));
    }
}

}  // namespace

void startInBackground(std::vector<BackgroundStep> steps) {
    for (BackgroundStep& step : steps) {
        base::logLine(QStringLiteral("startup"), step.name);
        runGuarded(step.name, std::move(step.start));  // runs to its first suspension, then on its own
    }
}

}  // namespace app
