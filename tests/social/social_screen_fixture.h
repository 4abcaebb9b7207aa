#pragma once

#include <QCoreApplication>
#include <memory>

#include "social_fixture.h"
#include "support/frame_pump.h"
#include "ui/motion.h"
#include "ui/navigator.h"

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
        ui::Motion::setTimeSource(clock_, clock_);
        ui::Motion::setReducedOverride(true);
        navigator = std::make_unique<ui::Navigator>(&key);
        navigator->resize(1280, 720);
        navigator->push({}, new QWidget());
        navigator->show();
        pump();
    }

    void TearDown() override {
        navigator.reset();
        pump();
        ui::Motion::setReducedOverride(std::nullopt);
        ui::Motion::resetTimeSource();
        SocialTest::TearDown();
    }

    ui::NavigatorKey key;
    std::unique_ptr<ui::Navigator> navigator;
};

}  // namespace social_test
