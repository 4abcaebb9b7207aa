// The Windows host writes its few lifecycle messages itself; they must be what the engine's codec
// writes and reads.
#include "lifecycle_messages.h"

#include <gtest/gtest.h>

#include "engine/method_codec.h"

namespace {

using engine::method_codec::decodeCall;
using engine::method_codec::decodeResult;
using engine::method_codec::encodeCall;

TEST(Win32LifecycleMessages, matchTheEnginesCodec) {
    // The host's bytes go through the engine's decoder, so a difference in layout shows up as an
    // error or a wrong method.
    const auto request = decodeCall(host::closeRequestMessage());
    ASSERT_TRUE(request.value) << request.error;
    EXPECT_EQ(request.value->method, "onCloseRequested");
    EXPECT_TRUE(request.value->arguments.isNull());

    const engine::MethodResult reply = decodeResult(host::successReply());
    EXPECT_TRUE(reply.isSuccess());
    EXPECT_TRUE(reply.value.isNull());

    struct Case {
        engine::MethodCall call;
        bool confirms;
    };
    // The whole method name must match, so "confirmCloseLater" does not confirm although it begins
    // the same way. The arguments do not matter: a 1 in place of null still confirms.
    for (const Case& c : {Case{{"confirmClose", {}}, true}, Case{{"confirmClose", std::int32_t{1}}, true},
                          Case{{"confirmCloseLater", {}}, false}, Case{{"onCloseRequested", {}}, false}}) {
        const engine::Bytes bytes = encodeCall(c.call);
        EXPECT_EQ(host::isConfirmClose(bytes.data(), bytes.size()), c.confirms) << c.call.method;
    }
    const engine::Bytes full = encodeCall({"confirmClose", {}});
    // One byte less than a full message must be refused, as must a null pointer with size 0.
    EXPECT_FALSE(host::isConfirmClose(full.data(), full.size() - 1)) << "cut short";
    EXPECT_FALSE(host::isConfirmClose(nullptr, 0));
}

}  // namespace
