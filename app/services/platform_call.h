#pragma once

#include <QCoro/QCoroTask>
#include <coroutine>
#include <optional>
#include <string>

#include "engine/method_channel.h"

namespace core {

/// Awaitable method call to a plug-in: resumes the awaiting task with the call's result on a
/// later turn of the loop. Every call is answered (a missing handler answers "not implemented").
class PlatformCall {
public:
    PlatformCall(engine::BinaryMessenger& messenger, std::string channel, std::string method,
                 engine::EncodableValue arguments = {})
        : messenger_(messenger),
          channel_(std::move(channel)),
          method_(std::move(method)),
          arguments_(std::move(arguments)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        engine::MethodChannel(messenger_, channel_)
            .invokeMethod(method_, std::move(arguments_), [this, handle](const engine::MethodResult& result) {
                result_ = result;
                handle.resume();
            });
    }
    engine::MethodResult await_resume() { return std::move(*result_); }

private:
    engine::BinaryMessenger& messenger_;
    std::string channel_;
    std::string method_;
    engine::EncodableValue arguments_;
    std::optional<engine::MethodResult> result_;
};

}  // namespace core
