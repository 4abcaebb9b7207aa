#pragma once

#include <QString>
#include <string>

namespace nakama {

/// "Basic " and the standard Base64 of the server key and a colon (the key as user name, an empty
/// password): the authorization of the calls made without a session.
std::string basicAuthorization(const QString& serverKey);
/// "Bearer " and the session token: the authorization of every call made for a session.
std::string bearerAuthorization(const QString& token);

}  // namespace nakama
