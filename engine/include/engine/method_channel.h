#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/binary_messenger.h"
#include "engine/method_codec.h"

namespace engine {

/// The answer to one incoming method call; copies share one answer. Dropped unanswered, the
/// call is answered "not implemented".
class MethodReply {
public:
    explicit MethodReply(BinaryMessenger::Reply reply);

    void success(EncodableValue value = {});
    void error(std::string code, std::string message = {}, EncodableValue details = {});
    void notImplemented();
    void send(const MethodResult& result);

private:
    std::shared_ptr<BinaryMessenger::Reply> reply_;
};

/// Named method calls with the standard method codec over a messenger, in either direction.
class MethodChannel {
public:
    using ResultHandler = std::function<void(const MethodResult& result)>;
    using CallHandler = std::function<void(const MethodCall& call, MethodReply reply)>;

    /// The messenger must outlive the channel's calls and its handler registration.
    MethodChannel(BinaryMessenger& messenger, std::string name);

    const std::string& name() const { return name_; }

    /// Calls `method` on the other side; `onResult` gets its result on a later loop turn.
    void invokeMethod(const std::string& method, EncodableValue arguments = {}, ResultHandler onResult = {});

    /// Sets the handler of incoming calls (an empty handler removes it). A call that cannot be
    /// decoded is answered with the error "malformed-call"; a handler that throws, with "exception".
    void setMethodCallHandler(CallHandler handler);

private:
    BinaryMessenger& messenger_;
    std::string name_;
};

}  // namespace engine
