#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/json.h"

namespace game_server_peer {

/// JWT-shaped tokens signed with HMAC-SHA256 under the peer's secret.
class TokenSigner {
public:
    explicit TokenSigner(std::string secret) : secret_(std::move(secret)) {}

    /// "header.claims.signature" with the given claims.
    std::string sign(const base::json::Json& claims) const;
    /// The claims when the signature matches and "exp" (seconds) lies after `nowSec`; none otherwise.
    std::optional<base::json::Json> verify(const std::string& token, std::int64_t nowSec) const;

private:
    std::string secret_;
};

/// The claims of an identity-service ID token, read without a signature check, and whether the
/// token was unsigned ("alg": "none", as the local identity emulator issues them).
struct IdentityToken {
    base::json::Json claims;
    bool unsignedToken = false;
};
std::optional<IdentityToken> readIdentityToken(const std::string& token);

/// 32 random lowercase hexadecimal digits.
std::string randomHex(int bytes = 16);

}  // namespace game_server_peer
