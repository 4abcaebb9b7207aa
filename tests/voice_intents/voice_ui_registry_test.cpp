/*
 * Tests the registry through which a voice command finds and closes the newest open sheet. A sheet
 * enters through track with a close callback, and leaves when the returned completion is called or
 * when a future passed along with it finishes. The registry is static and shared by these tests,
 * so each one completes the sheets it opens and compares revision with a value taken at its start.
 */
#include "features/game/hud/voice_ui_registry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPromise>
#include <stdexcept>

namespace {

using hud::VoiceUiRegistry;

int revision() {
    return VoiceUiRegistry::revision().value();
}

TEST(VoiceUiRegistry, closeTopOnAnEmptyRegistry) {
    const int before = revision();
    EXPECT_FALSE(VoiceUiRegistry::hasOpenSheet());
    EXPECT_FALSE(VoiceUiRegistry::closeTop());
    EXPECT_EQ(revision(), before);
}

// One step comes from opening and one from completing. The second call of completed adds nothing,
// and the close callback stays unused because nobody asked the registry to close the sheet.
TEST(VoiceUiRegistry, aSheetThatClosesByItselfRaisesRevisionTwice) {
    const int before = revision();
    int closes = 0;
    const auto completed = VoiceUiRegistry::track([&] { ++closes; });
    EXPECT_TRUE(VoiceUiRegistry::hasOpenSheet());
    EXPECT_EQ(revision(), before + 1);
    completed();
    completed();  // a completion completes once
    EXPECT_EQ(revision(), before + 2);
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(VoiceUiRegistry::hasOpenSheet());
}

TEST(VoiceUiRegistry, aSheetClosedByVoiceRaisesRevisionThreeTimes) {
    const int before = revision();
    // Declared before track so that the close callback can capture it by reference. The callback
    // runs only inside closeTop, when the assignment is already done.
    std::function<void()> completed;
    int closes = 0;
    // The sheet's close completes it, as a real sheet's dismissal does.
    completed = VoiceUiRegistry::track([&] {
        ++closes;
        completed();
    });
    EXPECT_TRUE(VoiceUiRegistry::closeTop());
    EXPECT_EQ(closes, 1);
    // Opening and completing account for two steps, as in the test above; closing through the
    // registry adds the third.
    EXPECT_EQ(revision(), before + 3);
    EXPECT_FALSE(VoiceUiRegistry::closeTop());
}

TEST(VoiceUiRegistry, closeTopClosesTheNewestSheet) {
    QString closed;
    const auto olderDone = VoiceUiRegistry::track([&] { closed += "older"; });
    const auto newerDone = VoiceUiRegistry::track([&] { closed += "newer"; });
    EXPECT_TRUE(VoiceUiRegistry::closeTop());
    EXPECT_EQ(closed, QStringLiteral("newer"));
    // This close callback does not complete its sheet, so the test does it by hand. The older
    // sheet still counts as open until its own completion runs.
    newerDone();
    EXPECT_TRUE(VoiceUiRegistry::hasOpenSheet());
    olderDone();
    EXPECT_FALSE(VoiceUiRegistry::hasOpenSheet());
    EXPECT_EQ(closed, QStringLiteral("newer"));
}

TEST(VoiceUiRegistry, aFutureCompletionWithValueOrErrorRemovesTheSheet) {
    const int before = revision();
    QPromise<int> value;
    QPromise<void> failure;
    VoiceUiRegistry::track([] {}, value.future());
    VoiceUiRegistry::track([] {}, failure.future());
    value.start();
    failure.start();
    value.addResult(7);
    value.finish();
    failure.setException(std::make_exception_ptr(std::runtime_error("sheet failed")));
    failure.finish();
    // Runs the events posted so far, so that completions delivered through the event loop have
    // arrived before the checks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(VoiceUiRegistry::hasOpenSheet());
    // Two sheets with two steps each, opening and completing; the one that ended with an exception
    // counts like the one with a value.
    EXPECT_EQ(revision(), before + 4);
}

}  // namespace
