#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/encodable_value.h"

namespace engine {

/// One side of the engine's named message channels. Messages and replies are delivered on a later
/// turn of the UI loop, never inside the call that sends them.
class BinaryMessenger {
public:
    /// Answers one message; copies share one answer. Dropped unanswered, it answers empty.
    using Reply = std::function<void(Bytes reply)>;
    using ReplyHandler = std::function<void(const Bytes& reply)>;
    using MessageHandler = std::function<void(const Bytes& message, Reply reply)>;

    virtual ~BinaryMessenger() = default;

    /// Sends to the other side's handler of `channel`; the reply is empty when there is none.
    virtual void send(const std::string& channel, Bytes message, ReplyHandler onReply) = 0;
    /// Sets the handler for messages arriving on `channel`; an empty handler removes it.
    virtual void setMessageHandler(const std::string& channel, MessageHandler handler) = 0;
};

/// Two connected messenger sides: what one sends reaches the other's handlers. The engine holds
/// one pair (the platform side for plug-ins and the host, the app side for the application);
/// tests use a pair directly.
class MessengerPair {
public:
    MessengerPair();
    ~MessengerPair();
    MessengerPair(const MessengerPair&) = delete;
    MessengerPair& operator=(const MessengerPair&) = delete;

    BinaryMessenger& platform();
    BinaryMessenger& app();

private:
    struct State;
    class Side;
    std::shared_ptr<State> state_;
    std::unique_ptr<Side> platform_;
    std::unique_ptr<Side> app_;
};

/// Runs `fn` on a later turn of the UI loop (needs a QCoreApplication).
void postToUiLoop(std::function<void()> fn);

}  // namespace engine
