/*
 * Carries method calls over a binary messenger by encoding them on the way out and decoding them
 * on the way in. An incoming call is decoded, passed to the handler with a MethodReply, and the
 * chosen result is encoded back to the sender. Malformed calls and exceptions become error
 * replies.
 */
#include "engine/method_channel.h"

#include <exception>

namespace engine {

// The reply function sits behind a shared pointer, so copies of a MethodReply share a single
// answer.
MethodReply::MethodReply(BinaryMessenger::Reply reply)
    : reply_(std::make_shared<BinaryMessenger::Reply>(std::move(reply))) {}

void MethodReply::success(EncodableValue value) {
    send(MethodResult::success(std::move(value)));
}

void MethodReply::error(std::string code, std::string message, EncodableValue details) {
    send(MethodResult::error(std::move(code), std::move(message), std::move(details)));
}

void MethodReply::notImplemented() {
    send(MethodResult::notImplemented());
}

// The first answer wins. Clearing the shared function makes later answers do nothing, from this
// object or from a copy.
void MethodReply::send(const MethodResult& result) {
    if (!*reply_) return;
    (*reply_)(method_codec::encodeResult(result));
    *reply_ = nullptr;
}

MethodChannel::MethodChannel(BinaryMessenger& messenger, std::string name)
    : messenger_(messenger), name_(std::move(name)) {}

void MethodChannel::invokeMethod(const std::string& method, EncodableValue arguments, ResultHandler onResult) {
    // The closure holds only the result handler, not the channel, so the channel object may be
    // gone when the reply arrives.
    messenger_.send(name_, method_codec::encodeCall({method, std::move(arguments)}),
                    [onResult = std::move(onResult)](const Bytes& reply) {
                        if (onResult) onResult(method_codec::decodeResult(reply));
                    });
}

void MethodChannel::setMethodCallHandler(CallHandler handler) {
    if (!handler) {
        messenger_.setMessageHandler(name_, nullptr);
        return;
    }
    messenger_.setMessageHandler(name_, [handler = std::move(handler)](const Bytes& message,
                                                                        BinaryMessenger::Reply reply) {
        MethodReply answer(std::move(reply));
        auto call = method_codec::decodeCall(message);
        if (!call) {
            answer.error("malformed-call", call.error);
            return;
        }
        try {
            handler(*call.value, answer);
        } catch (const std::exception& e) {
            // If the handler answered before it threw, send() drops this error.
            answer.error("exception", e.what());
        } catch (...) {
            answer.error("exception", "unknown exception");
        }
    });
}

}  // namespace engine
