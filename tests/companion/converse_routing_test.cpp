// The companion's conversation routing against the chat-completion peer: the device's own answers, the
// route classifier racing the speculative stream, the command detail, the fallbacks and tool rounds.
#include <gtest/gtest.h>

#include "chat_fixture.h"
#include "scripted_speech.h"
#include "services/voice/eluma_voice_controller.h"
#include "storage/in_memory_key_value_store.h"

using namespace companion_test;
using companion::ElumaVoiceController;
using companion::ElumaVoiceState;
using companion::Json;
using companion::VoiceCommandResult;
using game::VoiceAction;
using testpeers::ChatReply;
using testpeers::ChatRequest;

namespace {

// Plays whole conversation turns through the voice controller against a scripted chat-completion
// peer and checks what was spoken, executed and remembered. The fixture's responder tells requests
// apart by their shape and answers each from the current script, which a test sets before it
// starts a turn. Most turns are waited for to their end, so their results can be compared at once.
// The last tests need no peer: they call the controller's static helpers for trimming the memory
// and reading the route.
const QString kContextLine = QStringLiteral("[현재 상태] 이름:하루 위치:연습 사냥터 레벨:12 HP:80% 경험치:45% 착용:없음");

// The two requests for JSON output are told apart only by their token limit, 64 for the route and
// 400 for the command detail. If the controller's limits change, these must follow, or the
// requests fall through to the stream or tool answers.
bool isClassifier(const ChatRequest& r) { return r.body.contains("response_format") && r.maxTokens() == 64; }
bool isDetail(const ChatRequest& r) { return r.body.contains("response_format") && r.maxTokens() == 400; }

ChatReply jsonText(const Json& value) { return ChatReply::text(QString::fromStdString(value.dump())); }
ChatReply delayed(ChatReply reply, int ms) {
    reply.delayMs = ms;
    return reply;
}

/// How the peer answers each kind of request of one turn.
struct Script {
    // Each kind starts as a refusal, so a request that a test did not plan for fails instead of
    // getting a useful answer.
    ChatReply classifier = ChatReply::refusal(500);
    ChatReply detail = ChatReply::refusal(500);
    ChatReply stream = ChatReply::refusal(500);
    ChatReply tools = ChatReply::refusal(500);
    ChatReply toolsAfterResult = ChatReply::refusal(500);
};

class ConverseTest : public ChatServiceTest {
protected:
    void SetUp() override {
        ChatServiceTest::SetUp();
        loadSettings();
        // The script is read when a request arrives, so a test can replace it after SetUp. The
        // JSON kinds are tested first and streamed requests next; what is left is a tool request,
        // and a tool result in it marks the later round.
        chatPeer.setResponder([this](const ChatRequest& r) {
            if (isClassifier(r)) return script.classifier;
            if (isDetail(r)) return script.detail;
            if (r.streamed()) return script.stream;
            return r.hasToolResult() ? script.toolsAfterResult : script.tools;
        });
    }
    void converse(const QString& text, const QString& lang = QStringLiteral("ko")) {
        // Waiting this way keeps the event loop running, so the peer and the controller can both
        // go on until the turn ends.
        QCoro::waitFor(controller.converse(
            text, QStringLiteral("c1"), kContextLine, lang,
            [this](const std::vector<game::VoiceIntent>& intents) {
                // Only the actions are recorded, and the prepared result is returned whatever the
                // intents were.
                for (const auto& intent : intents) executed.push_back(intent.action);
                return result;
            },
            [this](const std::optional<QString>& name) { callNames.append(name.value_or(QString())); }));
    }
    int requestsWhere(const std::function<bool(const ChatRequest&)>& kind) const {
        int n = 0;
        for (const auto& request : chatPeer.requests()) n += kind(request) ? 1 : 0;
        return n;
    }

