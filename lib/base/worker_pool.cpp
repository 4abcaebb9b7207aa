#include "base/worker_pool.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace base {

namespace {
QThreadPool* pool = nullptr;

// As the application ends, its work still running finishes first, as the toolkit does for its own pool:
// a result delivered after the application is gone has nowhere to go.
void finishWork() {
    if (pool) pool->waitForDone();
}
}  // namespace

QThreadPool& workerPool() {
    if (!pool) {
        pool = new QThreadPool;  // lives for the run
        pool->setObjectName(QStringLiteral("virnak-workers"));
        qAddPostRoutine(&finishWork);
    }
    return *pool;
}

void limitToolkitPool() { QThreadPool::globalInstance()->setMaxThreadCount(1); }

}  // namespace base
