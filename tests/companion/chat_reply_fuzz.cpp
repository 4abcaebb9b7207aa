// Fuzz target: a complete reply of the chat-completion service decodes or is refused, never crashes;
// what it gives is of the shape the client relies on.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/voice/chat_completion_wire.h"

namespace {
void check(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto reply = companion::decodeChatReply(body);
    if (!reply) return 0;
    check(reply->hasChoice || !reply->message);
    check(reply->message || (reply->toolCalls.isEmpty() && reply->content.isEmpty() && reply->reasoningLen == 0));
    if (reply->message) check(reply->message->is_object());
    for (const auto& call : reply->toolCalls) check(call.arguments.is_object());
    // The log adds and scales these counts: they stay far from the ends of their type.
    for (const qint64 count : {reply->usage.hit, reply->usage.miss, reply->usage.out})
        check(count > -1'000'000'000'000'000 && count < 1'000'000'000'000'000);
    return 0;
}
