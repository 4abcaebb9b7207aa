/*
 * Runs QtKeychain jobs as coroutines. Each operation builds a job for the store's service and one
 * key, starts it, suspends until it finishes, then turns the job's error into a status and a text
 * for the log. The job stays owned by the coroutine throughout, because its error and data are
 * read after the wait.
 */
#include "secure_storage/keychain_store.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>
#include <memory>

namespace secure_storage {

namespace {

template <typename JobT>
std::unique_ptr<JobT> makeJob(const QString& service, const QString& key) {
    auto job = std::make_unique<JobT>(service);
    // A QtKeychain job deletes itself after finishing by default. Here the unique_ptr owns it, so
    // self-deletion would leave callers reading a dead job and then freeing it twice.
    job->setAutoDelete(false);
    // Without a keychain, QtKeychain could keep entries in a plain settings file: never.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

/// Starts `job` and waits for it to finish.
QCoro::Task<> run(QKeychain::Job& job) {
    // Listening begins before start(), so the finished signal cannot slip by unheard.
    auto finished = qCoro(&job, &QKeychain::Job::finished);
    job.start();
    co_await std::move(finished);
}

KeychainStatus statusOf(const QKeychain::Job& job) {
    switch (job.error()) {
        case QKeychain::NoError:
            return KeychainStatus::Ok;
        case QKeychain::EntryNotFound:
            return KeychainStatus::NotFound;
        default:
            return KeychainStatus::Unavailable;
    }
}

QString problemOf(const QKeychain::Job& job) {
    // An absent entry is an ordinary answer, so it leaves no problem text.
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound) return {};
    return QStringLiteral("error %1: %2").arg(static_cast<int>(job.error())).arg(job.errorString());
}

}  // namespace

QCoro::Task<KeychainRead> KeychainStore::read(QString key) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
    co_await run(*job);
    const KeychainStatus status = statusOf(*job);
    if (status != KeychainStatus::Ok) co_return KeychainRead{status, std::nullopt, problemOf(*job)};
    co_return KeychainRead{status, job->textData(), {}};
}

QCoro::Task<KeychainWrite> KeychainStore::write(QString key, QString value) {
    auto job = makeJob<QKeychain::WritePasswordJob>(service_, key);
    job->setTextData(value);
    co_await run(*job);
    co_return KeychainWrite{statusOf(*job), problemOf(*job)};
}

QCoro::Task<KeychainWrite> KeychainStore::remove(QString key) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
    co_await run(*job);
    co_return KeychainWrite{statusOf(*job), problemOf(*job)};
}

}  // namespace secure_storage
