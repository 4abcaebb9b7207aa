#pragma once

#include <QString>

#include "web_host/web_host_peer.h"

namespace testpeers {

/// Where the local deployment names the account-deletion mail endpoint on the web host.
inline const QString kLocalAccountDeletionPrefix = QStringLiteral("/account-deletion");

/// The account-deletion mail endpoint as its cloud function answers: a POST of a JSON object whose
/// "email" is an address is accepted with 200 (no mail leaves the machine); anything else is refused
/// with 400 and a reason.
WebHostAnswer answerAccountDeletionMail(const QByteArray& body);

/// Serves the endpoint at `prefix` + "/requestAccountDeletionEmail" on `peer`.
void serveAccountDeletionMail(WebHostPeer& peer, const QString& prefix = kLocalAccountDeletionPrefix);

}  // namespace testpeers
