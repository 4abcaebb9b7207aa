#pragma once

#include <QMap>
#include <QString>
#include <cstdint>
#include <optional>

namespace nakama {

/// A session of the game server: its tokens and what their claims say. Immutable; a refresh gives a
/// new session.
class Session {
public:
    /// Reads a session from its tokens: user id ("uid"), user name ("usn"), variables ("vrs") and
    /// expiry ("exp", seconds since the epoch) from the session token, the refresh token's expiry
    /// from its own "exp". None when either token is empty or the session token has no user id or
    /// expiry.
    static std::optional<Session> restore(const QString& token, const QString& refreshToken, bool created = false);

    const QString& token() const { return token_; }
    const QString& refreshToken() const { return refreshToken_; }
    bool created() const { return created_; }
    const QString& userId() const { return userId_; }
    const QString& username() const { return username_; }
    const QMap<QString, QString>& vars() const { return vars_; }
    /// Seconds since the epoch.
    std::int64_t expireTime() const { return expireTime_; }
    /// Seconds since the epoch; 0 when the refresh token carries no expiry.
    std::int64_t refreshExpireTime() const { return refreshExpireTime_; }

    /// True once `nowMs` (wall clock, ms since the epoch) has reached the token's expiry.
    bool isExpired(std::int64_t nowMs) const { return hasExpired(nowMs); }
    /// True when the token is expired at `atMs`.
    bool hasExpired(std::int64_t atMs) const { return atMs >= expireTime_ * 1000; }
    bool isRefreshExpired(std::int64_t nowMs) const { return nowMs >= refreshExpireTime_ * 1000; }

    bool operator==(const Session& other) const = default;

private:
    Session() = default;

    QString token_;
    QString refreshToken_;
    bool created_ = false;
    QString userId_;
    QString username_;
    QMap<QString, QString> vars_;
    std::int64_t expireTime_ = 0;
    std::int64_t refreshExpireTime_ = 0;
};

}  // namespace nakama
