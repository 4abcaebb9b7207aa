/*
 * Converts the user to and from the JSON text kept between runs; reading checks the version first,
 * then the two fields a session cannot do without.
 */
#include "identity/identity_user.h"

#include "base/json.h"

namespace identity {

namespace {
// Raising this makes texts stored by earlier builds unreadable, so their users would have to sign
// in again.
constexpr std::int64_t kStoredVersion = 1;
}

std::string IdentityUser::toStoredText() const {
    const base::json::Json object = {
        {"version", kStoredVersion},
        {"uid", uid.toStdString()},
        {"email", email.toStdString()},
        {"anonymous", isAnonymous},
        {"displayName", displayName.toStdString()},
        {"refreshToken", refreshToken.toStdString()},
    };
    return base::json::dump(object);
}

std::optional<IdentityUser> IdentityUser::fromStoredText(const QString& text) {
    namespace json = base::json;
    const auto object = json::parse(text.toUtf8());
    // A missing version compares unequal to 1 as well, so it is refused like a wrong one.
    if (!object || json::readInt(*object, "version") != kStoredVersion) return std::nullopt;
    IdentityUser user;
    user.uid = json::readQString(*object, "uid").value_or(QString());
    user.email = json::readQString(*object, "email").value_or(QString());
    user.isAnonymous = json::readBool(*object, "anonymous").value_or(false);
    user.displayName = json::readQString(*object, "displayName").value_or(QString());
    user.refreshToken = json::readQString(*object, "refreshToken").value_or(QString());
    if (user.uid.isEmpty() || user.refreshToken.isEmpty()) return std::nullopt;
    return user;
}

}  // namespace identity
