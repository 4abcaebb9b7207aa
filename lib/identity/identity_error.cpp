#include "identity/identity_error.h"

namespace identity {

namespace {

struct MessageCode {
    const char* serverMessage;
    const char* code;
};

// The service's REST messages and the codes the sign-in texts and screens read.
const MessageCode kMessageCodes[] = {
    {"EMAIL_NOT_FOUND", "user-not-found"},
    {"USER_NOT_FOUND", "user-not-found"},
    {"INVALID_PASSWORD", "wrong-password"},
    {"INVALID_LOGIN_CREDENTIALS", "invalid-credential"},
    {"EMAIL_EXISTS", "email-already-in-use"},
    {"CREDENTIAL_ALREADY_IN_USE", "credential-already-in-use"},
    {"PROVIDER_ALREADY_LINKED", "provider-already-linked"},
    {"INVALID_EMAIL", "invalid-email"},
    {"MISSING_EMAIL", "missing-email"},
    {"MISSING_PASSWORD", "missing-password"},
    {"WEAK_PASSWORD", "weak-password"},
    {"TOO_MANY_ATTEMPTS_TRY_LATER", "too-many-requests"},
    {"OPERATION_NOT_ALLOWED", "operation-not-allowed"},
    {"PASSWORD_LOGIN_DISABLED", "operation-not-allowed"},
    {"CONFIGURATION_NOT_FOUND", "configuration-not-found"},
    {"API_KEY_INVALID", "api-key-not-valid"},
    {"USER_DISABLED", "user-disabled"},
    {"CREDENTIAL_TOO_OLD_LOGIN_AGAIN", "requires-recent-login"},
    {"TOKEN_EXPIRED", "user-token-expired"},
    {"INVALID_ID_TOKEN", "invalid-user-token"},
    {"INVALID_REFRESH_TOKEN", "invalid-user-token"},
    {"MISSING_REFRESH_TOKEN", "invalid-user-token"},
};

}  // namespace

QString errorCodeForServerMessage(const QString& serverMessage) {
    // Messages may carry a detail after " : " ("WEAK_PASSWORD : Password should be ...").
    const QString head = serverMessage.section(QStringLiteral(" : "), 0, 0).trimmed();
    for (const MessageCode& entry : kMessageCodes)
        if (head == QLatin1String(entry.serverMessage)) return QString::fromLatin1(entry.code);
    // The hosted service words an unknown key as a sentence rather than a code.
    if (head.startsWith(QLatin1String("API key not valid"))) return QStringLiteral("api-key-not-valid");
    return QString::fromLatin1(kInternalError);
}

}  // namespace identity
