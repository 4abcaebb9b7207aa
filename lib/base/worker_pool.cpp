#include "base/worker_pool.h"

#include <QThreadPool>

namespace base {

QThreadPool& workerPool() {
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;  // lives for the run: workers may still finish while it ends
        threads->setObjectName(QStringLiteral("virnak-workers"));
        return threads;
    }();
    return *pool;
}

void limitToolkitPool() { QThreadPool::globalInstance()->setMaxThreadCount(1); }

}  // namespace base
