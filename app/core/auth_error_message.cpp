/*
 * Maps a failed sign-in to one localized text by trying its sources from the most exact to the
 * vaguest: the text code, the integer status, then known network phrases in the error's full text.
 * The first match decides, and an error that matches nothing gets the generic text. Two rule
 * tables hold the choice of text and whether the diagnostics line follows it. The extractors for
 * code, status and message also feed that diagnostics line, so a change to one of them can alter
 * both the chosen text and the line.
 */
#include "core/auth_error_message.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace core {

namespace {

using Text = QString (l10n::AppLocalizations::*)() const;
using L = l10n::AppLocalizations;

/// When the diagnostics line is appended to a text.
enum class Suffix { Never, Always, WhenAsked };

// The text is a pointer to a member function, so the wording is fetched only once a rule has
// matched, from the localizations the caller passed in.
struct FirebaseRule {
    std::initializer_list<const char*> codes;
    Text text;
    Suffix suffix;
};

// A status listed in no rule, 7 for example, is not an error here: the search goes on to the
// network phrases.
struct StatusRule {
    std::initializer_list<std::int64_t> statuses;
    Text text;
    Suffix suffix;
};

// Tested in this order; the first match decides. Codes compare exactly, case included.
const FirebaseRule kFirebaseRules[] = {
    {{"user-not-found"}, &L::authErrorNotRegistered, Suffix::Never},
    {{"wrong-password", "invalid-credential", "invalid-login-credentials", "INVALID_LOGIN_CREDENTIALS"},
     &L::authErrorWrongPassword,
     Suffix::Never},
    {{"email-already-in-use"}, &L::authErrorInUse, Suffix::Never},
    {{"invalid-email", "weak-password"}, &L::authErrorCheckInput, Suffix::Never},
    {{"network-request-failed", "too-many-requests"}, &L::authErrorNoConnection, Suffix::Never},
    {{"operation-not-allowed", "configuration-not-found", "api-key-not-valid",
      "api-key-not-valid.-please-pass-a-valid-api-key.", "internal-error", "keychain-error"},
     &L::authErrorGeneric,
     Suffix::Always},
};

// gRPC status codes: 5 not found, 16 unauthenticated, 6 already exists, 3 invalid argument,
// 14 unavailable, 4 deadline exceeded, 13 internal, 2 unknown.
const StatusRule kStatusRules[] = {
    {{5}, &L::authErrorNotRegistered, Suffix::Never},
    {{16}, &L::authErrorWrongPassword, Suffix::Never},
    {{6}, &L::authErrorInUse, Suffix::Never},
    {{3}, &L::authErrorCheckInput, Suffix::Never},
    {{14, 4}, &L::authErrorNoConnection, Suffix::Never},
    {{13, 2}, &L::authErrorGeneric, Suffix::Always},
};

// Compared with case, anywhere in the error's full text.
const char* const kNetworkSubstrings[] = {
    "SocketException",    "Connection refused",     "Connection reset", "Connection closed",
    "Failed host lookup", "Network is unreachable", "TimeoutException", "ClientException",
};

// Counted in QString's UTF-16 units. A message of 161 is cut to 160 and gets an ellipsis; one of
// exactly 160 stays whole.
constexpr qsizetype kMaxDiagnosticsMessage = 160;

// An integer code and an empty text both count as no code, which lets callers go on to the status.
std::optional<QString> firebaseAuthCode(const AuthError& error) {
    const auto* code = std::get_if<QString>(&error.code);
    if (code == nullptr || code->isEmpty()) return std::nullopt;
    return *code;
}

// An integer code wins. Otherwise the first "code:" followed by digits in the full text is used,
// so "failed (code: 14, ...)" gives 14.
std::optional<std::int64_t> grpcStatusCode(const AuthError& error) {
    if (const auto* status = std::get_if<std::int64_t>(&error.code)) return *status;
    static const QRegularExpression pattern(QStringLiteral("code:\\s*(\\d+)"));
    const QRegularExpressionMatch match = pattern.match(error.text);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong value = match.captured(1).toLongLong(&ok);
    // Digits too large for 64 bits count as no status.
    if (!ok) return std::nullopt;
    return value;
}

std::optional<QString> errorMessageText(const AuthError& error) {
    if (error.message && !error.message->trimmed().isEmpty()) return error.message->trimmed();
    const QString text = error.text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text.section(QLatin1Char('\n'), 0, 0);
}

bool looksLikeNetworkError(const AuthError& error) {
    return std::any_of(std::begin(kNetworkSubstrings), std::end(kNetworkSubstrings),
                       [&](const char* needle) { return error.text.contains(QLatin1String(needle)); });
}

QString withDiag(const QString& text, const AuthError& error, bool flag) {
    if (!flag) return text;
    return text + QLatin1Char('\n') + QLatin1Char('[') + authErrorDiagnostics(error) + QLatin1Char(']');
}

QString decide(const L& texts, Text text, Suffix suffix, const AuthError& error, bool diagnostics) {
    // WhenAsked follows the caller's flag; Always and Never ignore it.
    const bool flag = suffix == Suffix::Always || (suffix == Suffix::WhenAsked && diagnostics);
    return withDiag((texts.*text)(), error, flag);
}

}  // namespace

// A text code found in no rule does not end the search. With the code "other" and "code: 14" in
// the full text, the second table still gives the no-connection text.
QString authErrorMessage(const AuthError& error, const l10n::AppLocalizations& texts, bool diagnostics) {
    if (const auto code = firebaseAuthCode(error)) {
        for (const FirebaseRule& rule : kFirebaseRules)
            for (const char* candidate : rule.codes)
                if (*code == QLatin1String(candidate))
                    return decide(texts, rule.text, rule.suffix, error, diagnostics);
    }
    if (const auto status = grpcStatusCode(error)) {
        for (const StatusRule& rule : kStatusRules)
            if (std::find(rule.statuses.begin(), rule.statuses.end(), *status) != rule.statuses.end())
                return decide(texts, rule.text, rule.suffix, error, diagnostics);
    }
    if (looksLikeNetworkError(error)) return texts.authErrorNoConnection();
    return decide(texts, &L::authErrorGeneric, Suffix::WhenAsked, error, diagnostics);
}

// A text code, even one unknown to the rules, hides the status here. Type "AuthError", status 13
// and message "boom" give "AuthError · grpc=13 · boom".
QString authErrorDiagnostics(const AuthError& error) {
    QStringList parts{error.typeName};
    if (const auto code = firebaseAuthCode(error))
        parts.append(*code);
    else if (const auto status = grpcStatusCode(error))
        parts.append(QStringLiteral("grpc=%1").arg(*status));
    if (const auto message = errorMessageText(error); message && !message->isEmpty()) {
        if (message->size() > kMaxDiagnosticsMessage)
            parts.append(message->left(kMaxDiagnosticsMessage) + QChar(0x2026));
        else
            parts.append(*message);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

}  // namespace core
