// The stand-in service of local play: enough to make the companion route, act and answer.
#include <QRegularExpression>

#include "chat_completion/chat_completion_peer.h"
#include "chat_completion/narration_translation.h"

namespace testpeers {
namespace {

using Json = nlohmann::json;

// The listed words must be lower case, since just the text is lowered. A match may lie inside a
// longer word, so "물약을" counts as "물약".
bool mentionsAny(const QString& text, std::initializer_list<const char*> words) {
    const QString lower = text.toLower();
    for (const char* word : words)
        if (lower.contains(QString::fromUtf8(word))) return true;
    return false;
}

// Both a potion word and a word for using it are needed: "use a potion" passes, while "potion"
// alone stays chat.
bool isPotionRequest(const QString& text) {
    return mentionsAny(text, {"물약", "포션", "potion"}) && mentionsAny(text, {"써", "사용", "먹", "마셔", "use", "drink"});
}

// A question mark turns talk of hunting into chat: "hunt" is a command, "shall we hunt?" is not.
bool isHuntRequest(const QString& text) { return mentionsAny(text, {"사냥", "hunt"}) && !text.contains('?'); }

// The words after the context block the clients put before the player's text.
QString playerWords(const ChatRequest& request) {
    // Just the last line is kept, so a player's text that itself has line breaks is judged by its
    // final line.
    const QString content = request.lastContent();
    const qsizetype lineBreak = content.lastIndexOf('\n');
    return lineBreak >= 0 ? content.mid(lineBreak + 1) : content;
}

ChatReply jsonReply(const Json& value) { return ChatReply::text(QString::fromStdString(value.dump())); }

// The system prompt is searched for a language name, in the order below. Korean is the answer when
// none is found.
QString friendlyAnswer(const QString& system) {
    if (system.contains(QStringLiteral("日本語"))) return QStringLiteral("こんにちは。一緒に狩りに行きましょう。");
    if (system.contains(QStringLiteral("简体中文")) || system.contains(QStringLiteral("中文")))
        return QStringLiteral("你好。我们一起去狩猎吧。");
    if (system.contains(QStringLiteral("English"))) return QStringLiteral("Hello, hunter. Let us hunt together.");
    return QStringLiteral("안녕하세요. 함께 사냥하러 가요.");
}

// The language a translation request asks for ("Translate the given line into English."), else none.
std::optional<QString> translationTarget(const QString& system) {
    // Letters and blanks may be captured, so "Simplified Chinese" comes out whole, and the full
    // stop ends the name.
    static const QRegularExpression pattern(QStringLiteral("Translate the given line into ([A-Za-z ]+)\\."));
    const auto match = pattern.match(system);
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
}

}  // namespace

// The order of the branches decides the reply: translation first, then the display and speech
// pair, then routing, then plain chat. A prompt that fits two of them gets the earlier one.
ChatReply ruleBasedReply(const ChatRequest& request) {
    const QString words = playerWords(request);
    const QString system = request.systemContent();
    // A narration line to translate: the known lines are translated, any other comes back unchanged.
    if (const auto target = translationTarget(system))
        return ChatReply::text(translateNarrationLine(request.lastContent(), *target).value_or(request.lastContent()));
    const bool command = isPotionRequest(words) || isHuntRequest(words);
    const bool jsonMode = request.body.is_object() && request.body.contains("response_format");
    if (system.contains(QStringLiteral("display_text")))
        return jsonReply({{"display_text", words.toStdString()}, {"speech_text", words.toStdString()}});
    // A JSON request limited to 64 tokens or fewer gets the bare route. A larger limit falls
    // through to the route with its actions or reply.
    if (jsonMode && request.maxTokens() <= 64) return jsonReply({{"route", command ? "command" : "chat"}});
    if (jsonMode) {
        // Potion is tested before hunt, so a text that asks for both yields the potion action.
        if (isPotionRequest(words))
            return jsonReply({{"route", "command"},
                              {"actions", Json::array({{{"action", "potion"}, {"potion", "hp"}, {"count", 1}}})}});
        if (isHuntRequest(words))
            return jsonReply({{"route", "command"},
                              {"actions", Json::array({{{"action", "hunt"}, {"location", "practice"}}})}});
        return jsonReply({{"route", "chat"}, {"reply", friendlyAnswer(system).toStdString()}});
    }
    const QString answer = friendlyAnswer(system);
    if (request.streamed()) {
        QStringList deltas;
        // Splitting drops the blanks, so each piece gets one back: "Hello, " then "hunter. ". The
        // joined stream thus ends with one blank more than the plain answer, and an answer without
        // blanks is a single delta.
        for (const QString& piece : answer.split(' ')) deltas.append(piece + ' ');
        return ChatReply::streamOf(deltas);
    }
    return ChatReply::text(answer);
}

}  // namespace testpeers
