#include "identity/rest_caller.h"

#include "identity/identity_replies.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <memory>

namespace identity {

namespace {

struct NetworkErrorText {
    QNetworkReply::NetworkError error;
    const char* text;
};

// Fixed texts instead of Qt's error strings, which can quote the request URL and so the key.
const NetworkErrorText kNetworkErrorTexts[] = {
    {QNetworkReply::ConnectionRefusedError, "Connection refused"},
    {QNetworkReply::RemoteHostClosedError, "Connection closed"},
    {QNetworkReply::HostNotFoundError, "Failed host lookup"},
    {QNetworkReply::TimeoutError, "Connection timed out"},
    {QNetworkReply::OperationCanceledError, "Request timed out"},
    {QNetworkReply::TemporaryNetworkFailureError, "Network is unreachable"},
    {QNetworkReply::NetworkSessionFailedError, "Network is unreachable"},
    {QNetworkReply::SslHandshakeFailedError, "TLS handshake failed"},
};

QString networkErrorText(QNetworkReply::NetworkError error) {
    for (const NetworkErrorText& entry : kNetworkErrorTexts)
        if (entry.error == error) return QString::fromLatin1(entry.text);
    return QStringLiteral("Network error %1").arg(static_cast<int>(error));
}

Result<base::json::Json> decodeReply(QNetworkReply& reply, bool tooLarge) {
    if (tooLarge)
        return IdentityError{QString::fromLatin1(kInternalError),
                             QStringLiteral("Reply larger than %1 bytes").arg(RestCaller::kMaxReplyBytes)};
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return IdentityError{QString::fromLatin1(kNetworkRequestFailed), networkErrorText(reply.error())};
    return decodeRestReply(status.toInt(), reply.readAll());
}

}  // namespace

RestCaller::RestCaller(QNetworkAccessManager& network, QString apiKey, int transferTimeoutMs)
    : network_(network), apiKey_(std::move(apiKey)), transferTimeoutMs_(transferTimeoutMs) {}

QCoro::Task<Result<base::json::Json>> RestCaller::postJson(QUrl url, base::json::Json body) {
    co_return co_await post(std::move(url), "application/json", base::json::dumpBytes(body));
}

QCoro::Task<Result<base::json::Json>> RestCaller::postForm(QUrl url, QList<QPair<QString, QString>> form) {
    // Every byte outside the unreserved set is escaped, '+', '=' and '/' of tokens included.
    QByteArray body;
    for (const auto& [name, value] : form) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    co_return co_await post(std::move(url), "application/x-www-form-urlencoded", body);
}

QCoro::Task<Result<base::json::Json>> RestCaller::post(QUrl url, QByteArray contentType, QByteArray body) {
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("key"), apiKey_);
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setTransferTimeout(transferTimeoutMs_);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        network_.post(request, body), [](QNetworkReply* r) { r->deleteLater(); });
    // The body stays in the reply until it ends: Qt buffers at most one byte past the bound, and the
    // reply is ended as soon as its announced or received length passes it. The abort waits for a later
    // turn, as aborting at once would resume this request inside Qt's signal.
    reply->setReadBufferSize(kMaxReplyBytes + 1);
    bool tooLarge = false;
    const QMetaObject::Connection watch = QObject::connect(
        reply.get(), &QNetworkReply::downloadProgress, reply.get(),
        [&tooLarge, raw = reply.get()](qint64 received, qint64 total) {
            if (tooLarge || (received <= kMaxReplyBytes && total <= kMaxReplyBytes)) return;
            tooLarge = true;
            QMetaObject::invokeMethod(raw, [raw] { raw->abort(); }, Qt::QueuedConnection);
        });
    co_await reply.get();
    QObject::disconnect(watch);
    co_return decodeReply(*reply, tooLarge);
}

}  // namespace identity
