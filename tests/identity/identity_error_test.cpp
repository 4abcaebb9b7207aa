/*
 * Checks the pieces below the identity client that need neither network nor emulator: the mapping
 * from the service's error messages to codes, the choice of base addresses from an endpoint, and
 * the stored form of a user. The mapping runs as a table, one test per message; the rest are plain
 * tests. In all three areas, input that is not recognised must give a defined result:
 * internal-error, an unusable config or no user.
 */
#include "identity/identity_error.h"

#include <gtest/gtest.h>

#include "identity/identity_config.h"
#include "identity/identity_user.h"

namespace {

struct MessageCase {
    const char* serverMessage;
    const char* code;
};

class ServerMessageCodes : public testing::TestWithParam<MessageCase> {};

TEST_P(ServerMessageCodes, mapToTheCodesTheSignInTextsRead) {
    EXPECT_EQ(identity::errorCodeForServerMessage(QString::fromUtf8(GetParam().serverMessage)),
              QString::fromUtf8(GetParam().code));
}

// Where a message has a code, a colon and free text, the code decides: the long WEAK_PASSWORD
// message gives weak-password. The API key message is a sentence, yet has a code of its own.
// Unknown and empty messages fall back to internal-error.
INSTANTIATE_TEST_SUITE_P(
    Table, ServerMessageCodes,
    testing::Values(MessageCase{"EMAIL_NOT_FOUND", "user-not-found"},
                    MessageCase{"INVALID_PASSWORD", "wrong-password"},
                    MessageCase{"INVALID_LOGIN_CREDENTIALS", "invalid-credential"},
                    MessageCase{"EMAIL_EXISTS", "email-already-in-use"},
                    MessageCase{"INVALID_EMAIL", "invalid-email"},
                    MessageCase{"WEAK_PASSWORD : Password should be at least 6 characters", "weak-password"},
                    MessageCase{"TOO_MANY_ATTEMPTS_TRY_LATER : Access disabled", "too-many-requests"},
                    MessageCase{"CREDENTIAL_TOO_OLD_LOGIN_AGAIN", "requires-recent-login"},
                    MessageCase{"CONFIGURATION_NOT_FOUND", "configuration-not-found"},
                    MessageCase{"API key not valid. Please pass a valid API key.", "api-key-not-valid"},
                    MessageCase{"USER_DISABLED", "user-disabled"},
                    MessageCase{"SOMETHING_NEW", "internal-error"}, MessageCase{"", "internal-error"}));

TEST(IdentityConfig, anEmulatorEndpointServesBothApisUnderItsAddress) {
    // The endpoint's trailing slash must not double: the API's host name follows the port after a
    // single slash.
    const auto config = identity::IdentityConfig::forEndpoint(QUrl("http://127.0.0.1:9099/"), "k");
    EXPECT_EQ(config.accountsBase.toString(), "http://127.0.0.1:9099/identitytoolkit.googleapis.com/v1");
    EXPECT_EQ(config.tokenBase.toString(), "http://127.0.0.1:9099/securetoken.googleapis.com/v1");
    EXPECT_TRUE(config.isUsable());
}

TEST(IdentityConfig, theHostedServiceOnlyWhenNamedAndNoKeyIsUnusable) {
    // A null key leaves the config unusable even though both base addresses are filled in.
    const auto hosted =
        identity::IdentityConfig::forEndpoint(QUrl("https://identitytoolkit.googleapis.com"), QString());
    EXPECT_EQ(hosted.accountsBase.toString(), "https://identitytoolkit.googleapis.com/v1");
    EXPECT_EQ(hosted.tokenBase.toString(), "https://securetoken.googleapis.com/v1");
    EXPECT_FALSE(hosted.isUsable());
    // A missing or broken endpoint reaches no service at all.
    for (const QUrl& endpoint : {QUrl(), QUrl("not a url"), QUrl("http://")}) {
        const auto config = identity::IdentityConfig::forEndpoint(endpoint, "k");
        EXPECT_TRUE(config.accountsBase.isEmpty()) << endpoint.toString().toStdString();
        EXPECT_TRUE(config.tokenBase.isEmpty());
        EXPECT_FALSE(config.isUsable());
    }
}

TEST(IdentityUser, storedFormRoundTrips) {
    const identity::IdentityUser user{"uid-1", "a@example.org", false, "Ann", "refresh-1"};
    EXPECT_EQ(identity::IdentityUser::fromStoredText(QString::fromStdString(user.toStoredText())), user);
}

TEST(IdentityUser, unusableStoredFormsGiveNone) {
    // In order: no text, no JSON, JSON that is not an object, a version other than 1, an empty
    // uid, and a missing refresh token.
    for (const char* text : {"", "not json", "[]", R"({"version":2,"uid":"u","refreshToken":"r"})",
                             R"({"version":1,"uid":"","refreshToken":"r"})", R"({"version":1,"uid":"u"})"})
        EXPECT_EQ(identity::IdentityUser::fromStoredText(QString::fromUtf8(text)), std::nullopt) << text;
}

}  // namespace
