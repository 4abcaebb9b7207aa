/*
 * Checks how a failed sign-in becomes a message for the user and a diagnostics line.
 * authErrorMessage() looks at the error's code, then at a status held as a number or found in the
 * text, then at known network phrases, and otherwise uses the generic text. The message set passed
 * in supplies the wording, and authErrorDiagnostics() supplies the bracketed line that some
 * generic messages carry. The helpers build the error shapes that the rules tell apart: a text
 * code, a numeric status, or text alone.
 */
#include "core/auth_error_message.h"

#include <gtest/gtest.h>

namespace {

using core::AuthError;

// Builds an error whose code is text. The message appears both as its own field and inside the
// full text, as the two arguments of one arg() call, which fills both places at once and so leaves
// a "%1" inside the message untouched.
AuthError firebase(const char* code, QString message = QStringLiteral("boom")) {
    return {QStringLiteral("FirebaseAuthException"), QString::fromLatin1(code), message,
            QStringLiteral("[firebase_auth/%1] %2").arg(QString::fromLatin1(code), message)};
}

// The status has to be a 64-bit integer to select the numeric alternative of the code. It is also
// written into the text as "code: N", the form searched for when an error has no numeric code.
AuthError grpc(std::int64_t status) {
    return {QStringLiteral("GrpcError"), status, QStringLiteral("failed"),
            QStringLiteral("gRPC Error (code: %1, codeName: X, message: failed)").arg(status)};
}

// Neither a code nor a message is set, so both the rules and the diagnostics have only the text to
// work with.
AuthError textOnly(const QString& text, const QString& type = QStringLiteral("Exception")) {
    return {type, std::monostate{}, std::nullopt, text};
}

// Names the six possible messages without tying the cases to a language; textOf() turns a name
// into the wording of a message set.
enum class Expect { NotRegistered, WrongPassword, InUse, CheckInput, NoConnection, Generic };

QString textOf(Expect expect, const l10n::AppLocalizations& t) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new one. Generic leaves the switch for the final return, which also gives every path a
    // value.
    switch (expect) {
        case Expect::NotRegistered:
            return t.authErrorNotRegistered();
        case Expect::WrongPassword:
            return t.authErrorWrongPassword();
        case Expect::InUse:
            return t.authErrorInUse();
        case Expect::CheckInput:
            return t.authErrorCheckInput();
        case Expect::NoConnection:
            return t.authErrorNoConnection();
        case Expect::Generic:
            break;
    }
    return t.authErrorGeneric();
}

// The two flags are separate because the suffix depends on the error as well as on the request:
// some generic errors carry it always, others only when asked, and the specific messages never.
struct RuleCase {
    const char* name;
    AuthError error;
    Expect text;
    bool suffixWhenNotAsked;  // diagnostics appended with diagnostics = false
    bool suffixWhenAsked;     // ... and with diagnostics = true
};

