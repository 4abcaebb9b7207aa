// Reading the game server's reply messages into our records.
#include "nakama/reply_conversions.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// expectedMs is seconds * 1000 plus the whole milliseconds in nanos, after both have been held to
// their ranges. With 10 seconds and nanos at the 32-bit maximum, nanos is held to 999'999'999,
// which gives 10'000 + 999 = 10'999.
struct TimestampCase {
    const char* name;
    std::int64_t seconds;
    std::int32_t nanos;
    std::int64_t expectedMs;
};

class MessageTimes : public testing::TestWithParam<TimestampCase> {};

// Times outside the years a timestamp may name are held to its ends instead of overflowing.
TEST_P(MessageTimes, readAsMillisecondsWithinTheTimestampRange) {
    const TimestampCase& c = GetParam();
    nakama::api::ChannelMessageList reply;
    nakama::api::ChannelMessage* message = reply.add_messages();
    message->mutable_create_time()->set_seconds(c.seconds);
    message->mutable_create_time()->set_nanos(c.nanos);

    const nakama::ChannelMessageList list = nakama::messageListFromReply(reply);

    // A wrong count must end the test here, because the lines below index the first message.
    ASSERT_EQ(list.messages.size(), 1);
    EXPECT_EQ(list.messages[0].createTimeMs, c.expectedMs);
    EXPECT_EQ(list.messages[0].updateTimeMs, 0);
}

// In the ordinary case 123'456'789 ns gives 123 ms and the rest is dropped. Negative nanos count
// as 0, so 10 seconds stays 10'000.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageTimes,
    testing::Values(TimestampCase{"ordinary", 1'765'700'000, 123'456'789, 1'765'700'000'123},
                    TimestampCase{"largestSeconds", std::numeric_limits<std::int64_t>::max(), 0, 253'402'300'799'000},
                    TimestampCase{"smallestSeconds", std::numeric_limits<std::int64_t>::min(), 0, -62'135'596'800'000},
                    TimestampCase{"nanosOutOfRange", 10, std::numeric_limits<std::int32_t>::max(), 10'999},
                    TimestampCase{"negativeNanos", 10, -5, 10'000}),
    [](const testing::TestParamInfo<TimestampCase>& info) { return std::string(info.param.name); });

}  // namespace
