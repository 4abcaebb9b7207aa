#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "services/voice/speech_model_pins.h"

namespace voice {

/// One model file to have in place: fetched from `url` into `localPath` through "<localPath>.partial".
struct ModelFileRequest {
    QUrl url;
    QString localPath;
    ModelFilePin pin;  // both the size and the digest are required
    bool resume = true;  // continue a partial file with a range request
    std::function<void(double)> onProgress;  // bytes held over the pinned size, when the size is known
    int inactivityTimeoutMs = 30'000;  // a transfer that sends nothing for this long fails
    /// A transfer that has not ended within the inactivity time-out plus the time its missing bytes
    /// take at this rate fails (its partial file stays for the next attempt).
    qint64 minBytesPerSecond = 32 * 1024;
};

struct ModelFileResult {
    bool ok = false;
    QString error;
};

/// Makes sure `localPath` holds the pinned file, downloading what is missing:
/// - a file in place is kept only when its size and digest match; otherwise it is deleted;
/// - a partial file already of the full size is verified and renamed without a request;
/// - a partial file is resumed with "Range: bytes=<held>-"; a 206 whose Content-Range does not start
///   where the partial file ends, or a 200, starts the file over from zero;
/// - the body streams to the partial file, which is flushed, synced, checked (size, then SHA-256 on a
///   worker thread) and only then renamed; a partial file that fails the check is deleted;
/// - never more than the pinned size is written: a longer body, or one announced longer, fails and its
///   partial file is deleted;
/// - the body is written as it arrives: what the download holds in memory stays small whatever the
///   answer's framing and speed; redirects are not followed (a 3xx fails like any other status);
/// - a transfer has a deadline from the bytes it misses, so no answer keeps it alive for ever.
/// A network failure, or a body shorter than its response announced, keeps the partial file for the
/// next attempt. A pin without a digest or without a size is refused before any request.
QCoro::Task<ModelFileResult> ensureModelFile(ModelFileRequest request);

/// SHA-256 of a file in lower-case hexadecimal, read in blocks on a worker thread; none on failure.
QCoro::Task<std::optional<QString>> sha256OfFile(QString path);

/// Whether the file exists, has the pinned size (when known) and the pinned digest. A match is
/// remembered for the run by path, size and modification time, and not hashed again while they hold.
QCoro::Task<bool> fileMatchesPin(QString path, ModelFilePin pin);

/// `base` (the web host) followed by `path` segments, each percent-encoded.
QUrl webUrl(const QUrl& base, const QStringList& segments);

}  // namespace voice
