// Fuzz target: the "arguments" text of a tool call always becomes an object, the same one whether
// decoded alone or inside a whole reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/voice/chat_completion_wire.h"

namespace {
void check(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string arguments(reinterpret_cast<const char*>(data), size);
    const companion::Json alone = companion::decodeToolArguments(arguments);
    check(alone.is_object());

    // The same text as a JSON string of a reply (bytes that are not UTF-8 replaced, as a sender would).
    const companion::Json call = {{"id", "c1"}, {"function", {{"name", "getPlayerContext"}, {"arguments", arguments}}}};
    const companion::Json reply = {{"choices", companion::Json::array({{{"message", {{"tool_calls", {call}}}}}})}};
    const std::string body = reply.dump(-1, ' ', false, companion::Json::error_handler_t::replace);
    const auto decoded = companion::decodeChatReply(QByteArray::fromStdString(body));
    check(decoded && decoded->toolCalls.size() == 1);
    const std::string sent = companion::Json::parse(body)["choices"][0]["message"]["tool_calls"][0]["function"]["arguments"];
    check(decoded->toolCalls[0].arguments == companion::decodeToolArguments(sent));
    check(decoded->toolCalls[0].name == QStringLiteral("getPlayerContext") && decoded->toolCalls[0].id == "c1");
    return 0;
}
