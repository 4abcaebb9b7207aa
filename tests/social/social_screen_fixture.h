#pragma once

#include <QCoreApplication>
#include <optional>

#include "social_fixture.h"
#include "support/frame_pump.h"
#include "support/shown_navigator.h"

namespace social_test {

/// Turns the loop and ends the frame, so post-frame work and deferred deletions run.
inline void pump() { testing_support::pumpFrames(6); }

/// Alice's social screens over real widgets: the two players on the peer, and a shown navigator of
/// 1280 x 720 over one blank page, with reduced motion on the manual clock.
class SocialScreenTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        ui::Frame::end();
        shown.emplace(QSize(1280, 720), &clock_);
        navigator = shown->navigator.get();
    }

    void TearDown() override {
        navigator = nullptr;
        shown.reset();
        SocialTest::TearDown();
    }

    std::optional<testing_support::ShownNavigator> shown;
    ui::Navigator* navigator = nullptr;
};

}  // namespace social_test
