/*
 * Decodes the JSON of a chat-completion service into plain structs, for a complete body and for
 * single lines of an event stream. Both paths look at the first choice only and tolerate missing
 * members, which come out as empty texts, zero counts or unset flags. Nothing is logged here; the
 * result tells the caller how far the decoding got.
 */
#include "services/voice/chat_completion_wire.h"

#include <QStringDecoder>

namespace companion {
namespace {

qint64 asCount(const Json* value) {
    if (value == nullptr || !value->is_number()) return 0;
    const double count = value->get<double>();
    // A count beyond any real token count reads as 0, so that converting and adding counts cannot overflow.
    constexpr double kLimit = 1e15;
    // NaN fails both comparisons and so also reads as 0, before the cast could meet a value it
    // cannot represent.
    return count > -kLimit && count < kLimit ? static_cast<qint64>(count) : 0;
}

QString textOf(const Json& object, std::string_view key) {
    return base::json::readQString(object, key).value_or(QString());
}

// The first choice of a decoded reply or chunk, or null.
const Json* firstChoice(const Json& reply) {
    const Json* choices = base::json::readArray(reply, "choices");
    if (choices == nullptr || !choices->is_array() || choices->empty() || !(*choices)[0].is_object()) return nullptr;
    return &(*choices)[0];
}

}  // namespace

Json decodeToolArguments(std::string_view arguments) {
    auto parsed = base::json::parse(arguments);
    // Text cut off in the middle of the JSON ends up here too, so a tool handler is given an
    // object in every case.
    return parsed && parsed->is_object() ? std::move(*parsed) : Json::object();
}

std::optional<ChatReplyFields> decodeChatReply(const QByteArray& body) {
    const auto decoded = base::json::parse(body);
    if (!decoded || !decoded->is_object()) return std::nullopt;
    ChatReplyFields out;
    out.model = textOf(*decoded, "model");
    if (const Json* usage = base::json::member(*decoded, "usage")) {
        out.hasUsage = true;
        out.usage = {asCount(base::json::member(*usage, "prompt_cache_hit_tokens")),
                     asCount(base::json::member(*usage, "prompt_cache_miss_tokens")),
                     asCount(base::json::member(*usage, "completion_tokens"))};
    }
    const Json* choice = firstChoice(*decoded);
    // From here on each missing level returns what has been filled so far, so model and usage
    // survive a reply without a usable choice.
    if (choice == nullptr) return out;
    out.hasChoice = true;
    out.finishReason = textOf(*choice, "finish_reason");
    const Json* message = base::json::readObject(*choice, "message");
    if (message == nullptr || !message->is_object()) return out;
    out.message = *message;
    out.content = textOf(*message, "content");
    out.reasoningLen = textOf(*message, "reasoning_content").size();
    const Json* calls = base::json::readArray(*message, "tool_calls");
    if (calls == nullptr || !calls->is_array()) return out;
    for (const auto& call : *calls) {
        ToolCallFields fields;
        fields.id = base::json::readString(call, "id").value_or("");
        if (const Json* function = base::json::readObject(call, "function")) {
            fields.name = textOf(*function, "name");
            // The arguments arrive as a JSON text inside the JSON reply, hence the second parse.
            fields.arguments = decodeToolArguments(base::json::readString(*function, "arguments").value_or("{}"));
        }
        out.toolCalls.append(std::move(fields));
    }
    return out;
}

StreamLine decodeStreamLine(QByteArrayView line) {
    StreamLine out;
    line = line.trimmed();
    if (!line.startsWith("data:")) return out;
    // Five is the length of "data:"; the blank after it is optional, so `data:{}` and `data: {}`
    // decode alike.
    line = line.sliced(5).trimmed();
    if (line.isEmpty()) return out;
    QStringDecoder strict(QStringDecoder::Utf8);
    // This decoding checks the UTF-8 and serves the "[DONE]" comparison; the JSON parser below
    // reads the raw bytes.
    const QString payload = strict.decode(line);
    if (strict.hasError()) {
        out.kind = StreamLine::Kind::badText;
        return out;
    }
    if (payload == QLatin1String("[DONE]")) {
        out.kind = StreamLine::Kind::done;
        return out;
    }
    const auto decoded = base::json::parse(std::string_view(line.data(), static_cast<std::size_t>(line.size())));
    if (!decoded) return out;
    const Json* choice = firstChoice(*decoded);
    if (choice == nullptr) return out;
    out.kind = StreamLine::Kind::chunk;
    // Kept optional so that a chunk without a reason can be told from one that carries it.
    out.finishReason = base::json::readQString(*choice, "finish_reason");
    if (const Json* delta = base::json::readObject(*choice, "delta")) {
        out.reasoning = textOf(*delta, "reasoning_content");
        out.content = textOf(*delta, "content");
    }
    return out;
}

}  // namespace companion
