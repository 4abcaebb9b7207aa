#include "world/loop/move_input_sender.h"

#include <gtest/gtest.h>

namespace {

// Frames of 1/60 s on a millisecond clock: 0, 16, 33, 50, 66, ...
std::int64_t frameMs(int i) { return 1000000 + i * 1000 / 60; }

TEST(MoveInputSender, aChangeGoesAtOnceAHeldInputEveryFiftyMsAndZeroOnce) {
    game::MoveInputSender sender;
    EXPECT_EQ(sender.next({0, 0}, frameMs(0)), std::nullopt) << "nothing to say while standing";
    EXPECT_EQ(sender.next({100, 0}, frameMs(1)), QPoint(100, 0));
    std::vector<int> sentAt;
    for (int i = 2; i < 20; ++i)
        if (sender.next({100, 0}, frameMs(i))) sentAt.push_back(i);
    // Sent at frame 1 (1016 ms), then the first frame at least 50 ms later, and so on.
    EXPECT_EQ(sentAt, (std::vector<int>{4, 7, 10, 13, 16, 19}));
    EXPECT_EQ(sender.next({0, 0}, frameMs(20)), QPoint(0, 0)) << "the return to standing is sent once";
    for (int i = 21; i < 40; ++i) EXPECT_EQ(sender.next({0, 0}, frameMs(i)), std::nullopt);
    EXPECT_EQ(sender.next({-71, 71}, frameMs(40)), QPoint(-71, 71)) << "a new direction goes at once";
    EXPECT_EQ(sender.next({-70, 71}, frameMs(41)), QPoint(-70, 71));
}

}  // namespace
