/*
 * Fetches one URL with a cap on the body, a silence limit and a deadline for the whole request.
 * The body is gathered as it arrives while the coroutine waits for the reply to finish. The cap
 * and the deadline set a flag and queue an abort, which ends that same wait, and the flags then
 * decide which error is reported.
 */
#include "net/bounded_fetch.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace core {
namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        // Disconnecting comes first because abort() emits signals, and the handlers refer to
        // locals of boundedFetch that are already gone by then.
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
};

QNetworkRequest requestFor(const FetchRequest& fetch, const FetchLimits& limits) {
    QNetworkRequest request(fetch.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Asked for as sent, so what arrives is what the cap counts.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(limits.silenceMs);
    if (!fetch.contentType.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, fetch.contentType);
    return request;
}

// Ends the transfer on a later turn: aborting at once would resume the awaiting request inside the
// caller's callback.
void abortSoon(QNetworkReply* reply) {
    // The reply is the context object, so the queued call is dropped if the reply is deleted
    // first.
    QMetaObject::invokeMethod(reply, [reply] { reply->abort(); }, Qt::QueuedConnection);
}

// An error that only reports the answer's own 4xx or 5xx status: the answer itself was read.
bool isStatusError(QNetworkReply::NetworkError error) {
    // Relies on the numeric order of Qt's error enum. Status 400 is reported as
    // ProtocolInvalidOperationError, outside both ranges, hence the third test.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError) ||
           error == QNetworkReply::ProtocolInvalidOperationError;
}

}  // namespace

QCoro::Task<FetchResult> boundedFetch(QNetworkAccessManager& network, base::Scheduler& scheduler, FetchRequest fetch) {
    const FetchLimits limits = fetchLimits(fetch.kind);
    const QNetworkRequest request = requestFor(fetch, limits);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(fetch.postBody ? network.post(request, *fetch.postBody)
                                                                      : network.get(request));
    QNetworkReply* raw = reply.get();
    // Qt holds no more of the answer than the cap before it is taken here.
    raw->setReadBufferSize(limits.maxBodyBytes + 1);
    FetchResult result;
    bool tooLarge = false;
    bool timedOut = false;
    auto take = [&] {
        while (!tooLarge && raw->bytesAvailable() > 0) {
            // Reads at most one byte past the cap, enough to prove the excess. With a cap of 65536
            // and 65000 bytes held, it asks for at most 537.
            result.body += raw->read(limits.maxBodyBytes + 1 - result.body.size());
            if (result.body.size() > limits.maxBodyBytes) {
                tooLarge = true;
                abortSoon(raw);
            }
        }
    };
    QObject::connect(raw, &QNetworkReply::readyRead, raw, take);
    base::ScopedTimer deadline;
    deadline.startSingleShot(scheduler, limits.deadlineMs, [raw, &timedOut] {
        // The reply may have finished before the coroutine resumes; a whole answer must not be
        // marked as late.
        if (raw->isFinished()) return;
        timedOut = true;
        abortSoon(raw);
    });
    // A finished reply will not emit the signal again, so awaiting it would never resume.
    if (!raw->isFinished()) co_await qCoro(raw, &QNetworkReply::finished);
    raw->disconnect();
    deadline.cancel();
    // Collects bytes that no readyRead has delivered; the cap still applies here.
    take();
    result.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = raw->error();
    // The flags are tested before Qt's error, since an abort from here would otherwise appear as a
    // plain cancelled operation. A 404 whose page was read matches no branch and keeps its status
    // and body.
    if (tooLarge) {
        result.error = QStringLiteral("answer larger than %1 bytes").arg(limits.maxBodyBytes);
    } else if (timedOut) {
        result.error = QStringLiteral("no whole answer within %1 ms").arg(limits.deadlineMs);
    } else if (error == QNetworkReply::InsecureRedirectError) {
        result.error = QStringLiteral("redirected to another origin");
    } else if (error != QNetworkReply::NoError && !(result.status >= 400 && isStatusError(error))) {
        result.error = raw->errorString();
    }
    // A partial body is never handed out together with an error.
    if (!result.error.isEmpty()) result.body.clear();
    co_return result;
}

}  // namespace core
