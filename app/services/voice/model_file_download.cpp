#include "services/voice/model_file_download.h"

#include <unistd.h>

#include <QCoroFuture>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

#include "base/log.h"
#include "base/worker_pool.h"

namespace voice {
namespace {

const QString kTag = QStringLiteral("speech");

enum class Transfer { complete, failed, restart };

struct TransferOutcome {
    Transfer transfer = Transfer::failed;
    QString error;
};

std::optional<QString> digestNow(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

bool flushAndClose(QFile& file) {
    if (!file.isOpen()) return true;
    bool ok = file.flush();
    ok = ::fsync(file.handle()) == 0 && ok;
    file.close();
    return ok;
}

// The first byte offset of "bytes <first>-<last>/<total>", or none.
std::optional<qint64> contentRangeStart(const QByteArray& header) {
    static const QRegularExpression pattern(QStringLiteral("^bytes (\\d+)-\\d+/(\\d+|\\*)$"));
    const auto match = pattern.match(QString::fromLatin1(header.trimmed()));
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toLongLong();
}

// Fetches `request.url` into the partial file, appending after `held` bytes when the server agrees.
QCoro::Task<TransferOutcome> transfer(QNetworkAccessManager& network, const ModelFileRequest& request,
                                      const QString& partialPath, qint64 held) {
    QNetworkRequest httpRequest(request.url);
    httpRequest.setTransferTimeout(request.inactivityTimeoutMs);
    if (held > 0) httpRequest.setRawHeader("Range", "bytes=" + QByteArray::number(held) + "-");
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network.get(httpRequest),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    QFile file(partialPath);
    TransferOutcome outcome;
    bool started = false;
    bool stopped = false;
    qint64 received = 0;
    const qint64 size = request.pin.size;

    auto stop = [&](Transfer kind, QString error) {
        stopped = true;
        outcome = {kind, std::move(error)};
        reply->abort();
    };
    auto begin = [&]() {
        started = true;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 206 && held > 0) {
            if (contentRangeStart(reply->rawHeader("Content-Range")) != held)
                return stop(Transfer::restart, QStringLiteral("range answered from another offset"));
            received = held;
            if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
                return stop(Transfer::failed, file.errorString());
        } else if (status == 200) {
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return stop(Transfer::failed, file.errorString());
        } else {
            stop(Transfer::failed, QStringLiteral("model download HTTP %1").arg(status));
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        if (stopped) return;
        if (!started) begin();
        if (stopped) return;
        const QByteArray chunk = reply->readAll();
        if (file.write(chunk) != chunk.size()) return stop(Transfer::failed, file.errorString());
        received += chunk.size();
        if (size > 0 && received > size)
            return stop(Transfer::failed, QStringLiteral("model larger than %1 bytes").arg(size));
        if (request.onProgress && size > 0) request.onProgress(static_cast<double>(received) / size);
    });
    if (!reply->isFinished()) co_await qCoro(reply.get(), &QNetworkReply::finished);

    if (!stopped && !started) begin();
    if (!stopped) {
        if (reply->error() != QNetworkReply::NoError)
            outcome = {Transfer::failed, QStringLiteral("model download failed: %1").arg(reply->errorString())};
        else if (size > 0 && received < size)
            // The HTTP layer can report a connection closed mid-body as a clean finish; the bytes held so far
            // stay in the partial file for the next attempt to resume from.
            outcome = {Transfer::failed, QStringLiteral("model download ended after %1 of %2 bytes")
                                             .arg(received)
                                             .arg(size)};
        else
            outcome = {Transfer::complete, {}};
    }
    if (!flushAndClose(file) && outcome.transfer == Transfer::complete)
        outcome = {Transfer::failed, QStringLiteral("cannot write %1").arg(partialPath)};
    co_return outcome;
}

void removeFile(const QString& path) { QFile::remove(path); }

}  // namespace

QCoro::Task<std::optional<QString>> sha256OfFile(QString path) {
    QFuture<std::optional<QString>> future = QtConcurrent::run(&base::workerPool(), &digestNow, path);
    std::optional<QString> digest = co_await future;
    co_return digest;
}

QCoro::Task<bool> fileMatchesPin(QString path, ModelFilePin pin) {
    const QFileInfo info(path);
    if (pin.sha256.isEmpty() || !info.isFile() || info.size() == 0) co_return false;
    if (pin.size > 0 && info.size() != pin.size) co_return false;
    const std::optional<QString> digest = co_await sha256OfFile(path);
    co_return digest && *digest == pin.sha256.toLower();
}

QCoro::Task<ModelFileResult> ensureModelFile(QNetworkAccessManager& network, ModelFileRequest request) {
    const QString name = QFileInfo(request.localPath).fileName();
    if (!isSha256Hex(request.pin.sha256)) co_return ModelFileResult{false, "no pinned digest for " + name};

    if (QFileInfo::exists(request.localPath)) {
        const bool intact = co_await fileMatchesPin(request.localPath, request.pin);
        if (intact) co_return ModelFileResult{true, {}};
        base::logLine(kTag, name + " does not match its pin; fetched again");
        removeFile(request.localPath);
    }

    const QString partialPath = request.localPath + ".partial";
    qint64 held = request.resume ? QFileInfo(partialPath).size() : 0;
    if (!request.resume || (request.pin.size > 0 && held > request.pin.size) || request.pin.size <= 0) {
        removeFile(partialPath);
        held = 0;
    }
    bool verified = false;
    if (request.pin.size > 0 && held == request.pin.size) {
        verified = co_await fileMatchesPin(partialPath, request.pin);
        if (!verified) {
            removeFile(partialPath);
            held = 0;
        }
    }

    if (!verified) {
        TransferOutcome outcome = co_await transfer(network, request, partialPath, held);
        if (outcome.transfer == Transfer::restart) {
            base::logLine(kTag, name + ": " + outcome.error + "; starting over");
            removeFile(partialPath);
            outcome = co_await transfer(network, request, partialPath, 0);
        }
        if (outcome.transfer != Transfer::complete) {
            if (outcome.error.startsWith(QLatin1String("model larger"))) removeFile(partialPath);
            co_return ModelFileResult{false, outcome.error};
        }
        const qint64 length = QFileInfo(partialPath).size();
        if (request.pin.size > 0 && length != request.pin.size) {
            removeFile(partialPath);
            co_return ModelFileResult{false, QStringLiteral("model size mismatch != %1").arg(request.pin.size)};
        }
        verified = co_await fileMatchesPin(partialPath, request.pin);
        if (!verified) {
            removeFile(partialPath);
            co_return ModelFileResult{false, "model digest mismatch for " + name};
        }
    }
    removeFile(request.localPath);
    if (!QFile::rename(partialPath, request.localPath))
        co_return ModelFileResult{false, "cannot rename " + name};
    co_return ModelFileResult{true, {}};
}

QUrl webUrl(const QUrl& base, const QStringList& segments) {
    QString path = base.path();
    if (path.endsWith('/')) path.chop(1);
    for (const QString& segment : segments) path += '/' + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    QUrl url = base;
    url.setPath(path, QUrl::StrictMode);
    return url;
}

}  // namespace voice
