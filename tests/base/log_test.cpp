/*
 * Checks the format of log lines and which captures receive them, then the environment the build
 * hands to the tests. A capture collects lines from its construction to its destruction.
 */
#include <gtest/gtest.h>

#include "base/log.h"

namespace {

TEST(Log, lineIsTagInBracketsBlankAndMessage) {
    base::LogCapture capture;
    base::logLine(QStringLiteral("AUTH"), QStringLiteral("세션 복원"));
    base::logLine(QStringLiteral("mem"), QStringLiteral("rss=12MB"));
    EXPECT_EQ(capture.lines(), (QStringList{QStringLiteral("[AUTH] 세션 복원"), QStringLiteral("[mem] rss=12MB")}));
    EXPECT_EQ(capture.matching(QStringLiteral("rss")).size(), 1);
}

TEST(Log, captureSeesOnlyLinesLoggedWhileItLives) {
    base::logLine(QStringLiteral("x"), QStringLiteral("before"));
    base::LogCapture capture;
    {
        base::LogCapture inner;
        base::logLine(QStringLiteral("x"), QStringLiteral("during"));
        EXPECT_EQ(inner.lines().size(), 1);
    }
    // Nested captures both receive "during": the inner one does not take it from the outer, and
    // "before" came too early.
    EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("[x] during")});
}

}  // namespace

namespace {

// The build's test registration passes every listed environment variable to the cases.
TEST(TestEnvironment, everyListedVariableArrives) {
    // An unset variable reads as an empty string, so a lost one fails the comparison.
    EXPECT_EQ(qEnvironmentVariable("VIRNAK_ENV_PROBE"), QStringLiteral("one"));
    EXPECT_EQ(qEnvironmentVariable("VIRNAK_ENV_PROBE2"), QStringLiteral("two"));
}

}  // namespace
