/*
 * Checks method calls between the two ends of a messenger pair, without an engine. A test sets a
 * handler on one channel, invokes a method on the other, which has the same name, and turns the
 * loop until the result callback has run, because calls are delivered in later loop turns. Beyond
 * plain calls and errors, the cases cover handlers that are absent, throw, drop the reply or
 * answer twice, and bytes that do not decode.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "engine/method_channel.h"
#include "engine/standard_codec.h"
#include "pump.h"

namespace {

using engine::EncodableValue;
using engine::MethodCall;
using engine::MethodChannel;
using engine::MethodReply;
using engine::MethodResult;
using engine_test::pumpUntil;

/// Both sides of one channel over a messenger pair.
class MethodChannelTest : public testing::Test {
protected:
    // Turns an asynchronous call into a blocking one by pumping until the result callback has run.
    // If no answer comes within pumpUntil's limit, the expectation fails and the returned optional
    // is empty.
    std::optional<MethodResult> callFromApp(const std::string& method, EncodableValue args = {}) {
        std::optional<MethodResult> result;
        appChannel.invokeMethod(method, std::move(args), [&](const MethodResult& r) { result = r; });
        EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
        return result;
    }

    // The pair comes before the channels because they are built from its ends; in reverse order of
    // declaration, the channels are also destroyed before it.
    engine::MessengerPair pair;
    MethodChannel appChannel{pair.app(), "virnak/test"};
    MethodChannel platformChannel{pair.platform(), "virnak/test"};
};

TEST_F(MethodChannelTest, appCallReachesThePlatformHandlerAndGetsItsResult) {
    platformChannel.setMethodCallHandler([](const MethodCall& call, MethodReply reply) {
        // Sending the method and its arguments back as one list lets a single comparison check
        // both.
        reply.success(EncodableValue(engine::EncodableList{call.method, call.arguments}));
    });
    const auto result = callFromApp("greet", "Hunter 1");
    ASSERT_TRUE(result->isSuccess());
    EXPECT_TRUE(result->value == EncodableValue(engine::EncodableList{"greet", "Hunter 1"}));
}

TEST_F(MethodChannelTest, platformCallReachesTheApplicationAndErrorsComeBack) {
    appChannel.setMethodCallHandler([](const MethodCall& call, MethodReply reply) {
        // The arguments go back as the error's details, which the caller finds in the result's
        // `value`.
        reply.error("busy", "try later", call.arguments);
    });
    std::optional<MethodResult> result;
    platformChannel.invokeMethod("onCloseRequested", std::int32_t{5}, [&](const MethodResult& r) { result = r; });
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->isError());
    EXPECT_EQ(result->errorCode, "busy");
    EXPECT_EQ(result->errorMessage, "try later");
    EXPECT_TRUE(result->value == EncodableValue(std::int32_t{5}));
}

TEST_F(MethodChannelTest, callWithoutHandlerIsNotImplemented) {
    EXPECT_TRUE(callFromApp("anything")->isNotImplemented());
}

TEST_F(MethodChannelTest, removedHandlerIsNotImplementedAgain) {
    platformChannel.setMethodCallHandler([](const MethodCall&, MethodReply reply) { reply.success(); });
    // Without this line the first handler would answer with success, so the check below depends on
    // the removal.
    platformChannel.setMethodCallHandler(nullptr);
    EXPECT_TRUE(callFromApp("anything")->isNotImplemented());
}

TEST_F(MethodChannelTest, handlerThatDropsTheReplyAnswersNotImplemented) {
    // The reply object is destroyed unanswered when the handler returns. The caller must still get
    // a result, or callFromApp would wait until its limit.
    platformChannel.setMethodCallHandler([](const MethodCall&, MethodReply) {});
    EXPECT_TRUE(callFromApp("anything")->isNotImplemented());
}

TEST_F(MethodChannelTest, handlerThatThrowsAnswersAnError) {
    // The exception has to be caught before it reaches the event loop; its what() text becomes the
    // error message.
    platformChannel.setMethodCallHandler(
        [](const MethodCall&, MethodReply) -> void { throw std::runtime_error("boom"); });
    const auto result = callFromApp("anything");
    ASSERT_TRUE(result->isError());
    EXPECT_EQ(result->errorCode, "exception");
    EXPECT_EQ(result->errorMessage, "boom");
}

TEST_F(MethodChannelTest, secondAnswerIsIgnored) {
    int results = 0;
    platformChannel.setMethodCallHandler([](const MethodCall&, MethodReply reply) {
        reply.success(std::int32_t{1});
        reply.success(std::int32_t{2});
    });
    appChannel.invokeMethod("x", {}, [&](const MethodResult& r) {
        ++results;
        EXPECT_TRUE(r.value == EncodableValue(std::int32_t{1}));
    });
    // A fixed number of turns, not a wait for the first result, gives a second answer the time to
    // arrive and be counted.
    engine_test::pump(20);
    EXPECT_EQ(results, 1);
}

TEST_F(MethodChannelTest, deliveryWaitsForALaterLoopTurn) {
    bool handled = false;
    platformChannel.setMethodCallHandler([&](const MethodCall&, MethodReply reply) {
        handled = true;
        reply.success();
    });
    appChannel.invokeMethod("x");
    // The handler must not run inside invokeMethod, so a caller can finish its own work before
    // anything happens on the other side.
    EXPECT_FALSE(handled);
    EXPECT_TRUE(pumpUntil([&] { return handled; }));
}

TEST_F(MethodChannelTest, malformedCallBytesAreAnsweredWithAnError) {
    bool handlerCalled = false;
    platformChannel.setMethodCallHandler([&](const MethodCall&, MethodReply reply) {
        handlerCalled = true;
        reply.success();
    });
    std::optional<MethodResult> result;
    // Sends raw bytes past appChannel, which would only produce well-formed calls. They open a
    // list (8) whose count is 200 in groups of seven bits, 200 - 128 = 72 plus 1 * 128, with no
    // entries behind it.
    pair.app().send("virnak/test", engine::Bytes{8, 200, 1}, [&](const engine::Bytes& reply) {
        result = engine::method_codec::decodeResult(reply);
    });
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(handlerCalled);
    ASSERT_TRUE(result->isError());
    EXPECT_EQ(result->errorCode, "malformed-call");
}

TEST(MessengerPair, messageInFlightWhenThePairGoesIsDropped) {
    bool replied = false;
    {
        engine::MessengerPair pair;
        // The pair is destroyed before the loop turns, so the message is still queued at that
        // point. Its reply callback must not run afterwards.
        pair.app().send("virnak/test", {}, [&](const engine::Bytes&) { replied = true; });
    }
    engine_test::pump(20);
    EXPECT_FALSE(replied);
}

}  // namespace
