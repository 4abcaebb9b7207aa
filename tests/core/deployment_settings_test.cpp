/*
 * Checks how deployment settings are read from JSON text and environment variables, and which
 * values are refused. parseDeploymentSettings works on bytes alone, while loadDeploymentSettings
 * finds deployment.json in a folder, applies the size bound and logs the outcome. Both return the
 * settings together with a list of problems, and ok() holds only when a load has none. Most tests
 * start from one sound document and change a single value, through the text or a variable, so that
 * a problem can be traced to that change.
 */
#include "net/deployment_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/log.h"

namespace {

// Has a valid value for every setting. Tests that expect a clean load depend on that, since a
// missing value is a problem in itself.
const QByteArray kSound = R"({
  "gameServerHost": "game.example.com",
  "serverKey": "0123456789abcdef0123456789abcdef",
  "transportSecurity": true,
  "identityEndpoint": "https://identity.example.com",
  "identityApiKey": "AIzaTESTKEY",
  "identityProjectId": "virnak-prod",
  "webBaseUrl": "https://www.example.com/files",
  "accountDeletionEndpoint": "https://functions.example.com/deleteAccount"
})";

// Builds an environment holding only the given variables, so settings on the machine that runs the
// tests cannot change a result.
QProcessEnvironment env(std::initializer_list<std::pair<const char*, const char*>> vars) {
    QProcessEnvironment e;
    for (const auto& [k, v] : vars) e.insert(k, v);
    return e;
}

