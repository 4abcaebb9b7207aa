#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QUrl>

#include "base/json.h"
#include "identity/identity_error.h"

namespace identity {

/// Posts requests to the service's REST API and turns replies into a JSON object or an
/// `IdentityError`. Error messages never carry the URL (it holds the API key) nor Qt's
/// error strings (which may quote it).
class RestCaller {
public:
    /// The largest reply body read; a larger reply is cut off and refused as "internal-error".
    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;

    RestCaller(QNetworkAccessManager& network, QString apiKey, int transferTimeoutMs);

    /// POSTs `body` as JSON to `url` with the API key added.
    QCoro::Task<Result<base::json::Json>> postJson(QUrl url, base::json::Json body);
    /// POSTs the name/value pairs of `form` URL-encoded to `url` with the API key added.
    QCoro::Task<Result<base::json::Json>> postForm(QUrl url, QList<QPair<QString, QString>> form);

private:
    QCoro::Task<Result<base::json::Json>> post(QUrl url, QByteArray contentType, QByteArray body);

    QNetworkAccessManager& network_;
    QString apiKey_;
    int transferTimeoutMs_;
};

}  // namespace identity