TEST(AuthErrorMessage, rulesApplyInTheirOrder) {
    // The mixed cases fix the order. "user-disabled" is not in the table, so "code: 5" in its text
    // decides and gives NotRegistered; "user-not-found" is in the table and wins over "code: 16".
    // Status 7 has no message of its own, so "SocketException" in the text can still give
    // NoConnection. Matching is case-sensitive throughout, and a number of twenty nines, too large
    // for 64 bits, counts as no status.
    const RuleCase cases[] = {
        // Identity-service codes first.
        {"user-not-found", firebase("user-not-found"), Expect::NotRegistered, false, false},
        {"wrong-password", firebase("wrong-password"), Expect::WrongPassword, false, false},
        {"invalid-credential", firebase("invalid-credential"), Expect::WrongPassword, false, false},
        {"invalid-login-credentials", firebase("invalid-login-credentials"), Expect::WrongPassword, false,
         false},
        {"INVALID_LOGIN_CREDENTIALS", firebase("INVALID_LOGIN_CREDENTIALS"), Expect::WrongPassword, false,
         false},
        {"email-already-in-use", firebase("email-already-in-use"), Expect::InUse, false, false},
        {"invalid-email", firebase("invalid-email"), Expect::CheckInput, false, false},
        {"weak-password", firebase("weak-password"), Expect::CheckInput, false, false},
        {"network-request-failed", firebase("network-request-failed"), Expect::NoConnection, false, false},
        {"too-many-requests", firebase("too-many-requests"), Expect::NoConnection, false, false},
        {"operation-not-allowed", firebase("operation-not-allowed"), Expect::Generic, true, true},
        {"configuration-not-found", firebase("configuration-not-found"), Expect::Generic, true, true},
        {"api-key-not-valid", firebase("api-key-not-valid"), Expect::Generic, true, true},
        {"api-key-not-valid long", firebase("api-key-not-valid.-please-pass-a-valid-api-key."),
         Expect::Generic, true, true},
        {"internal-error", firebase("internal-error"), Expect::Generic, true, true},
        {"keychain-error", firebase("keychain-error"), Expect::Generic, true, true},
        // Codes compare exactly: another case is another code.
        {"USER-NOT-FOUND", firebase("USER-NOT-FOUND"), Expect::Generic, false, true},
        // A code not in the table goes on to the status...
        {"user-disabled", firebase("user-disabled"), Expect::Generic, false, true},
        {"unknown code, status in text",
         {"FirebaseAuthException", QStringLiteral("user-disabled"), std::nullopt, "failed (code: 5)"},
         Expect::NotRegistered,
         false,
         false},
        // ...but a table code wins over a status in the text.
        {"code before status",
         {"FirebaseAuthException", QStringLiteral("user-not-found"), std::nullopt, "code: 16"},
         Expect::NotRegistered,
         false,
         false},
        // Statuses of the game server.
        {"grpc 5", grpc(5), Expect::NotRegistered, false, false},
        {"grpc 16", grpc(16), Expect::WrongPassword, false, false},
        {"grpc 6", grpc(6), Expect::InUse, false, false},
        {"grpc 3", grpc(3), Expect::CheckInput, false, false},
        {"grpc 14", grpc(14), Expect::NoConnection, false, false},
        {"grpc 4", grpc(4), Expect::NoConnection, false, false},
        {"grpc 13", grpc(13), Expect::Generic, true, true},
        {"grpc 2", grpc(2), Expect::Generic, true, true},
        {"grpc 7", grpc(7), Expect::Generic, false, true},
        // A status found only in the text: "code:" then any number of blanks.
        {"code:  16 in text", textOnly("call failed, code:  16"), Expect::WrongPassword, false, false},
        {"code:14 in text", textOnly("code:14"), Expect::NoConnection, false, false},
        {"CODE: 16 in text", textOnly("CODE: 16"), Expect::Generic, false, true},
        {"empty text code",
         {"FirebaseAuthException", QString(), std::nullopt, "code: 6"},
         Expect::InUse,
         false,
         false},
        {"status too large to parse", textOnly("code: 99999999999999999999"), Expect::Generic, false, true},
        // A status outside the table, then the network substrings.
        {"grpc 7 with network text",
         {"GrpcError", std::int64_t{7}, std::nullopt, "SocketException: x"},
         Expect::NoConnection,
         false,
         false},
        {"SocketException", textOnly("SocketException: Connection failed"), Expect::NoConnection, false,
         false},
        {"Connection refused", textOnly("OS Error: Connection refused, errno = 111"), Expect::NoConnection,
         false, false},
        {"Connection reset", textOnly("Connection reset by peer"), Expect::NoConnection, false, false},
        {"Connection closed", textOnly("Connection closed before full header"), Expect::NoConnection, false,
         false},
        {"Failed host lookup", textOnly("Failed host lookup: 'x'"), Expect::NoConnection, false, false},
        {"Network is unreachable", textOnly("Network is unreachable"), Expect::NoConnection, false, false},
        {"TimeoutException", textOnly("TimeoutException after 0:00:10.000000"), Expect::NoConnection, false,
         false},
        {"ClientException", textOnly("ClientException: x"), Expect::NoConnection, false, false},
        {"lower-case substring", textOnly("connection refused"), Expect::Generic, false, true},
        {"nothing known", textOnly("StateError: bad"), Expect::Generic, false, true},
    };
    const l10n::AppLocalizationsEn en;
    for (const auto& c : cases) {
        // Each error runs with and without the request for diagnostics, so a suffix that appears
        // or goes missing in only one mode is caught.
        for (const bool asked : {false, true}) {
            const QString message = core::authErrorMessage(c.error, en, asked);
            const QString base = textOf(c.text, en);
            const bool suffix = asked ? c.suffixWhenAsked : c.suffixWhenNotAsked;
            // The suffix is built with the function under test, so this checks only whether and
            // where it appears, on a new line in brackets. Its content is fixed by the diagnostics
            // test further down.
            const QString expected = suffix ? base + "\n[" + core::authErrorDiagnostics(c.error) + "]" : base;
            EXPECT_EQ(message, expected) << c.name << (asked ? " (asked)" : "");
        }
    }
}

