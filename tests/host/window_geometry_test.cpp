/*
 * Converts window rectangles between device-independent units and physical pixels and checks both
 * directions. A table of dpi values drives one parameterised test of the scaling up, and a plain
 * test covers the way back, which takes a scale factor instead of a dpi.
 */
#include <gtest/gtest.h>

#include "window_geometry.h"

namespace {

struct ScaleCase {
    unsigned dpi;
    QRect expected;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.dpi << " dpi";
}

class WindowScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(WindowScale, scalesOriginAndSizeTruncatingEachProduct) {
    EXPECT_EQ(host::scaledWindowRect({10, 10}, {1280, 720}, GetParam().dpi), GetParam().expected);
}

// The 120 dpi row tells truncating from rounding: 10 * 120 / 96 is 12.5 and must give 12.
INSTANTIATE_TEST_SUITE_P(Monitors, WindowScale,
                         testing::Values(ScaleCase{96, {10, 10, 1280, 720}}, ScaleCase{120, {12, 12, 1600, 900}},
                                         ScaleCase{144, {15, 15, 1920, 1080}}, ScaleCase{100, {10, 10, 1333, 750}},
                                         ScaleCase{192, {20, 20, 2560, 1440}}),
                         [](const testing::TestParamInfo<ScaleCase>& info) {
                             return "dpi" + std::to_string(info.param.dpi);
                         });

TEST(WindowScale, physicalPixelsBackToDeviceIndependentOnes) {
    EXPECT_EQ(host::toDeviceIndependent({15, 15, 1920, 1080}, 1.5), QRect(10, 10, 1280, 720));
    EXPECT_EQ(host::toDeviceIndependent({10, 10, 1280, 720}, 1.0), QRect(10, 10, 1280, 720));
    // A scale of zero leaves the rectangle unchanged, just as 1.0 does.
    EXPECT_EQ(host::toDeviceIndependent({10, 10, 1280, 720}, 0.0), QRect(10, 10, 1280, 720));
}

}  // namespace
