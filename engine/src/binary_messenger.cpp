/*
 * Carries messages between two connected sides by way of Qt's event queue. A send looks up the
 * receiving handler only when its posted turn runs, and the answer travels back in another posted
 * turn. Queued work holds the shared handler tables weakly, so once the pair is destroyed, pending
 * messages and replies do nothing.
 */
#include "engine/binary_messenger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>
#include <exception>
#include <map>

namespace engine {

void postToUiLoop(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

namespace {

/// Answers once; the last copy dropped without an answer sends an empty reply. Nothing is
/// delivered once the messenger pair is gone.
class ReplyOnce {
public:
    ReplyOnce(std::weak_ptr<void> pair, BinaryMessenger::ReplyHandler onReply)
        : pair_(std::move(pair)), onReply_(std::move(onReply)) {}
    ~ReplyOnce() { answer({}); }

    void answer(Bytes reply) {
        if (!onReply_) return;
        postToUiLoop([pair = pair_, onReply = std::move(onReply_), reply = std::move(reply)] {
            if (!pair.expired()) onReply(reply);
        });
        // A moved-from std::function has an unspecified state; this explicit null is what makes a
        // later answer, or the destructor's, return early.
        onReply_ = nullptr;
    }

private:
    std::weak_ptr<void> pair_;
    BinaryMessenger::ReplyHandler onReply_;
};

}  // namespace

struct MessengerPair::State {
    // Index 0 holds the platform side's handlers and index 1 the app side's.
    std::map<std::string, BinaryMessenger::MessageHandler> handlers[2];
};

class MessengerPair::Side : public BinaryMessenger {
public:
    Side(std::weak_ptr<State> state, int index) : state_(std::move(state)), index_(index) {}

    void send(const std::string& channel, Bytes message, ReplyHandler onReply) override {
        // A side sends to the other index: 1 - 0 = 1 takes platform messages to the app's
        // handlers.
        postToUiLoop([state = state_, target = 1 - index_, channel, message = std::move(message),
                      onReply = std::move(onReply)]() mutable {
            auto live = state.lock();
            if (!live) return;
            // Created before the lookup, so that returning early or a throwing handler drops it
            // and still produces the empty reply.
            auto reply = std::make_shared<ReplyOnce>(state, std::move(onReply));
            auto it = live->handlers[target].find(channel);
            if (it == live->handlers[target].end()) return;  // the reply goes out empty
            const MessageHandler handler = it->second;  // the handler may replace itself
            try {
                handler(message, [reply](Bytes bytes) { reply->answer(std::move(bytes)); });
            } catch (const std::exception& e) {
                std::fprintf(stderr, "[engine] handler of %s failed: %s\n", channel.c_str(), e.what());
            } catch (...) {
                std::fprintf(stderr, "[engine] handler of %s failed\n", channel.c_str());
            }
        });
    }

    void setMessageHandler(const std::string& channel, MessageHandler handler) override {
        auto live = state_.lock();
        if (!live) return;
        if (handler)
            live->handlers[index_][channel] = std::move(handler);
        else
            live->handlers[index_].erase(channel);
    }

private:
    std::weak_ptr<State> state_;
    int index_;
};

// The sides copy state_, which is declared first and therefore initialised before them.
MessengerPair::MessengerPair()
    : state_(std::make_shared<State>()),
      platform_(std::make_unique<Side>(state_, 0)),
      app_(std::make_unique<Side>(state_, 1)) {}

MessengerPair::~MessengerPair() = default;

BinaryMessenger& MessengerPair::platform() {
    return *platform_;
}

BinaryMessenger& MessengerPair::app() {
    return *app_;
}

}  // namespace engine