    Script script;
    ScriptedSpeech speech;
    storage::InMemoryKeyValueStore preferences;
    base::ValueNotifier<bool> assistantOn{true};
    ElumaVoiceController controller{{speech, preferences, clock_, clock_, assistantOn, QStringLiteral("ko")}};
    VoiceCommandResult result{{}, true, {}};
    std::vector<VoiceAction> executed;
    // A nickname that is cleared (no value) is recorded as an empty string.
    QStringList callNames;
};

// ---- the routing table ----

struct RouteCase {
    const char* name;
    const char* utterance;
    Script script;
    QStringList spoken;  // exactly these lines; a single "*" means one short acknowledgement
    std::vector<VoiceAction> executed;
    int requests;        // to the service
    std::size_t memory;  // entries of the conversation memory afterwards
};

class ConverseRouteTest : public ConverseTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(ConverseRouteTest, answersEachUtteranceByTheCheapestCertainPath) {
    const RouteCase& c = GetParam();
    script = c.script;
    converse(QString::fromUtf8(c.utterance));
    // The wording of an acknowledgement is not fixed, so any one from the controller's own list is
    // accepted.
    if (c.spoken == QStringList{QStringLiteral("*")}) {
        ASSERT_EQ(speech.spoken.size(), 1);
        EXPECT_TRUE(ElumaVoiceController::shortAcks(QStringLiteral("ko")).contains(speech.spoken[0])) << speech.spoken[0].toStdString();
    } else {
        EXPECT_EQ(speech.spoken, c.spoken);
    }
    EXPECT_EQ(executed, c.executed);
    // The count shows which path was taken: 0 means that the device answered alone, and 2 is a
    // chat turn with its classifier and stream.
    EXPECT_EQ(chatPeer.requests().size(), c.requests);
    // An answered conversation adds two entries, the player's and the companion's. In this table
    // commands, local answers and the fallback line add none.
    EXPECT_EQ(controller.convoTurns().size(), c.memory);
    EXPECT_EQ(controller.state().value(), ElumaVoiceState::idle);
}

Script chatScript() {
    Script s;
    s.classifier = jsonText({{"route", "chat"}});
    // The pieces do not line up with sentences: five of them become two spoken lines, the first
    // ending at the full stop in the third piece.
    s.stream = ChatReply::streamOf({QStringLiteral("좋아, "), QStringLiteral("오늘은 "), QStringLiteral("기분 최고야. "),
                                    QStringLiteral("너는 "), QStringLiteral("어때?")});
    return s;
}

Script commandScript() {
    Script s;
    // The route arrives after the streamed sentences were prepared: they are dropped unspoken.
    s.classifier = delayed(jsonText({{"route", "command"}}), 400);
    // The single stop action here is the one that must be executed once the command route is
    // known.
    s.detail = jsonText({{"route", "command"}, {"actions", Json::array({{{"action", "stop"}}})}});
    s.stream = ChatReply::streamOf({QStringLiteral("이 말은 "), QStringLiteral("들리면 안 돼. "), QStringLiteral("절대로.")});
    return s;
}

// The route still says command, but the detail brings a reply and no actions. The reply is then
// spoken, nothing is executed and the memory stays empty.
Script commandWithoutActionsScript() {
    Script s = commandScript();
    s.detail = jsonText({{"route", "explain"}, {"reply", "지금은 멈출 수 없어."}});
    return s;
}

// The stream keeps its default refusal, so the answer comes by way of tools. That makes four
// requests: classifier, stream, tool round, and the round that carries the tool result. Of the two
// sentences in the final text only the first is spoken.
Script streamBreaksScript() {
    Script s;
    s.classifier = jsonText({{"route", "explain"}});
    s.tools = ChatReply::tools({{"t1", "searchGameKnowledge", "{}"}});
    s.toolsAfterResult = ChatReply::text(QStringLiteral("연습 사냥터에는 고철 몬스터가 나와. 레벨 1부터 좋아."));
    return s;
}

// The service is asked three times in the command rows: for the route, for the stream started
// alongside it, and for the detail once the route is known. With the default script even the last
// resort is refused, which leaves the fixed fallback line.
INSTANTIATE_TEST_SUITE_P(
    Utterances, ConverseRouteTest,
    ::testing::Values(
        RouteCase{"fastPathNeverReachesTheService", "물약 먹어", {}, {"*"}, {VoiceAction::potion}, 0, 0},
        RouteCase{"localAnswerFromTheContextLine", "내 레벨 몇이야", {}, {QStringLiteral("지금 레벨은 12이야.")}, {}, 0, 0},
        RouteCase{"chatIsSpokenSentenceBySentence", "오늘 기분 어때", chatScript(),
                  {QStringLiteral("좋아, 오늘은 기분 최고야."), QStringLiteral("너는 어때?")}, {}, 2, 2},
        RouteCase{"commandGetsItsIntentsAndDropsTheStream", "번개처럼 정리해", commandScript(), {"*"},
                  {VoiceAction::stop}, 3, 0},
        RouteCase{"commandDetailWithOnlyAReplySpeaksIt", "번개처럼 정리해", commandWithoutActionsScript(),
                  {QStringLiteral("지금은 멈출 수 없어.")}, {}, 3, 0},
        RouteCase{"everythingRefusedEndsWithTheFallbackLine", "오늘 기분 어때", Script{},
                  {ElumaVoiceController::finalFallbackLine(QStringLiteral("ko"))}, {}, 3, 0},
        RouteCase{"aBrokenStreamFallsBackToTheToolAnswer", "오늘 무슨 이야기 할까", streamBreaksScript(),
                  {QStringLiteral("연습 사냥터에는 고철 몬스터가 나와.")}, {}, 4, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConverseTest, theNicknameGoesToTheGameAndIsConfirmedInKorean) {
    converse(QStringLiteral("이제부터 나를 용사님이라고 불러"));
    // The name is cut out of the sentence with its honorific but without the particle that follows
    // it.
    EXPECT_EQ(callNames, QStringList{QStringLiteral("용사님")});
    ASSERT_EQ(speech.spoken.size(), 1);
    EXPECT_TRUE(speech.spoken[0].contains(QStringLiteral("용사님")));
    EXPECT_TRUE(chatPeer.requests().isEmpty());
}

TEST_F(ConverseTest, aClassifierThatTimesOutLetsTheSpeculativeAnswerBeSpoken) {
    script = chatScript();
    // The classifier never answers here, so the outcome has to match the one with a chat route:
    // the same two lines and two memory entries.
    script.classifier = ChatReply::hangs();
    converse(QStringLiteral("오늘 기분 어때"));
    EXPECT_EQ(speech.spoken, (QStringList{QStringLiteral("좋아, 오늘은 기분 최고야."), QStringLiteral("너는 어때?")}));
    EXPECT_EQ(controller.convoTurns().size(), 2u);
}

TEST_F(ConverseTest, theRequestsCarryTheContextButTheMemoryKeepsOnlyThePlayersWords) {
    script = chatScript();
    converse(QStringLiteral("오늘 기분 어때"));
    ASSERT_EQ(controller.convoTurns().size(), 2u);
    // The memory holds the bare words, while each request's last message starts with the player's
    // state. State kept in the memory would be sent again in later turns when it no longer holds.
    EXPECT_EQ(controller.convoTurns()[0]["text"], "오늘 기분 어때");
    for (const auto& request : chatPeer.requests())
        EXPECT_TRUE(request.lastContent().startsWith(QStringLiteral("[플레이어 현재 상태]\n") + kContextLine));
    // The first turn also had a streamed request; without clearing, the search below would find
    // that one.
    chatPeer.clearRequests();
    converse(QStringLiteral("고마워 친구"));
    const auto streamed = std::find_if(chatPeer.requests().begin(), chatPeer.requests().end(),
                                       [](const ChatRequest& r) { return r.streamed(); });
    ASSERT_NE(streamed, chatPeer.requests().end());
    const Json& messages = streamed->body["messages"];
    // One message comes before the history, the two remembered entries follow at 1 and 2, and the
    // new utterance is last.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[1]["content"], "오늘 기분 어때");
    // The memory calls this role "model"; in a request it becomes "assistant".
    EXPECT_EQ(messages[2]["role"], "assistant");
    // Another language is another conversation.
    converse(QStringLiteral("how are you today"), QStringLiteral("en"));
    // The count is two because the Korean exchanges are gone, not added to.
    EXPECT_EQ(controller.convoTurns().size(), 2u);
    EXPECT_EQ(controller.convoTurns()[0]["text"], "how are you today");
}

TEST_F(ConverseTest, stoppingSpeechSilencesTheRestOfTheReply) {
    script = chatScript();
    speech.holdPlayback = true;
    bool done = false;
    // A coroutine lambda reaches its captures through the closure object, so the closure is kept
    // in a variable that outlives the suspended turn. Calling a temporary lambda would leave the
    // captures dangling.
    const auto turn = [&]() -> QCoro::Task<> {
        co_await controller.converse(QStringLiteral("오늘 기분 어때"), QStringLiteral("c1"), kContextLine,
                                     QStringLiteral("ko"), {}, {});
        done = true;
    };
    auto running = turn();
    // With playback held, the first sentence stays the only one spoken until the stop below.
    waitUntil([&] { return !speech.spoken.isEmpty(); });
    ASSERT_EQ(speech.spoken.size(), 1);
    QCoro::waitFor(controller.stopSpeaking());
    waitUntil([&] { return done; });
    EXPECT_TRUE(done);
    // The second sentence of the script must not follow after the stop, even though the turn runs
    // on to its end.
    EXPECT_EQ(speech.spoken.size(), 1);
    EXPECT_EQ(controller.state().value(), ElumaVoiceState::idle);
}

TEST(ConvoMemory, keepsTheLastSixExchanges) {
    Json turns = Json::array();
    for (int i = 1; i <= 7; ++i)
        ElumaVoiceController::appendConvoTurn(turns, QStringLiteral("q%1").arg(i), QStringLiteral("a%1").arg(i));
    // A blank question adds nothing even when there is an answer; if it did, it would push q2 out.
    ElumaVoiceController::appendConvoTurn(turns, QStringLiteral("  "), QStringLiteral("ignored"));
    // Seven exchanges make 14 entries and 12 are kept. The oldest question and answer go together,
    // so the memory still begins with a user entry, q2.
    ASSERT_EQ(turns.size(), 12u);
    EXPECT_EQ(turns[0], (Json{{"role", "user"}, {"text", "q2"}}));
    EXPECT_EQ(turns[11], (Json{{"role", "model"}, {"text", "a7"}}));
}

TEST(RoutePattern, readsTheFirstRouteWordOfTheReply) {
    // The text need not be valid JSON: the leading x and the spaces around the colon are accepted,
    // and the first of the two routes wins.
    EXPECT_EQ(ElumaVoiceController::extractRoute(QStringLiteral(R"(x {"route" : "explain"} {"route":"chat"})")),
              QStringLiteral("explain"));
    // The route words are case sensitive, so "Command" is as unknown as an empty reply.
    EXPECT_EQ(ElumaVoiceController::extractRoute(QStringLiteral(R"({"route":"Command"})")), QStringLiteral("unknown"));
    EXPECT_EQ(ElumaVoiceController::extractRoute(QString()), QStringLiteral("unknown"));
}

}  // namespace
