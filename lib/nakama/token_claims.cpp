/*
 * Reads the claims of a JWT, the JSON object in the middle of its three dot-separated parts.
 */
#include "nakama/token_claims.h"

#include <QByteArray>
#include <QList>

namespace nakama {

std::optional<base::json::Json> decodeTokenClaims(const QString& token) {
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3 || parts[1].isEmpty()) return std::nullopt;
    // Aborting on errors rejects a damaged part instead of decoding it with the bad characters
    // skipped.
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1], QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    auto claims = base::json::parse(*decoded);
    if (!claims || !claims->is_object()) return std::nullopt;
    return claims;
}

}  // namespace nakama
