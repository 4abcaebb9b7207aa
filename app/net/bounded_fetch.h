#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

#include "base/clock.h"

class QNetworkAccessManager;

namespace core {

/// What a request to one of the deployment's hosts (the web host, the cloud-functions host) fetches.
/// Each kind has its own cap on the answer's body and its own time limits.
enum class FetchKind {
    modelManifest,   // the speech model manifest
    narrationRules,  // the narration rule document
    gameKnowledge,   // the game-knowledge record
    functionReply,   // a cloud function's answer (the account-deletion mail)
};

struct FetchLimits {
    qint64 maxBodyBytes = 0;
    /// The transfer fails when nothing arrives for this long.
    int silenceMs = 0;
    /// The whole request, answer included, fails when it takes longer than this.
    std::int64_t deadlineMs = 0;
};

/// The limits of each kind, in one place.
constexpr FetchLimits fetchLimits(FetchKind kind) {
    switch (kind) {
        case FetchKind::modelManifest: return {64 * 1024, 15'000, 15'000};
        case FetchKind::narrationRules: return {1024 * 1024, 12'000, 24'000};
        case FetchKind::gameKnowledge: return {1024 * 1024, 10'000, 30'000};
        case FetchKind::functionReply: return {64 * 1024, 15'000, 30'000};
    }
    return {};
}

struct FetchRequest {
    QUrl url;
    FetchKind kind = FetchKind::functionReply;
    /// A POST of these bytes when given, else a GET.
    std::optional<QByteArray> postBody{};
    QByteArray contentType{};
};

struct FetchResult {
    /// The answer's HTTP status; 0 when none came.
    int status = 0;
    /// The whole body when `error` is empty; never more than the kind's cap.
    QByteArray body;
    /// Why no whole answer was read (the network, a redirect to another origin, the cap, the deadline);
    /// empty when one was, whatever its status.
    QString error;

    bool ok() const { return error.isEmpty() && status == 200; }
};

/// The one way the client asks the deployment's hosts over HTTP. A redirect is followed only within
/// the request's origin (scheme, host and port), so an answer can never move the request, or what it
/// carries, to another host or from https to http; any other redirect ends the request with an error.
/// The answer is read as it comes and the request is aborted as soon as its body passes the kind's cap,
/// when nothing arrives for the kind's silence, or at the kind's deadline (on `scheduler`), whichever
/// comes first. Compressed answers are not asked for.
QCoro::Task<FetchResult> boundedFetch(QNetworkAccessManager& network, base::Scheduler& scheduler, FetchRequest request);

}  // namespace core
