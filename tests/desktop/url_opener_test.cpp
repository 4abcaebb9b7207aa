#include "desktop/url_opener.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using desktop::UrlOpenError;

struct OpenCase {
    const char* url;
    UrlOpenError expected;
};

// Scheme case does not matter, since QUrl lowers it while parsing. A link with no scheme, or a web
// link with no host, is InvalidUrl; a complete link of another scheme is UnsupportedScheme.
TEST(UrlOpener, opensOnlyWebLinks) {
    const OpenCase cases[] = {
        {"https://example.com/terms", UrlOpenError::None},
        {"http://127.0.0.1:8080/a?b=c", UrlOpenError::None},
        {"HTTPS://Example.com/", UrlOpenError::None},
        {"file:///etc/passwd", UrlOpenError::UnsupportedScheme},
        {"javascript:alert(1)", UrlOpenError::UnsupportedScheme},
        {"data:text/plain,hello", UrlOpenError::UnsupportedScheme},
        {"mailto:someone@example.com", UrlOpenError::UnsupportedScheme},
        {"ftp://example.com/x", UrlOpenError::UnsupportedScheme},
        {"steam://run/1", UrlOpenError::UnsupportedScheme},
        {"/relative/path", UrlOpenError::InvalidUrl},
        {"", UrlOpenError::InvalidUrl},
        {"https://", UrlOpenError::InvalidUrl},
        {"http:///no-host", UrlOpenError::InvalidUrl},
    };
    for (const auto& c : cases) {
        QStringList launched;
        const desktop::UrlOpener opener([&](const QUrl& url) {
            launched.append(url.toString());
            return true;
        });
        const auto result = opener.open(QString::fromUtf8(c.url));
        EXPECT_EQ(result.error, c.expected) << c.url;
        // The error alone is not enough: a refused link must not have reached the launcher, and an
        // accepted one must reach it once.
        EXPECT_EQ(launched.size(), c.expected == UrlOpenError::None ? 1 : 0) << c.url;
        // A message is present exactly when the link was not opened.
        EXPECT_EQ(result.message.isEmpty(), result.opened()) << c.url;
    }
}

TEST(UrlOpener, refusalsCarryTheirErrorCode) {
    const desktop::UrlOpener opener([](const QUrl&) { return true; });
    EXPECT_EQ(desktop::urlOpenErrorCode(opener.open("file:///tmp/x").error), "unsupported-scheme");
    EXPECT_EQ(desktop::urlOpenErrorCode(opener.open("javascript:void(0)").error), "unsupported-scheme");
    // A bare word parses as a relative link without a scheme, hence the code for an invalid link.
    EXPECT_EQ(desktop::urlOpenErrorCode(opener.open("nonsense").error), "invalid-url");
}

TEST(UrlOpener, aDesktopThatCannotOpenIsAnError) {
    // The link itself is fine here, so the false from the launcher is the sole cause of the error.
    const desktop::UrlOpener opener([](const QUrl&) { return false; });
    const auto result = opener.open("https://example.com");
    EXPECT_EQ(result.error, UrlOpenError::LaunchFailed);
    EXPECT_EQ(desktop::urlOpenErrorCode(result.error), "launch-failed");
}

TEST(UrlOpener, theDesktopOpenerRefusesBeforeReachingTheDesktop) {
    // Use only links that are refused in this test, as an accepted one would open on the machine
    // running it.
    const desktop::UrlOpener opener;  // real desktop services; refusals never get there
    EXPECT_EQ(opener.open("file:///etc/hosts").error, UrlOpenError::UnsupportedScheme);
    EXPECT_EQ(opener.open("javascript:alert(document.cookie)").error, UrlOpenError::UnsupportedScheme);
}

}  // namespace
