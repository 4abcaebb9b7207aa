#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "base/json.h"
#include "identity/identity_error.h"
#include "identity/identity_user.h"

namespace identity {

/// Token lifetimes are read within 0 .. this many seconds (about 31 years), so that an expiry
/// computed from one cannot overflow.
inline constexpr std::int64_t kMaxTokenSeconds = 1'000'000'000;

/// What an HTTP reply of the service's REST API says: the JSON object of a 2xx reply, the
/// service's own error of any other, or "internal-error" when the body cannot be read as either.
Result<base::json::Json> decodeRestReply(int httpStatus, const QByteArray& body);

/// The user of a sign-in, sign-up or link reply; refused as malformed without a user id, a
/// refresh token or an ID token.
Result<IdentityUser> userFromAccountReply(const base::json::Json& reply, bool anonymous);

/// An ID token of a reply and how long it lives.
struct TokenReply {
    QString token;  // empty when the reply has none
    std::int64_t lifetimeSeconds = 0;
};

/// Reads the token under `tokenKey` and its lifetime under `expiryKey` (a number or a decimal
/// text, as the service sends either), the lifetime clamped to 0 .. kMaxTokenSeconds.
TokenReply tokenFromReply(const base::json::Json& reply, const char* tokenKey, const char* expiryKey);

}  // namespace identity
