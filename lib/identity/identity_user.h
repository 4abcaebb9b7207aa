#pragma once

#include <QString>
#include <optional>
#include <string>

namespace identity {

/// The signed-in user of the identity service as the client keeps it across runs.
struct IdentityUser {
    QString uid;
    QString email;  // empty for a guest
    bool isAnonymous = false;
    QString displayName;
    /// Long-lived credential from which fresh ID tokens are obtained: a secret.
    QString refreshToken;

    bool operator==(const IdentityUser&) const = default;

    /// The stored form (JSON text with a version field).
    std::string toStoredText() const;
    /// Reads the stored form; anything malformed, of another version or without a user id or
    /// refresh token gives none.
    static std::optional<IdentityUser> fromStoredText(const QString& text);
};

}  // namespace identity
