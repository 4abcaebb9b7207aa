#pragma once

#include <QString>
#include <optional>

#include "base/json.h"

namespace nakama {

/// The claims of a JWT-shaped token ("header.claims.signature", each part Base64url without
/// padding): the middle part decoded as a JSON object. None for any other shape. The signature is
/// not checked: the client only reads what the server put in its own tokens.
std::optional<base::json::Json> decodeTokenClaims(const QString& token);

}  // namespace nakama
