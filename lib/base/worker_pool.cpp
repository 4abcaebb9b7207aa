#include "base/worker_pool.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace base {

namespace {
// As the application ends, its work still running finishes first, as the toolkit does for its own pool:
// a result delivered after the application is gone has nowhere to go.
void finishWork() { workerPool().waitForDone(); }
}  // namespace

QThreadPool& workerPool() {
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;  // lives for the run
        threads->setObjectName(QStringLiteral("virnak-workers"));
        qAddPostRoutine(&finishWork);
        return threads;
    }();
    return *pool;
}

void limitToolkitPool() { QThreadPool::globalInstance()->setMaxThreadCount(1); }

}  // namespace base
