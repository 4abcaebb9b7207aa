#include "services/voice/model_file_download.h"

#include <unistd.h>

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

#include "base/log.h"
#include "base/worker_pool.h"
#include "net/web_host_request.h"
#include "services/voice/model_http_get.h"

namespace voice {
namespace {

const QString kTag = QStringLiteral("speech");

// failed: the partial file stays for the next attempt; discarded: it holds bytes that cannot be the
// pinned file and is deleted.
enum class Transfer { complete, failed, discarded, restart };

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

// The byte range of "bytes <first>-<last>/<total>", or none.
struct ContentRange {
    qint64 first = 0;
    qint64 last = 0;
};

std::optional<ContentRange> contentRange(const QByteArray& header) {
    static const QRegularExpression pattern(QStringLiteral("^bytes (\\d{1,18})-(\\d{1,18})/(\\d{1,18}|\\*)$"));
    const auto match = pattern.match(QString::fromLatin1(header.trimmed()));
    if (!match.hasMatch()) return std::nullopt;
    const ContentRange range{match.captured(1).toLongLong(), match.captured(2).toLongLong()};
    if (range.last < range.first) return std::nullopt;
    return range;
}

// Fetches `request.url` into the partial file, appending after `held` bytes when the server agrees.
//
// The body is written as it arrives and never held whole: the transfer reads no more from the
// connection than it has handed on, whatever the answer's framing, so a body longer than the pin
// costs no memory before it is cut off at the pinned size. A body that stops short of the length its
// response announced (Content-Length, or the span of a 206's Content-Range) is a dropped transfer,
// whose partial file stays for the next attempt to resume from. A response that ends with all it
// announced (or announced no length) has ended, and the caller checks the file against the pin.
QCoro::Task<TransferOutcome> transfer(const ModelFileRequest& request, const QString& partialPath, qint64 held) {
    const qint64 deadlineMs =
        request.inactivityTimeoutMs + (request.pin.size - held) * 1000 / std::max<qint64>(1, request.minBytesPerSecond);
    auto get = std::make_unique<ModelHttpGet>(request.url,
                                              held > 0 ? "bytes=" + QByteArray::number(held) + "-" : QByteArray(),
                                              request.inactivityTimeoutMs, deadlineMs);
    ModelHttpGet* raw = get.get();
    QFile file(partialPath);
    TransferOutcome outcome;
    bool stopped = false;
    qint64 received = 0;       // bytes of the file held, counting those kept from before
    qint64 announced = -1;     // this response's body length, -1 when it gives none
    const qint64 size = request.pin.size;

    auto stop = [&](Transfer kind, QString error) {
        stopped = true;
        outcome = {kind, error};
        raw->abort(error);
    };
    auto tooLarge = [&] { stop(Transfer::discarded, QStringLiteral("model larger than %1 bytes").arg(size)); };
    raw->onHead = [&](const HttpHead& head) {
        if (head.contentLength) announced = *head.contentLength;
        if (head.status == 206 && held > 0) {
            const std::optional<ContentRange> range = contentRange(head.contentRange);
            if (!range || range->first != held)
                return stop(Transfer::restart, QStringLiteral("range answered from another offset"));
            if (announced < 0) announced = range->last - range->first + 1;
            received = held;
            if (announced > size - received) return tooLarge();
            if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
                return stop(Transfer::failed, file.errorString());
        } else if (head.status == 200) {
            if (announced > size) return tooLarge();
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return stop(Transfer::failed, file.errorString());
        } else {
            stop(Transfer::failed, QStringLiteral("model download HTTP %1").arg(head.status));
        }
    };
    // Writes each piece as it comes; never past the pinned size (a longer body is cut off and fails).
    raw->onBody = [&](QByteArrayView chunk) {
        const bool overflow = chunk.size() > size - received;
        const qint64 keep = overflow ? size - received : chunk.size();
        if (file.write(chunk.constData(), keep) != keep) return stop(Transfer::failed, file.errorString());
        received += keep;
        if (overflow) return tooLarge();
        if (request.onProgress) request.onProgress(static_cast<double>(received) / size);
    };
    const std::shared_ptr<base::SharedResult<bool>> ended = raw->ended();
    raw->start();
    co_await *ended;

    if (!stopped) {
        if (!raw->error().isEmpty())
            outcome = {Transfer::failed, raw->error()};
        else if (announced >= 0 && raw->bodyBytes() < announced)
            outcome = {Transfer::failed,
                       QStringLiteral("model download ended after %1 of %2 bytes").arg(raw->bodyBytes()).arg(announced)};
        else
            outcome = {Transfer::complete, {}};
    }
    if (!flushAndClose(file) && outcome.transfer == Transfer::complete)
        outcome = {Transfer::failed, QStringLiteral("cannot write %1").arg(partialPath)};
    co_return outcome;
}

void removeFile(const QString& path) { QFile::remove(path); }

// Files already checked against their pin in this run, so the large recognizer model is hashed once
// rather than at every readiness check. A file whose size or modification time has changed since is
// hashed again.
using VerifiedFile = std::tuple<QString, qint64, qint64, QString>;  // path, size, mtime (ms), digest

struct VerifiedFiles {
    QMutex mutex;
    std::set<VerifiedFile> files;
};

VerifiedFiles& verifiedFiles() {
    static VerifiedFiles verified;
    return verified;
}

VerifiedFile verifiedKey(const QFileInfo& info, const ModelFilePin& pin) {
    return {info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch(), pin.sha256.toLower()};
}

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
    const VerifiedFile key = verifiedKey(info, pin);
    {
        QMutexLocker lock(&verifiedFiles().mutex);
        if (verifiedFiles().files.contains(key)) co_return true;
    }
    const std::optional<QString> digest = co_await sha256OfFile(path);
    const bool matches = digest && *digest == pin.sha256.toLower();
    if (matches) {
        QMutexLocker lock(&verifiedFiles().mutex);
        verifiedFiles().files.insert(key);
    }
    co_return matches;
}

QCoro::Task<ModelFileResult> ensureModelFile(ModelFileRequest request) {
    const QString name = QFileInfo(request.localPath).fileName();
    if (!isSha256Hex(request.pin.sha256)) co_return ModelFileResult{false, "no pinned digest for " + name};
    // The pinned size bounds what a download may write.
    if (request.pin.size <= 0) co_return ModelFileResult{false, "no pinned size for " + name};

    if (QFileInfo::exists(request.localPath)) {
        const bool intact = co_await fileMatchesPin(request.localPath, request.pin);
        if (intact) co_return ModelFileResult{true, {}};
        base::logLine(kTag, name + " does not match its pin; fetched again");
        removeFile(request.localPath);
    }

    const QString partialPath = request.localPath + ".partial";
    qint64 held = request.resume ? QFileInfo(partialPath).size() : 0;
    if (!request.resume || held > request.pin.size) {
        removeFile(partialPath);
        held = 0;
    }
    bool verified = false;
    if (held == request.pin.size) {
        verified = co_await fileMatchesPin(partialPath, request.pin);
        if (!verified) {
            removeFile(partialPath);
            held = 0;
        }
    }

    if (!verified) {
        if (const QString problem = core::webHostProblem(request.url); !problem.isEmpty())
            co_return ModelFileResult{false, "speech models unavailable: " + problem};
        TransferOutcome outcome = co_await transfer(request, partialPath, held);
        if (outcome.transfer == Transfer::restart) {
            base::logLine(kTag, name + ": " + outcome.error + "; starting over");
            removeFile(partialPath);
            outcome = co_await transfer(request, partialPath, 0);
        }
        if (outcome.transfer != Transfer::complete) {
            if (outcome.transfer == Transfer::discarded) removeFile(partialPath);
            co_return ModelFileResult{false, outcome.error};
        }
        const qint64 length = QFileInfo(partialPath).size();
        if (length != request.pin.size) {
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
