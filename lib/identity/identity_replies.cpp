/*
 * Translates JSON replies into the client's own results: decodeRestReply separates success from
 * error, and the other two functions then pick the user and the token out of a successful object.
 * They keep no state, and missing fields become empty values or errors.
 */
#include "identity/identity_replies.h"

#include <algorithm>

namespace identity {

namespace json = base::json;

Result<json::Json> decodeRestReply(int httpStatus, const QByteArray& body) {
    const auto parsed = json::parse(body);
    if (httpStatus >= 200 && httpStatus < 300) {
        if (parsed && parsed->is_object()) return *parsed;
        return IdentityError{QString::fromLatin1(kInternalError), QStringLiteral("malformed reply")};
    }
    // An error body holds an object "error" with a text "message": "EMAIL_NOT_FOUND" there gives
    // code "user-not-found" and keeps the original text as the message. A 502 with an HTML body
    // falls through to "HTTP 502".
    if (parsed) {
        if (const auto* error = json::readObject(*parsed, "error")) {
            if (const auto message = json::readQString(*error, "message"))
                return IdentityError{errorCodeForServerMessage(*message), *message};
        }
    }
    return IdentityError{QString::fromLatin1(kInternalError), QStringLiteral("HTTP %1").arg(httpStatus)};
}

Result<IdentityUser> userFromAccountReply(const json::Json& reply, bool anonymous) {
    IdentityUser user;
    user.uid = json::readQString(reply, "localId").value_or(QString());
    user.email = json::readQString(reply, "email").value_or(QString());
    user.displayName = json::readQString(reply, "displayName").value_or(QString());
    user.refreshToken = json::readQString(reply, "refreshToken").value_or(QString());
    user.isAnonymous = anonymous;
    // The ID token is only required to be present; callers read it separately with tokenFromReply.
    if (user.uid.isEmpty() || user.refreshToken.isEmpty() || !json::readQString(reply, "idToken"))
        return IdentityError{QString::fromLatin1(kInternalError), QStringLiteral("malformed sign-in reply")};
    return user;
}

TokenReply tokenFromReply(const json::Json& reply, const char* tokenKey, const char* expiryKey) {
    std::int64_t seconds = 0;
    if (const auto number = json::readInt(reply, expiryKey))
        seconds = *number;
    else if (const auto text = json::readQString(reply, expiryKey))
        seconds = text->toLongLong();
    // Text that is not a number converts to 0, and negative lifetimes are raised to 0.
    return {json::readQString(reply, tokenKey).value_or(QString()), std::clamp<std::int64_t>(seconds, 0, kMaxTokenSeconds)};
}

}  // namespace identity
