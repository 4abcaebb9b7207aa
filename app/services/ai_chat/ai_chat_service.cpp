/*
 * Carries one typed question to the chat model and returns text to display. send picks the
 * conversation, awaits ask, then trims, remembers and checks the answer; ask loads the
 * configuration, joins system prompt, history and player snapshot, and runs the model with tools
 * answered by handleChatTool. history_ and historyKey_ are shared between turns: send resets them
 * on a new key before ask reads the history, and remember extends it only after an answer that is
 * not blank.
 */
#include "services/ai_chat/ai_chat_service.h"

#include <cstdio>

#include "services/ai_chat/hunting_advice.h"
#include "services/ai_chat/reply_guard.h"
#include "services/ai_chat/virnak_system_prompt.h"
#include "services/diagnostics_log.h"
#include "services/voice/deepseek_chat.h"
#include "services/voice/deepseek_config.h"
#include "services/voice/game_knowledge.h"
#include "services/voice/reply_text.h"

namespace companion {
namespace {

QString pick(const QString& lang, const char* en, const char* ko, const char* ja, const char* zh) {
    if (lang == QLatin1String("ko")) return QString::fromUtf8(ko);
    if (lang == QLatin1String("ja")) return QString::fromUtf8(ja);
    if (lang == QLatin1String("zh")) return QString::fromUtf8(zh);
    return QString::fromUtf8(en);
}

// The parameters are an object schema with no properties, so the model has no arguments to fill
// in; the handler in ask ignores whatever it is given.
Json toolOf(const char* name, const std::string& description) {
    return {{"type", "function"},
            {"function",
             {{"name", name},
              {"description", description},
              {"parameters", {{"type", "object"}, {"properties", Json::object()}}}}}};
}

void console(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

QString AiChatService::emptyReplyText(const QString& displayLang) {
    return pick(displayLang, "(Empty response — please try again.)", "(빈 응답이 도착했어요. 다시 시도해주세요.)",
                "（空の応答が届きました。もう一度お試しください。）", "（收到空回复，请重试。）");
}

QString AiChatService::failureText(const QString& displayLang) {
    return pick(displayLang, "Couldn't get an AI response: ", "AI 응답을 가져오지 못했어요: ", "AI応答を取得できませんでした: ",
                "无法获取 AI 回复：");
}

// The names must match the strings handleChatTool compares, or a call ends in its unknown-tool
// result.
Json AiChatService::chatTools() {
    return Json::array(
        {toolOf("getPlayerContext",
                "Get the CURRENT player state (level, current hunting zone, owned potions, equipped gear set). Call to "
                "answer \"my level\", \"where am I\", \"what do I have\", or to recommend hunting grounds by level."),
         toolOf("searchGameKnowledge",
                "Get Virnak game knowledge — all zones/hunting grounds with their monsters and levels, gear set "
                "effects, potion effects, mechanics. Call to answer which monsters/levels are in an area (e.g. "
                "\"what hunting grounds are in Gwanak\"), set/potion effects, etc.")});
}

ToolOutcome AiChatService::handleChatTool(const QString& name, const AiChatContext& context) {
    if (name == QLatin1String("getPlayerContext")) return {context.toPromptBlock(), std::nullopt};
    if (name == QLatin1String("searchGameKnowledge")) return {gameKnowledgeToolResult(), std::nullopt};
    return {QString::fromStdString(Json{{"error", ("unknown tool: " + name).toStdString()}}.dump()), std::nullopt};
}

QCoro::Task<std::optional<QString>> AiChatService::ask(const AiChatContext& context, const QString& languageCode,
                                                       const QString& text, nakama::NakamaClient* client,
                                                       std::optional<nakama::Session> session) {
    // No client, no session or, below, a disabled configuration gives none, which send shows as
    // the empty-reply text and does not remember.
    if (client == nullptr || !session) co_return std::nullopt;
    DeepseekConfig& config = DeepseekConfig::instance();
    nakama::Session current = *session;  // named: no temporaries inside the co_await expressions below
    co_await config.ensureLoaded(*client, current);
    if (!config.enabled()) co_return std::nullopt;
    // The snapshot goes only into this turn's message; remember stores the bare question, so later
    // turns do not carry outdated levels or places. The system prompt refers to the bracketed
    // label by its exact text.
    const QString user = QStringLiteral("[현재 플레이어] ") + context.toPromptBlock() + '\n' + text;
    const Json messages = buildChatMessages(history_, buildVirnakSystemPrompt(languageCode, true), user);
    const int maxTokens = GameKnowledge::current()->chatMaxTokens;
    // The handler copies the context, so every tool call of the turn sees the same snapshot. As a
    // coroutine lambda it reads that copy from the closure, so the closure must outlive the call;
    // the named local keeps it alive across the await.
    const ToolHandler handler = [context](QString name, Json) -> QCoro::Task<ToolOutcome> {
        co_return handleChatTool(name, context);
    };
    const Json tools = chatTools();
    const QString tag = QStringLiteral("tools");
    const std::optional<QString> answer = co_await deepseekChatWithTools(maxTokens, messages, handler, tools, tag);
    co_return answer;
}

// Both sides go in together and the limit is even, so trimming drops whole exchanges: the seventh
// makes 14 entries and the two oldest go.
void AiChatService::remember(const QString& text, const QString& reply) {
    history_.push_back({{"role", "user"}, {"text", text.toStdString()}});
    history_.push_back({{"role", "model"}, {"text", reply.toStdString()}});
    while (history_.size() > static_cast<std::size_t>(kMaxHistoryEntries)) history_.erase(history_.begin());
}

QCoro::Task<QString> AiChatService::send(AiChatContext context, QString displayLang, QString languageCode, QString text,
                                         QString userId, nakama::NakamaClient* client,
                                         std::optional<nakama::Session> session) {
    text = text.trimmed();
    if (text.isEmpty()) co_return QString();
    // A change of user, character or language empties the conversation, and switching back does
    // not restore the former one. The first question also takes this path, because historyKey_
    // starts unset.
    const QString key = userId + '|' + context.characterName + '|' + languageCode;
    if (historyKey_ != key) {
        history_ = Json::array();
        historyKey_ = key;
    }
    QString reply;
    try {
        const std::optional<QString> answer = co_await ask(context, languageCode, text, client, session);
        if (answer && !answer->trimmed().isEmpty()) {
            reply = trimAiReply(answer->trimmed(), false);
            remember(text, reply);
        } else {
            reply = emptyReplyText(displayLang);
        }
        // The guard's findings go to the console; the reply itself stays out of it (the player's conversation).
        if (const QStringList terms = findSuspiciousTerms(reply); !terms.isEmpty())
            console(QStringLiteral("AI_GUARD 환각 의심 용어 ") + terms.join(QStringLiteral(", ")) +
                    QStringLiteral(" → len=%1").arg(reply.size()));
        // Both checks only log and leave the reply unchanged. This one can fire from level 143 up,
        // where the advice has no district left.
        if (context.level && repliesExpWhereNone(reply, computeHuntingAdvice(context.level).noExpAnywhere()))
            console(QStringLiteral("AI_GUARD EXP 추천 의심(레벨 %1 은 EXP 사냥터 없음) → len=%2")
                        .arg(*context.level)
                        .arg(reply.size()));
    } catch (const std::exception& error) {
        core::diagLog(QStringLiteral("ai_chat send EXC: ") + QString::fromUtf8(error.what()));
        // An exception from ask arrives before remember, so the failed question stays out of the
        // history.
        reply = failureText(displayLang) + QString::fromUtf8(error.what());
    }
    core::diagLog(QStringLiteral("ai_chat reply: len=%1 head=\"%2\"").arg(reply.size()).arg(reply.left(60)));
    co_return reply;
}

}  // namespace companion
