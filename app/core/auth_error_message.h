#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

#include "l10n/app_localizations.h"

namespace core {

/// What is known of a failed sign-in, sign-up or upgrade, whatever raised it: the identity
/// service (a text code), the game server's API (an integer status) or the network (text only).
struct AuthError {
    /// The name of the error's type, first part of the diagnostics line.
    QString typeName;
    /// The error's `code` member: none, a text or an integer.
    std::variant<std::monostate, QString, std::int64_t> code;
    /// The error's `message` member, when it has one.
    std::optional<QString> message;
    /// The error's full text.
    QString text;
};

/// The short user-facing text for `error` in the language of `texts`. With `diagnostics`, the
/// generic fallback carries the diagnostics line on a second line; configuration and internal
/// failures always carry it.
QString authErrorMessage(const AuthError& error, const l10n::AppLocalizations& texts,
                         bool diagnostics = false);

/// One line for logs and support: type · code (or grpc=N) · message (at most 160 characters).
QString authErrorDiagnostics(const AuthError& error);

}  // namespace core
