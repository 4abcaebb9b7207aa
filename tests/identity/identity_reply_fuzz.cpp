// Fuzz target: a reply of the identity service's REST API (the first byte picks the HTTP status,
// the rest is the body) gives a JSON object or an error with a code, never a crash; a user read
// from it has the user id and refresh token it needs, and token lifetimes stay in range.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "identity/identity_replies.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int status = 100 + 2 * data[0];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const auto reply = identity::decodeRestReply(status, body);
    if (!reply) {
        check(!reply.error().code.isEmpty());
        return 0;
    }
    check(status >= 200 && status < 300 && reply.value().is_object());
    for (const bool anonymous : {false, true}) {
        if (const auto user = identity::userFromAccountReply(reply.value(), anonymous)) {
            check(!user.value().uid.isEmpty() && !user.value().refreshToken.isEmpty());
            check(user.value().isAnonymous == anonymous);
        }
    }
    for (const auto& [token, expiry] : {std::pair{"idToken", "expiresIn"}, std::pair{"id_token", "expires_in"}}) {
        const identity::TokenReply read = identity::tokenFromReply(reply.value(), token, expiry);
        check(read.lifetimeSeconds >= 0 && read.lifetimeSeconds <= identity::kMaxTokenSeconds);
    }
    return 0;
}