TEST(AuthErrorMessage, theMessageSetChoosesTheLanguage) {
    // The third argument is left out here. These errors have specific messages, so no suffix can
    // follow and the localized sentence is the entire result.
    EXPECT_EQ(core::authErrorMessage(grpc(14), l10n::AppLocalizationsKo()),
              QString::fromUtf8("서버에 연결할 수 없습니다. 인터넷 연결을 확인한 뒤 다시 시도해 주세요."));
    EXPECT_EQ(core::authErrorMessage(grpc(5), l10n::AppLocalizationsJa()),
              QString::fromUtf8("登録されていないメールアドレスです。先に新規登録してください。"));
    EXPECT_EQ(core::authErrorMessage(firebase("email-already-in-use"), l10n::AppLocalizationsZh()),
              QString::fromUtf8("该邮箱或名称已被使用。"));
}

TEST(AuthErrorMessage, longInternalErrorInKoreanCarriesTheShortenedDiagnostics) {
    // Nearly twice the 160 characters that the diagnostics keep of a message, so the cut and its
    // mark must both show.
    const QString longMessage = QString(300, QChar('x'));
    const AuthError error = firebase("internal-error", longMessage);
    // An internal error carries its diagnostics without being asked, so the suffix is expected
    // even though the call below passes no flag. The parts are the type, the code and the first
    // 160 letters followed by "…".
    const QString expected = QString::fromUtf8("문제가 발생했습니다. 잠시 후 다시 시도해 주세요.") + "\n[" +
                             "FirebaseAuthException" + QString::fromUtf8(" · ") + "internal-error" +
                             QString::fromUtf8(" · ") + QString(160, QChar('x')) + QString::fromUtf8("…") +
                             "]";
    EXPECT_EQ(core::authErrorMessage(error, l10n::AppLocalizationsKo()), expected);
}

TEST(AuthErrorDiagnostics, partsJoinedByAMiddleDot) {
    // Blank parts are left out together with their separator, so an error with no usable text
    // gives only its type. A message is trimmed before use, a blank one gives way to the text, and
    // of a text with several lines only the first is kept. A numeric status is written as
    // "grpc=N", even when it was only found in the text.
    const struct {
        const char* name;
        AuthError error;
        const char* expected;
    } cases[] = {
        {"identity code", firebase("user-disabled", "  disabled  "),
         "FirebaseAuthException · user-disabled · disabled"},
        {"status", grpc(14), "GrpcError · grpc=14 · failed"},
        {"status from text, first line only", textOnly("  line one code: 4\nline two  ", "TimeoutError"),
         "TimeoutError · grpc=4 · line one code: 4"},
        {"blank message falls back to the text",
         {"E", std::monostate{}, QStringLiteral("   "), "text"},
         "E · text"},
        {"nothing but the type", textOnly(""), "Exception"},
        {"blank text", textOnly(" \n "), "Exception"},
        {"exactly 160 kept whole", textOnly(QString(160, QChar('y'))), nullptr},
    };
    for (const auto& c : cases) {
        const QString line = core::authErrorDiagnostics(c.error);
        // A null expectation marks the one case whose line is built at run time: exactly 160
        // letters stay whole and get no "…", which puts the limit between 160 and 161.
        if (c.expected)
            EXPECT_EQ(line, QString::fromUtf8(c.expected)) << c.name;
        else
            EXPECT_EQ(line, "Exception" + QString::fromUtf8(" · ") + QString(160, QChar('y'))) << c.name;
    }
}

}  // namespace