TEST(DeploymentSettings, soundFileIsReadWhole) {
    const auto load = core::parseDeploymentSettings(kSound, QProcessEnvironment());
    EXPECT_TRUE(load.ok()) << load.problems.join("; ").toStdString();
    const auto& s = load.settings;
    EXPECT_EQ(s.gameServerHost, "game.example.com");
    EXPECT_EQ(s.serverKey, "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(s.transportSecurity);
    EXPECT_EQ(s.identityEndpoint, QUrl("https://identity.example.com"));
    EXPECT_EQ(s.identityApiKey, "AIzaTESTKEY");
    EXPECT_EQ(s.identityProjectId, "virnak-prod");
    // The host alone, taken from webBaseUrl without its scheme and path.
    EXPECT_EQ(s.webHost(), "www.example.com");
    EXPECT_EQ(s.accountDeletionEndpoint, QUrl("https://functions.example.com/deleteAccount"));
}

// A variable wins over the file's value, and the combined result is what gets judged: turning
// transport security off is accepted here only because the host is overridden with a loopback
// address as well.
TEST(DeploymentSettings, environmentOverridesTheFile) {
    const auto load = core::parseDeploymentSettings(
        kSound, env({{"VIRNAK_GAME_SERVER_HOST", "127.0.0.1"},
                     {"VIRNAK_TRANSPORT_SECURITY", "false"},
                     {"VIRNAK_WEB_BASE_URL", "http://localhost:8088"},
                     {"VIRNAK_IDENTITY_PROJECT_ID", ""}}));  // empty: not an override
    EXPECT_TRUE(load.ok()) << load.problems.join("; ").toStdString();
    EXPECT_EQ(load.settings.gameServerHost, "127.0.0.1");
    EXPECT_FALSE(load.settings.transportSecurity);
    EXPECT_EQ(load.settings.webHost(), "localhost");
    EXPECT_EQ(load.settings.identityProjectId, "virnak-prod");
}

// Each row names one problem that must be reported. Many rows also lack other settings and so
// produce further problems, which the test leaves unchecked.
TEST(DeploymentSettings, missingAndMalformedValuesAreEachReported) {
    const struct {
        const char* name;
        QByteArray json;
        QProcessEnvironment environment;
        // Part of the expected message, not the whole of it, so the rest of the wording may
        // change.
        const char* problem;
    } cases[] = {
        {"not JSON", "{oops", {}, "deployment.json is not a JSON object"},
        {"array", "[]", {}, "deployment.json is not a JSON object"},
        {"missing host",
         R"({"serverKey": "0123456789abcdef0123456789abcdef"})",
         {},
         "gameServerHost is missing"},
        {"host with a path",
         R"({"gameServerHost": "example.com/x"})",
         {},
         "gameServerHost is not a host name"},
        {"host of wrong type", R"({"gameServerHost": 12})", {}, "gameServerHost has the wrong type"},
        {"short key", R"({"serverKey": "abc"})", {}, "serverKey must be 32 lowercase hexadecimal digits"},
        {"upper-case key",
         R"({"serverKey": "0123456789ABCDEF0123456789ABCDEF"})",
         {},
         "serverKey must be 32"},
        {"key from the environment", "{}", env({{"VIRNAK_SERVER_KEY", "nope"}}),
         "VIRNAK_SERVER_KEY must be 32"},
        {"tls as text", R"({"transportSecurity": "yes"})", {}, "transportSecurity must be true or false"},
        {"missing tls", "{}", {}, "transportSecurity is missing"},
        {"file URL", R"({"identityEndpoint": "file:///etc/passwd"})", {}, "identityEndpoint is not an http"},
        {"URL without host", R"({"webBaseUrl": "https://"})", {}, "webBaseUrl is not an http"},
        {"api key with blank", R"({"identityApiKey": "a b"})", {}, "identityApiKey must be printable"},
        // Keys and tokens travel in the clear only on this machine.
        {"plain game server far away", R"({"gameServerHost": "game.example.com", "transportSecurity": false})", {},
         "transportSecurity false is allowed only for a loopback game server host"},
        {"plain game server from the environment", kSound,
         env({{"VIRNAK_TRANSPORT_SECURITY", "false"}, {"VIRNAK_GAME_SERVER_HOST", "10.0.0.5"}}),
         "transportSecurity false is allowed only for a loopback"},
        {"plain identity far away", R"({"identityEndpoint": "http://identity.example.com"})", {},
         "identityEndpoint may use plain http only on a loopback host"},
        {"plain web host far away", R"({"webBaseUrl": "http://www.example.com/files"})", {},
         "webBaseUrl may use plain http only on a loopback host, not www.example.com"},
        {"plain web host from the environment", kSound, env({{"VIRNAK_WEB_BASE_URL", "http://10.0.0.5:8088"}}),
         "webBaseUrl may use plain http only on a loopback host"},
        {"plain deletion endpoint far away", R"({"accountDeletionEndpoint": "http://functions.example.com/d"})", {},
         "accountDeletionEndpoint may use plain http only on a loopback host"},
    };
    for (const auto& c : cases) {
        const auto load = core::parseDeploymentSettings(c.json, c.environment);
        // Checked apart from the message, so that a problem which is listed but does not fail the
        // load would be noticed.
        EXPECT_FALSE(load.ok()) << c.name;
        // filter() keeps the problems that contain the text; an empty result means the expected
        // one was not reported.
        EXPECT_FALSE(load.problems.filter(QString::fromLatin1(c.problem)).isEmpty())
            << c.name << ": " << load.problems.join("; ").toStdString();
    }
    // A refused address is not kept: nothing is sent to it.
    for (const char* variable : {"VIRNAK_WEB_BASE_URL", "VIRNAK_IDENTITY_ENDPOINT", "VIRNAK_ACCOUNT_DELETION_ENDPOINT"}) {
        // The rest of the document is sound, so the plain http address in this one variable is the
        // sole reason for refusal.
        const auto refused = core::parseDeploymentSettings(kSound, env({{variable, "http://far.example.net/x"}}));
        const core::DeploymentSettings& s = refused.settings;
        // Looks at all three addresses and not just the overridden one, so a value stored under
        // the wrong setting is caught too.
        for (const QUrl& url : {s.webBaseUrl, s.identityEndpoint, s.accountDeletionEndpoint})
            EXPECT_NE(url.host(), QStringLiteral("far.example.net")) << variable;
    }
    // The missing value is still reported as a problem, but the setting falls back to on, so code
    // that goes ahead despite the problem does not connect in plain text.
    const auto noTls = core::parseDeploymentSettings("{}", {});
    EXPECT_TRUE(noTls.settings.transportSecurity) << "transport security stays on when unset";
    // The local stack: both plain, on loopback.
    for (const char* host : {"127.0.0.1", "localhost", "::1"}) {
        // Loopback is recognised as a name, as IPv4 and as IPv6. The IPv6 address stands bare as a
        // host setting but needs brackets inside a URL.
        const auto local = core::parseDeploymentSettings(
            kSound, env({{"VIRNAK_GAME_SERVER_HOST", host}, {"VIRNAK_TRANSPORT_SECURITY", "false"},
                         {"VIRNAK_IDENTITY_ENDPOINT", "http://127.0.0.1:9099"},
                         {"VIRNAK_WEB_BASE_URL", "http://localhost:8088"},
                         {"VIRNAK_ACCOUNT_DELETION_ENDPOINT", "http://[::1]:8088/d"}}));
        EXPECT_TRUE(local.ok()) << host << ": " << local.problems.join("; ").toStdString();
    }
}

// Plants one fault in the file and one in the environment, then checks that both are logged by
// setting name and that the refused key itself is not.
TEST(DeploymentSettings, loadingLogsProblemsWithoutSecrets) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("deployment.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = kSound;
    // An empty string in the file counts as missing, which gives the first of the two expected
    // problems.
    text.replace("\"AIzaTESTKEY\"", "\"\"");
    file.write(text);
    // Closing writes out buffered data; the loader opens the file by its path and could otherwise
    // find it incomplete.
    file.close();

    // Starts before the load, because the lines under test are written during it.
    base::LogCapture capture;
    const auto load =
        core::loadDeploymentSettings(dir.path(), env({{"VIRNAK_SERVER_KEY", "not-a-valid-secret"}}));
    EXPECT_FALSE(load.ok());
    const QStringList lines = capture.matching("[deployment]");
    // One line for each problem and no more under this tag, so a failed load adds no summary line
    // of its own.
    EXPECT_EQ(lines.size(), 2) << lines.join("\n").toStdString();
    EXPECT_FALSE(capture.matching("identityApiKey is missing").isEmpty());
    EXPECT_FALSE(capture.matching("VIRNAK_SERVER_KEY must be").isEmpty());
    // The rejected value comes from the environment and would be easy to quote in the message; the
    // log may name the variable only.
    EXPECT_TRUE(capture.matching("not-a-valid-secret").isEmpty());
}

// A sound file padded to the size bound loads; one byte more and it is refused, the environment still applying.
TEST(DeploymentSettings, aFileLargerThanTheBoundIsRefused) {
    struct Case {
        qint64 size;
        bool ok;
    };
    // The bound is inclusive: a file of exactly kMaxDeploymentFileBytes is read, and one byte more
    // is refused.
    for (const Case c : {Case{core::kMaxDeploymentFileBytes, true}, Case{core::kMaxDeploymentFileBytes + 1, false}}) {
        SCOPED_TRACE(c.size);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile file(dir.filePath("deployment.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // JSON permits blanks after the closing brace, so padding changes the size and nothing
        // else. With kSound.size() bytes of text, c.size - kSound.size() blanks bring the file to
        // exactly c.size.
        file.write(kSound + QByteArray(c.size - kSound.size(), ' '));
        file.close();

        base::LogCapture capture;
        const auto load = core::loadDeploymentSettings(dir.path(), env({{"VIRNAK_GAME_SERVER_HOST", "127.0.0.1"}}));
        EXPECT_EQ(load.ok(), c.ok) << load.problems.join("; ").toStdString();
        // Holds in both cases, which shows that the variables are applied even when the file is
        // not read.
        EXPECT_EQ(load.settings.gameServerHost, "127.0.0.1");
        // The key is given only in the file, so whether it is empty tells whether the file's
        // contents were used.
        EXPECT_EQ(load.settings.identityApiKey.isEmpty(), !c.ok);
        EXPECT_EQ(capture.matching("deployment.json is larger than").isEmpty(), c.ok);
    }
}

// Keeps the sample in the source tree loadable as it stands: plain connections, all on loopback,
// with no variables set.
TEST(DeploymentSettings, theLocalSampleIsSound) {
    QFile sample(QStringLiteral(VIRNAK_SOURCE_DIR "/app/core/deployment.local.json"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    base::LogCapture capture;
    const auto load = core::parseDeploymentSettings(sample.readAll(), {});
    EXPECT_TRUE(load.ok()) << load.problems.join("; ").toStdString();
    EXPECT_FALSE(load.settings.transportSecurity);
    EXPECT_EQ(load.settings.gameServerHost, "127.0.0.1");

    // Loads by folder this time, so the copy in the data directory is checked too, along with the
    // line that a clean load logs.
    const auto fromDataDir = core::loadDeploymentSettings(QStringLiteral(VIRNAK_DATA_DIR), {});
    EXPECT_TRUE(fromDataDir.ok());
    const QStringList lines = capture.matching("[deployment] game server 127.0.0.1 (TLS off)");
    // The capture also covers the parse above, so exactly one line means that parsing alone does
    // not log it.
    EXPECT_EQ(lines.size(), 1);
    // The load was clean, so the key is a real 32-digit text, and finding no line with it shows
    // that it stays out of the log.
    EXPECT_TRUE(capture.matching(load.settings.serverKey).isEmpty());
}

}  // namespace
