/*
 * Builds a session from two tokens by decoding their claims. The session token must yield a user
 * id and an expiry, while the name, the variables and the refresh token's expiry may be missing.
 */
#include "nakama/session.h"

#include "nakama/token_claims.h"

namespace nakama {

namespace {
// Expiry claims far outside any real date are kept in a range where millisecond arithmetic is safe.
std::int64_t claimSeconds(double value) {
    constexpr double kMax = 1e12;  // about 31,700 years after the epoch
    // Written as a negation so that NaN also gives 0, as -5 does. Larger values are capped before
    // the cast, and 1e12 seconds times 1000 is 1e15, which fits 64 bits.
    if (!(value > 0)) return 0;
    return static_cast<std::int64_t>(value < kMax ? value : kMax);
}
}  // namespace

std::optional<Session> Session::restore(const QString& token, const QString& refreshToken, bool created) {
    if (token.isEmpty() || refreshToken.isEmpty()) return std::nullopt;
    const auto claims = decodeTokenClaims(token);
    if (!claims) return std::nullopt;
    auto userId = base::json::readQString(*claims, "uid");
    const auto expiry = base::json::readNumber(*claims, "exp");
    if (!userId || userId->isEmpty() || !expiry) return std::nullopt;

    Session session;
    session.token_ = token;
    session.refreshToken_ = refreshToken;
    session.created_ = created;
    session.userId_ = std::move(*userId);
    session.username_ = base::json::readQString(*claims, "usn").value_or(QString());
    session.expireTime_ = claimSeconds(*expiry);
    if (const auto* vars = base::json::readObject(*claims, "vrs"); vars && vars->is_object()) {
        for (const auto& [key, value] : vars->items()) {
            // Variables that are not strings are skipped and do not make the session fail.
            if (value.is_string()) {
                session.vars_.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
            }
        }
    }
    // An unreadable refresh token leaves the expiry at 0, so isRefreshExpired is true for any
    // present-day time.
    if (const auto refreshClaims = decodeTokenClaims(refreshToken)) {
        session.refreshExpireTime_ = claimSeconds(base::json::readNumber(*refreshClaims, "exp").value_or(0));
    }
    return session;
}

}  // namespace nakama
