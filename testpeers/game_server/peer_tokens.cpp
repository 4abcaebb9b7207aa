/*
 * Signs and checks compact three-part tokens and makes random hexadecimal ids. Signing and
 * verifying both compute the HMAC over the encoded text, not over the parsed JSON, so the two
 * sides agree without having to serialise the claims the same way twice. Identity tokens take a
 * separate path that only decodes them.
 */
#include "game_server/peer_tokens.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include "nakama/token_claims.h"

namespace game_server_peer {

namespace {

QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray signature(const QByteArray& signingInput, const std::string& secret) {
    return QMessageAuthenticationCode::hash(signingInput, QByteArray::fromStdString(secret),
                                            QCryptographicHash::Sha256);
}

}  // namespace

std::string TokenSigner::sign(const base::json::Json& claims) const {
    const QByteArray header = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray body = base64Url(base::json::dumpBytes(claims));
    const QByteArray input = header + '.' + body;
    return (input + '.' + base64Url(signature(input, secret_))).toStdString();
}

// The signature is compared before the claims are decoded. The header's "alg" is not consulted:
// HMAC-SHA256 is computed whatever it says.
std::optional<base::json::Json> TokenSigner::verify(const std::string& token, std::int64_t nowSec) const {
    const QByteArray bytes = QByteArray::fromStdString(token);
    const qsizetype lastDot = bytes.lastIndexOf('.');
    // lastIndexOf gives -1 without a dot, and 0 would leave nothing in front of the signature.
    if (lastDot <= 0) return std::nullopt;
    const QByteArray expected = base64Url(signature(bytes.left(lastDot), secret_));
    if (bytes.mid(lastDot + 1) != expected) return std::nullopt;
    auto claims = nakama::decodeTokenClaims(QString::fromLatin1(bytes));
    if (!claims) return std::nullopt;
    const auto expiry = base::json::readNumber(*claims, "exp");
    // A token without a numeric "exp" is refused, and so is one whose "exp" equals `nowSec`.
    if (!expiry || *expiry <= static_cast<double>(nowSec)) return std::nullopt;
    return claims;
}

std::optional<IdentityToken> readIdentityToken(const std::string& token) {
    const QList<QByteArray> parts = QByteArray::fromStdString(token).split('.');
    // An unsigned token still has three parts: "header.claims." splits into two texts and an empty
    // last one.
    if (parts.size() != 3) return std::nullopt;
    const auto header = QByteArray::fromBase64Encoding(
        parts[0], QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!header) return std::nullopt;
    const auto headerJson = base::json::parse(*header);
    auto claims = nakama::decodeTokenClaims(QString::fromStdString(token));
    if (!headerJson || !claims) return std::nullopt;
    const bool unsignedToken = base::json::readString(*headerJson, "alg").value_or("") == "none";
    return IdentityToken{std::move(*claims), unsignedToken};
}

// Each byte becomes two digits, so randomHex(5) returns ten.
std::string randomHex(int bytes) {
    QByteArray raw(bytes, '\0');
    for (char& byte : raw) byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return raw.toHex().toStdString();
}

}  // namespace game_server_peer
