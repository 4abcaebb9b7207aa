/*
 * Builds the two authorization values; the key "abc" gives the credentials "abc:" and so "Basic
 * YWJjOg==".
 */
#include "nakama/auth_header.h"

#include <QByteArray>

namespace nakama {

std::string basicAuthorization(const QString& serverKey) {
    const QByteArray credentials = serverKey.toUtf8() + ':';
    return "Basic " + credentials.toBase64().toStdString();
}

std::string bearerAuthorization(const QString& token) { return "Bearer " + token.toStdString(); }

}  // namespace nakama
