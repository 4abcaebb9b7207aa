// Conversation routing of the companion's voice controller: the fast path, nicknames and local answers on
// the device, then the route classifier racing a speculative streamed answer, the command detail, the
// fallback paths and the conversation memory.
#include <QRegularExpression>

#include "base/shared_result.h"
#include "services/ai_chat/virnak_system_prompt.h"
#include "services/diagnostics_log.h"
#include "services/memory_probe.h"
#include "services/voice/deepseek_chat.h"
#include "services/voice/eluma_voice_controller.h"
#include "services/voice/game_knowledge.h"
#include "services/voice/local_answers.h"
#include "services/voice/reply_text.h"
#include "services/voice/sentence_splitter.h"
#include "services/voice/voice_assistant_reply.h"
#include "services/voice/voice_fast_path.h"

namespace companion {

/// The classifier's answer, readable at once when known and awaitable until then.
class ElumaVoiceController::PendingRoute {
public:
    // Only the first answer counts. known is set before done is completed, so a waiter resumed by
    // done already finds the route in known.
    void complete(const QString& route) {
        if (known) return;
        known = route;
        done.complete(route);
    }
    // Polled between stream deltas without suspending; done serves the case where the stream ends
    // before the classifier answers.
    std::optional<QString> known;
    base::SharedResult<QString> done;
};

namespace {

using game::VoiceAction;

// Finished sentences are held back until the route is known, so raising this limit can lengthen
// the silence before the first spoken word.
constexpr int kClassifierTimeoutMs = 5000;
constexpr int kSpeculativeTimeoutMs = 8000;
// Must stay spelled as in the classifier prompt and in the pattern of extractRoute, since routes
// are compared as plain text.
const QString kCommand = QStringLiteral("command");

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The enum value is used directly as the index, so the names must follow the order of VoiceAction,
// and a new action needs its name at the same position.
QString actionName(VoiceAction action) {
    static const char* names[] = {"move",       "hunt",     "stop",       "potion",   "equip",
                                  "unequip",    "autoCombat", "autoPotion", "openMenu", "closeUi",
                                  "volumeDown", "volumeUp", "muteToggle", "unknown"};
    return QString::fromLatin1(names[static_cast<int>(action)]);
}

// Flattens a raw answer to one log line. A text of 200 characters becomes its first 160 plus
// "...", while one of exactly 160 stays whole.
QString logHead(const QString& raw) {
    QString flat = raw;
    flat.replace('\n', ' ').replace('\r', ' ');
    flat = flat.trimmed();
    return flat.size() > 160 ? flat.left(160) + QStringLiteral("...") : flat;
}

// Compares the bare language code exactly; every other value gets the English text, so "fr" and
// also "zh-CN" end up in English.
QString pick4(const QString& lang, const char* ko, const char* ja, const char* zh, const char* en) {
    if (lang == QLatin1String("ko")) return QString::fromUtf8(ko);
    if (lang == QLatin1String("ja")) return QString::fromUtf8(ja);
    if (lang == QLatin1String("zh")) return QString::fromUtf8(zh);
    return QString::fromUtf8(en);
}

Json voiceToolDeclaration() {
    return Json::array(
        {{{"type", "function"},
          {"function",
           {{"name", "searchGameKnowledge"},
            {"description",
             "Get Virnak game knowledge — all zones/hunting grounds with their monsters and levels, gear set effects, "
             "potion effects, mechanics. Call it for the monsters and levels of an area, or for set and potion effects."},
            {"parameters", {{"type", "object"}, {"properties", Json::object()}}}}}}});
}

// Ignores both arguments because the declaration offers a single function without parameters. A
// second tool would need a dispatch here.
QCoro::Task<ToolOutcome> voiceToolHandler(QString, Json) { co_return ToolOutcome{gameKnowledgeToolResult(), std::nullopt}; }

}  // namespace

// ---- fixed texts ----

QStringList ElumaVoiceController::shortAcks(const QString& languageCode) {
    if (languageCode == QLatin1String("ko")) return {QStringLiteral("응"), QStringLiteral("네"), QStringLiteral("알겠어")};
    if (languageCode == QLatin1String("ja")) return {QStringLiteral("うん"), QStringLiteral("はい"), QStringLiteral("了解")};
    if (languageCode == QLatin1String("zh")) return {QStringLiteral("嗯"), QStringLiteral("好"), QStringLiteral("知道了")};
    return {QStringLiteral("okay"), QStringLiteral("sure"), QStringLiteral("got it")};
}

QString ElumaVoiceController::finalFallbackLine(const QString& languageCode) {
    return pick4(languageCode, "지금은 대답하기 어려워. 잠시 후 다시 물어봐 줘.",
                 "今はうまく答えられないみたい。少し後でもう一度聞いてね。", "现在有点难回答，稍后再问我一次吧。",
                 "I can't answer right now. Please ask me again in a moment.");
}

// The leading blank line separates the rule from the system prompt it is appended to in
// replyMessages. The Korean text carries extra rules, such as informal speech and no English name
// in brackets after a Korean one.
QString ElumaVoiceController::voicePlainTextRule(const QString& languageCode) {
    return QStringLiteral("\n\n") +
           pick4(languageCode,
                 "[음성 출력 규칙]\n이 답변은 소리 내어 읽힌다. 마크다운, 이모지, 장식 기호는 쓰지 말고 말하기 쉬운 평범한 "
                 "한국어 문장만 써라. 말투는 따뜻하고 다정하게, 존댓말 어미 대신 반말로 말해라. 이름 뒤에 괄호로 영어를 "
                 "덧붙이지 마라(\"관악구(Gwanak)\"가 아니라 \"관악구\"). 잡담, 호칭, 감사 인사에는 eluma 답게 짧고 생생하게 "
                 "답해라. 답은 80자 안팎의 한 문장으로 해라.",
                 "[音声出力ルール]\nこの回答は読み上げられる。マークダウン、絵文字、装飾記号は使わず、話しやすい平易な日本語"
                 "だけで書くこと。口調は温かく親しみやすく。答えは80文字前後の一文にすること。",
                 "[语音输出规则]\n这个回答会被朗读出来。不要使用 Markdown、表情符号或装饰符号，只用容易说出口的简单中文。"
                 "语气温暖友好。回答为一句话，约80个字。",
                 "[Voice output rule]\nThis answer is read aloud. No markdown, emoji or decorative symbols: plain, "
                 "easy-to-speak English only. Be warm and friendly. Keep it to one sentence, around 80 characters, "
                 "concise and vivid like Eluma.");
}

// Question words outrank action words: asking how to use a potion is "explain", although potions
// also occur in commands. The three values and the "route" key must match the pattern in
// extractRoute.
QString ElumaVoiceController::routeClassifierPrompt() {
    return QStringLiteral(
        "너는 virnak 게임 음성 비서의 의도 분류기다.\n"
        "- command: 지금 게임 안에서 행동하라는 지시 (예: \"사냥해\", \"강남으로 가\", \"멈춰\", \"물약 먹어\")\n"
        "- chat: 짧은 인사와 잡담\n"
        "- explain: 방법, 이유, 정보를 묻는 질문이나 요청 (예: \"물약은 어떻게 써?\", \"강남은 어떤 곳이야?\", \"왜 죽었어?\")\n"
        "어떻게, 왜, 뭐, 알려줘, 설명해 같은 말이 있으면 explain 이다. 질문 속에 물약, 사냥, 이동 같은 말이 있어도 "
        "explain 이다.\n"
        "반드시 {\"route\":\"command\"} 처럼 \"route\" 하나만 가진 JSON 객체로 답하고, 값은 \"command\", \"chat\", "
        "\"explain\" 중 하나다. 다른 필드는 넣지 마라.");
}

// Searches for the pattern instead of parsing JSON, so text around the object does no harm and the
// first match wins. {"route": "chat"} gives "chat"; an empty answer, another value or "Command"
// with a capital gives "unknown".
QString ElumaVoiceController::extractRoute(const QString& raw) {
    static const QRegularExpression routeRe(QStringLiteral(R"re("route"\s*:\s*"(command|explain|chat)")re"));
    const QRegularExpressionMatch match = routeRe.match(raw);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("unknown");
}

// Both sides are trimmed and a blank one rejects the pair, so user and model entries keep
// alternating. With 12 entries stored, a new pair makes 14 and the loop removes the two at the
// front, which are the oldest exchange.
void ElumaVoiceController::appendConvoTurn(Json& turns, const QString& playerText, const QString& reply) {
    const QString player = playerText.trimmed();
    const QString answer = reply.trimmed();
    if (player.isEmpty() || answer.isEmpty()) return;
    turns.push_back({{"role", "user"}, {"text", player.toStdString()}});
    turns.push_back({{"role", "model"}, {"text", answer.toStdString()}});
    while (turns.size() > static_cast<std::size_t>(kMaxConvoEntries)) turns.erase(turns.begin());
}

// The language comes from resolvedLang(), not from the code passed along with the utterance.
QString ElumaVoiceController::shortAck() {
    const QStringList acks = shortAcks(resolvedLang());
    std::uniform_int_distribution<int> pick(0, static_cast<int>(acks.size()) - 1);
    return acks[pick(rng_)];
}

// Memory is tied to one character and one language. Going from "a|ko" to "a|en" empties it, and
// going back starts empty again because only the latest key is kept.
void ElumaVoiceController::ensureConvoSession(const QString& characterId, const QString& languageCode) {
    const QString key = characterId + QLatin1Char('|') + languageCode;
    if (convoKey_ == key) return;
    convoTurns_ = Json::array();
    convoKey_ = key;
}

QString ElumaVoiceController::executedReply(const std::vector<game::VoiceIntent>& intents,
                                            const VoiceCommandResult& result, const QString& languageCode,
                                            bool fastPath) {
    // Result messages, errors and the intent's own line are used for Korean only.
    if (languageCode != QLatin1String("ko")) return shortAck();
    if (result.ok) {
        // One potion intent anywhere in the list is enough to have the executor's messages spoken;
        // other successes get a short acknowledgement, as does a potion without a message.
        const bool resultful = std::any_of(intents.begin(), intents.end(),
                                           [](const auto& intent) { return intent.action == VoiceAction::potion; });
        const QString messages = result.messages.trimmed();
        return resultful && !messages.isEmpty() ? messages : shortAck();
    }
    // Only the first error is spoken, however many intents failed.
    if (!result.errors.isEmpty()) return result.errors.first();
    // Reached on failure without an error text. The fast path falls back to the line of its first
    // intent; the command detail path gets an empty string and stays silent.
    return fastPath && !intents.empty() ? intents.front().say.trimmed() : QString();
}

// Takes the text by value, so the coroutine frame owns it while playback is awaited.
QCoro::Task<> ElumaVoiceController::speakReply(QString reply) {
    const base::LifetimeGuard guard = lifetime_.guard();
    bool played = false;
    if (!reply.trimmed().isEmpty()) played = co_await speak(reply);
    // When nothing was played, nobody else would end the thinking state, so it is reset here.
    // Listening is left alone because a new turn may have begun during the await.
    if (guard && !played && state_.value() != ElumaVoiceState::listening) state_.setValue(ElumaVoiceState::idle);
}

// ---- converse ----

QCoro::Task<> ElumaVoiceController::converse(QString text, QString characterId, std::optional<QString> contextLine,
                                             QString languageCode, VoiceExecutor executor, CallNameSetter callNameSetter) {
    // Taken before the first suspension and tested after awaits, since the controller can be
    // destroyed while this coroutine is suspended.
    const base::LifetimeGuard guard = lifetime_.guard();
    text = text.trimmed();
    if (text.isEmpty()) {
        state_.setValue(ElumaVoiceState::idle);
        co_return;
    }
    // Runs ahead of the local branches, so a changed character or language clears the memory even
    // when the utterance never reaches the service.
    ensureConvoSession(characterId, languageCode);
    // Without an executor the intents count as failed with one error line, so the reply is still
    // chosen by the normal rules.
    const auto run = [&executor](const std::vector<game::VoiceIntent>& intents) {
        return executor ? executor(intents) : VoiceCommandResult{{QStringLiteral("명령을 이해하지 못했어요.")}, false, {}};
    };

    // Cheapest check first: a match is executed and answered without any request to the service.
    // An empty intent list counts as a miss.
    if (const auto intents = tryFastPath(text); intents && !intents->empty()) {
        QStringList names;
        for (const auto& intent : *intents) names.append(actionName(intent.action));
        core::diagLog(QStringLiteral("ElumaVoice fast-path hit: ") + names.join(','));
        state_.setValue(ElumaVoiceState::thinking);
        // The command runs before the reply is spoken, because the reply depends on the result and
        // playback would delay the action.
        const VoiceCommandResult result = run(*intents);
        const QString reply = executedReply(*intents, result, languageCode, true);
        core::diagLog(QStringLiteral("ElumaVoice fast-path execute: ok=%1 reply=\"%2\" errors=%3")
                          .arg(boolText(result.ok), reply, result.errors.join(QStringLiteral(" | "))));
        // Stored before the await, so lastReply() already returns this line while it is being
        // spoken.
        lastReply_ = reply;
        co_await speakReply(reply);
        co_return;
    }
    if (const auto nickname = tryNicknameReply(text)) {
        if (callNameSetter) callNameSetter(nickname->nickname);
        // The prepared nickname reply is spoken for Korean only; the setter is called in every
        // language.
        const QString reply = languageCode == QLatin1String("ko") ? nickname->reply : shortAck();
        core::diagLog(QStringLiteral("ElumaVoice local-nickname hit: ") + nickname->nickname);
        lastReply_ = reply;
        co_await speakReply(reply);
        co_return;
    }
    if (languageCode == QLatin1String("ko")) {
        // A blank answer is treated as no answer and falls through to the service.
        if (const auto answer = tryLocalAnswer(text, contextLine); answer && !answer->trimmed().isEmpty()) {
            core::diagLog(QStringLiteral("ElumaVoice local-answer hit: ") + *answer);
            lastReply_ = *answer;
            co_await speakReply(*answer);
            co_return;
        }
    }
    core::diagLog(QStringLiteral("ElumaVoice fast-path miss: 로컬 규칙으로 확정 불가 → DeepSeek 분류 시작"));
    state_.setValue(ElumaVoiceState::thinking);
    // The player state is put in front of the text in requests only. The memory stores the bare
    // text, so an outdated state is not repeated in later prompts. A missing or blank context line
    // gives an empty prefix.
    const QString prefix = contextLine && !contextLine->trimmed().isEmpty()
                               ? QStringLiteral("[플레이어 현재 상태]\n") + *contextLine + QStringLiteral("\n\n")
                               : QString();
    bool spoke = false;
    // Failures of the service end in a log entry; the state is then repaired by the check after
    // the block.
    try {
        spoke = co_await converseWithService(text, prefix, languageCode, executor);
        if (!guard) co_return;
        core::diagLog(QStringLiteral("ElumaVoice converse: spoke=%1 (%2)").arg(boolText(spoke), core::memoryReport()));
        if (!spoke) {
            core::diagLog(QStringLiteral("ElumaVoice final-fallback: DeepSeek 가 발화할 content 를 주지 않아 안내 문구를 대신 발화합니다."));
            lastReply_ = finalFallbackLine(languageCode);
            co_await speakReply(lastReply_);
        }
    } catch (const std::exception& error) {
        core::diagLog(QStringLiteral("ElumaVoice converse EXC: ") + QString::fromUtf8(error.what()));
    }
    // Only a leftover thinking state is reset. Speaking or listening set in the meantime belongs
    // to someone else.
    if (guard && state_.value() == ElumaVoiceState::thinking) state_.setValue(ElumaVoiceState::idle);
}

QCoro::Task<bool> ElumaVoiceController::converseWithService(QString text, QString prefix, QString languageCode,
                                                            VoiceExecutor executor) {
    const base::LifetimeGuard guard = lifetime_.guard();
    // Shared because the classifier coroutine and the speculative answer both use it, and either
    // may finish last.
    auto route = std::make_shared<PendingRoute>();
    // The task is not awaited, so the classifier runs beside the answer below. Everything it needs
    // is passed as a parameter and lives in its own frame; captures would vanish with the
    // temporary lambda.
    [](QString prefix, QString text, std::shared_ptr<PendingRoute> route) -> QCoro::Task<> {
        const Json messages = Json::array({{{"role", "system"}, {"content", routeClassifierPrompt().toStdString()}},
                                           {{"role", "user"}, {"content", (prefix + text).toStdString()}}});
        const ChatOptions options{true, QStringLiteral("route"), kClassifierTimeoutMs};
        const std::optional<QString> raw = co_await deepseekChat(64, messages, 0.0, options);
        // A missing answer becomes an empty string and thus "unknown", which releases the held
        // sentences like "chat" does.
        const QString found = extractRoute(raw.value_or(QString()));
        core::diagLog(QStringLiteral("ElumaVoice route: rawRoute=") + found + QStringLiteral(" raw=") +
                      (raw ? QStringLiteral("\"%1\"").arg(*raw) : QStringLiteral("(null)")));
        route->complete(found);
    }(prefix, text, route);

    const Speculative speculative = co_await speculativeConverse(text, prefix, languageCode, route);
    // True although nothing may have been said: the controller is gone, and the caller must not
    // try another path.
    if (!guard) co_return true;
    // A command goes through up to three steps, each tried only when the one before returned
    // false: the detailed intents, a streamed answer, then the answer with tools.
    if (speculative.route == kCommand) {
        if (co_await commandDetail(text, prefix, languageCode, executor)) co_return true;
        if (!guard) co_return true;
        if (co_await streamConversation(text, prefix, languageCode)) co_return true;
        if (!guard) co_return true;
        co_return co_await toolConversation(text, prefix, languageCode);
    }
    // Reached for every route except a command. If not one sentence was played, for example
    // because the stream delivered no text, the tool path gets a try.
    if (speculative.spoke) co_return true;
    core::diagLog(QStringLiteral("ElumaVoice converse: spec 스트림 spoke=false → tool 폴백 (%1)").arg(core::memoryReport()));
    co_return co_await toolConversation(text, prefix, languageCode);
}

QCoro::Task<bool> ElumaVoiceController::commandDetail(QString text, QString prefix, QString languageCode,
                                                      VoiceExecutor executor) {
    const base::LifetimeGuard guard = lifetime_.guard();
    core::diagLog(QStringLiteral("ElumaVoice command-detail: 요청"));
    const Json messages = Json::array({{{"role", "system"}, {"content", game::voiceCommandDetailPrompt().toStdString()}},
                                       {{"role", "user"}, {"content", (prefix + text).toStdString()}}});
    const ChatOptions options{true, QStringLiteral("intents"), 8000};
    const std::optional<QString> answer = co_await deepseekChat(400, messages, 0.2, options);
    const QString raw = answer.value_or(QString());
    // Tested before the answer is parsed and executed, so no command runs for a controller that no
    // longer exists.
    if (!guard) co_return true;
    core::diagLog(QStringLiteral("ElumaVoice command-detail: rawLen=%1 head=\"%2\"").arg(raw.size()).arg(logHead(raw)));
    const auto parsed = game::parseAssistant(raw, text);
    // An unparsable answer ends the turn silently: true keeps the caller from starting the
    // conversation paths.
    if (!parsed.ok()) {
        core::diagLog(QStringLiteral("ElumaVoice command-detail: ") + parsed.error().message());
        state_.setValue(ElumaVoiceState::idle);
        co_return true;
    }
    core::diagLog(QStringLiteral("ElumaVoice command-detail: route=%1 intents=%2 replyLen=%3")
                      .arg(parsed->route).arg(parsed->intents.size()).arg(parsed->reply.size()));
    // Intents take precedence. When there are any, the service's own reply is dropped and the
    // spoken line comes from the result of the execution.
    if (!parsed->intents.empty()) {
        const VoiceCommandResult result =
            executor ? executor(parsed->intents)
                     : VoiceCommandResult{{QStringLiteral("명령을 이해하지 못했어요.")}, false, {}};
        lastReply_ = executedReply(parsed->intents, result, languageCode, false);
        co_await speakReply(lastReply_);
        co_return true;
    }
    if (const QString reply = parsed->reply.trimmed(); !reply.isEmpty()) {
        lastReply_ = reply;
        co_await speakReply(reply);
        co_return true;
    }
    core::diagLog(QStringLiteral("ElumaVoice command-detail FAILED: route=command 였지만 실행할 actions 도, 말할 reply 도 "
                                 "없습니다. 대화 fallback 으로 이동합니다."));
    co_return false;
}

// ---- reply paths ----

Json ElumaVoiceController::replyMessages(const QString& text, const QString& prefix, const QString& languageCode,
                                         bool includeGameKnowledge) const {
    // The history does not yet contain the current text, since turns are appended only after a
    // reply was spoken; it therefore enters the request once, with the prefix.
    const QString system = buildVirnakSystemPrompt(languageCode, includeGameKnowledge) + voicePlainTextRule(languageCode);
    return buildChatMessages(convoTurns_, system, prefix + text);
}

QCoro::Task<bool> ElumaVoiceController::beginReplyPath(std::uint64_t& own, int& sid) {
    const base::LifetimeGuard guard = lifetime_.guard();
    // Checked before anything is claimed, so without a loaded voice the generation, the state and
    // the last reply stay as they were.
    if (!speech_.ttsModelReady()) co_return false;
    const bool loaded = co_await speech_.loadTts();
    if (!guard || !loaded) co_return false;
    // Retires whatever reply is running: if it holds 4, this path takes 5 and the older one stops
    // at its next comparison.
    own = ++generation_;
    sid = speech_.effectiveElumaSid();
    state_.setValue(ElumaVoiceState::speaking);
    // Keeps an earlier answer from being taken for this one if no text arrives; the callers test
    // lastReply_ for emptiness before adding to the memory.
    lastReply_.clear();
    co_await frameWait();
    // The wait above suspends again, so the guard must be read once more before the caller may go
    // on.
    co_return static_cast<bool>(guard);
}

// Does nothing for a superseded path or when the state has already moved on, so a late finisher
// cannot switch off a newer reply's speaking state.
void ElumaVoiceController::endReplyPath(std::uint64_t own) {
    if (generation_ == own && state_.value() == ElumaVoiceState::speaking) state_.setValue(ElumaVoiceState::idle);
}

QCoro::Task<bool> ElumaVoiceController::speakSentences(QStringList sentences, QString lang, int sid, std::uint64_t own) {
    const base::LifetimeGuard guard = lifetime_.guard();
    bool spoke = false;
    for (const QString& sentence : sentences) {
        // Tested before each sentence, so a newer reply prevents the next sentence; this check
        // does not interrupt the one being played.
        if (!guard || generation_ != own) break;
        bool played = false;
        // A sentence that throws counts as not played, and the loop goes on with the next one.
        try {
            played = co_await speech_.speakTts(sentence, ttsLang(lang), sid);
        } catch (const std::exception& error) {
            core::diagLog(QStringLiteral("ElumaVoice speak EXC: ") + QString::fromUtf8(error.what()));
        }
        spoke = spoke || played;
    }
    co_return spoke;
}

QCoro::Task<ElumaVoiceController::Speculative> ElumaVoiceController::speculativeConverse(
    QString text, QString prefix, QString languageCode, std::shared_ptr<PendingRoute> route) {
    const base::LifetimeGuard guard = lifetime_.guard();
    std::uint64_t own = 0;
    int sid = 0;
    // Without a voice there is nothing to stream, but the route is still awaited because a command
    // can be executed without speech.
    if (!co_await beginReplyPath(own, sid)) {
        if (!guard) co_return Speculative{QStringLiteral("unknown"), false};
        core::diagLog(QStringLiteral("ElumaVoice spec: TTS 미준비 — 스트림 생략, route 만 대기"));
        const QString awaited = co_await route->done;
        co_return Speculative{awaited, false};
    }
    // Asks for the game knowledge inside the prompt, unlike the other two reply paths, as this one
    // offers no tool to fetch it.
    ChatDeltaStream stream = deepseekChatStream(replyMessages(text, prefix, languageCode, true), kSpeculativeTimeoutMs);
    QString full;
    SentenceSplitter splitter;
    // Sentences completed before the route is known wait here. As the route is set only once and a
    // command never releases them, no part of this answer is heard for a command.
    QStringList pending;
    bool spoke = false;
    int deltas = 0;
    // "unknown" releases too, so a failed classification still gets a spoken answer.
    const auto released = [&route] { return route->known && *route->known != kCommand; };
    while (true) {
        const std::optional<QString> delta = co_await stream.next();
        if (!guard) co_return Speculative{};
        if (!delta) break;
        // Stops on a newer reply or as soon as the route turns out to be a command; the delta just
        // received is dropped.
        if (generation_ != own || route->known == kCommand) {
            stream.cancel();
            break;
        }
        if (++deltas == 1) core::diagLog(QStringLiteral("ElumaVoice spec: 첫 델타 수신"));
        full += *delta;
        for (const QString& sentence : splitter.add(*delta))
            if (!sentence.trimmed().isEmpty()) pending.append(sentence.trimmed());
        // If two sentences are complete before "chat" arrives, both are spoken at the next delta,
        // or after the loop when no further delta comes.
        if (released() && !pending.isEmpty()) {
            {
            // The exchange empties the list before the await, so no sentence is spoken twice. The
            // next delta is read only after playback.
            const bool played = co_await speakSentences(std::exchange(pending, QStringList()), languageCode, sid, own);
            spoke = spoke || played;
        }
            if (!guard) co_return Speculative{};
        }
    }
    QString found;
    // The stream may end first; the decision must then wait for the classifier.
    if (route->known)
        found = *route->known;
    else
        found = co_await route->done;
    if (!guard) co_return Speculative{};
    if (found != kCommand && generation_ == own) {
        // Text after the last sentence end is still in the splitter and would be lost without the
        // flush. It joins any sentences still held back.
        if (const QString rest = splitter.flush().trimmed(); !rest.isEmpty()) pending.append(rest);
        {
            const bool played = co_await speakSentences(std::exchange(pending, QStringList()), languageCode, sid, own);
            spoke = spoke || played;
        }
        if (!guard) co_return Speculative{};
    }
    if (found == kCommand) {
        // The turn goes on with the command detail, so the state returns to thinking instead of
        // idle, unless a newer reply owns it.
        if (generation_ == own) state_.setValue(ElumaVoiceState::thinking);
        core::diagLog(QStringLiteral("ElumaVoice spec: route=command → 스트림 취소 (델타 %1개)").arg(deltas));
        co_return Speculative{kCommand, false};
    }
    if (!full.trimmed().isEmpty()) lastReply_ = trimAiReply(full, true);
    // Remembered only when at least one sentence was played, so the memory does not hold answers
    // the player never heard.
    if (spoke && !lastReply_.isEmpty()) appendConvoTurn(convoTurns_, text, lastReply_);
    endReplyPath(own);
    core::diagLog(QStringLiteral("ElumaVoice spec: text=\"%1\" deltas=%2 spoke=%3 reply=\"%4\"")
                      .arg(text).arg(deltas).arg(boolText(spoke), lastReply_));
    co_return Speculative{found, spoke};
}

// Follow-up for a command whose detail gave nothing to run or say. The route is settled, so
// sentences are spoken as they are completed without being held back.
QCoro::Task<bool> ElumaVoiceController::streamConversation(QString text, QString prefix, QString languageCode) {
    const base::LifetimeGuard guard = lifetime_.guard();
    core::diagLog(QStringLiteral("ElumaVoice stream: 시작"));
    std::uint64_t own = 0;
    int sid = 0;
    if (!co_await beginReplyPath(own, sid)) {
        // The guard decides only about the log line; both cases return false and the caller checks
        // its own guard.
        if (guard) core::diagLog(QStringLiteral("ElumaVoice stream: TTS 미준비 — skip"));
        co_return false;
    }
    ChatDeltaStream stream = deepseekChatStream(replyMessages(text, prefix, languageCode, false));
    QString full;
    SentenceSplitter splitter;
    bool spoke = false;
    int deltas = 0;
    while (true) {
        const std::optional<QString> delta = co_await stream.next();
        if (!guard) co_return false;
        // The end of the stream and a newer reply leave the loop the same way; the generation
        // check below tells them apart.
        if (!delta || generation_ != own) break;
        if (++deltas == 1) core::diagLog(QStringLiteral("ElumaVoice stream: 첫 델타 수신"));
        full += *delta;
        QStringList sentences;
        for (const QString& sentence : splitter.add(*delta))
            if (!sentence.trimmed().isEmpty()) sentences.append(sentence.trimmed());
        {
            // Playback is awaited inside the read loop, so the next delta is taken up after the
            // sentences found so far. An empty list returns at once with false.
            const bool played = co_await speakSentences(sentences, languageCode, sid, own);
            spoke = spoke || played;
        }
        if (!guard) co_return false;
    }
    stream.cancel();
    // The unfinished last sentence is spoken only while this path still owns the voice.
    if (generation_ == own) {
        if (const QString rest = splitter.flush().trimmed(); !rest.isEmpty())
            {
            const bool played = co_await speakSentences(QStringList(rest), languageCode, sid, own);
            spoke = spoke || played;
        }
        if (!guard) co_return false;
    }
    if (!full.trimmed().isEmpty()) lastReply_ = trimAiReply(full, true);
    if (spoke && !lastReply_.isEmpty()) appendConvoTurn(convoTurns_, text, lastReply_);
    endReplyPath(own);
    core::diagLog(QStringLiteral("ElumaVoice stream: text=\"%1\" deltas=%2 spoke=%3 reply=\"%4\"")
                      .arg(text).arg(deltas).arg(boolText(spoke), lastReply_));
    co_return spoke;
}

// The last service path: it waits for the complete answer, during which the model may call
// searchGameKnowledge, and speaks only then. False leads to the fixed fallback line.
QCoro::Task<bool> ElumaVoiceController::toolConversation(QString text, QString prefix, QString languageCode) {
    const base::LifetimeGuard guard = lifetime_.guard();
    core::diagLog(QStringLiteral("ElumaVoice tool: 시작"));
    std::uint64_t own = 0;
    int sid = 0;
    if (!co_await beginReplyPath(own, sid)) {
        if (guard) core::diagLog(QStringLiteral("ElumaVoice tool: TTS 미준비 — skip"));
        co_return false;
    }
    std::optional<QString> raw;
    // An exception leaves raw empty, which is handled like a missing answer below: the path is
    // closed and false is returned.
    try {
        raw = co_await deepseekChatWithTools(320, replyMessages(text, prefix, languageCode, false), voiceToolHandler,
                                             voiceToolDeclaration(), QStringLiteral("voice-tools"));
    } catch (const std::exception& error) {
        core::diagLog(QStringLiteral("ElumaVoice tool EXC: ") + QString::fromUtf8(error.what()));
    }
    if (!guard) co_return false;
    const QString reply = raw ? trimAiReply(*raw, true) : QString();
    core::diagLog(QStringLiteral("ElumaVoice tool: rawLen=%1 replyLen=%2").arg(raw ? raw->size() : 0).arg(reply.size()));
    if (reply.isEmpty()) {
        // beginReplyPath has already set the state to speaking, so it must be released here
        // although nothing was said.
        endReplyPath(own);
        co_return false;
    }
    QStringList sentences;
    for (const QString& sentence : splitIntoSentences(reply))
        if (!sentence.trimmed().isEmpty()) sentences.append(sentence.trimmed());
    const bool spoke = co_await speakSentences(sentences, languageCode, sid, own);
    if (!guard) co_return false;
    // The reply becomes the last reply and part of the memory only if some of it was played;
    // otherwise lastReply_ stays cleared.
    if (spoke) {
        lastReply_ = reply;
        appendConvoTurn(convoTurns_, text, reply);
    }
    endReplyPath(own);
    co_return spoke;
}

}  // namespace companion
