/*
 * Answers the account-deletion mail request by checking the posted JSON alone, without keeping
 * state, and registers that answer as a POST handler on a web host peer.
 */
#include "web_host/account_deletion_mail.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace testpeers {

WebHostAnswer answerAccountDeletionMail(const QByteArray& body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) return {400, R"({"error":"body must be a JSON object"})"};
    // A missing or non-string "email" becomes an empty string here and so ends in the 400 below.
    const QString email = document.object().value(QStringLiteral("email")).toString().trimmed();
    if (email.isEmpty() || !email.contains(QLatin1Char('@'))) return {400, R"({"error":"email required"})"};
    return {200, R"({"ok":true})"};
}

void serveAccountDeletionMail(WebHostPeer& peer, const QString& prefix) {
    peer.servePost(prefix + QStringLiteral("/requestAccountDeletionEmail"), answerAccountDeletionMail);
}

}  // namespace testpeers
