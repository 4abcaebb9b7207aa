// The chat-completion client and its settings against the chat-completion peer and the game-server peer.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "chat_fixture.h"

using namespace companion_test;
using companion::ChatOptions;
using companion::Json;
using testpeers::ChatReply;
using testpeers::ChatToolCall;

namespace {

// Gives a system message and then a user message, so in the tool tests index 2 onwards of a later
// request holds what the client appended.
Json oneUserMessage(const char* text = "hello") {
    return Json::array({{{"role", "system"}, {"content", "be brief"}}, {{"role", "user"}, {"content", text}}});
}

// Frames a payload as one server-sent event. The end is a parameter because such a stream may end
// its lines with LF, CRLF or a lone CR, and a blank line closes the event.
QByteArray dataLine(const Json& payload, const char* end = "\n\n") {
    return "data: " + QByteArray::fromStdString(payload.dump()) + end;
}

Json contentDelta(const char* text) {
    return {{"choices", Json::array({{{"delta", {{"content", text}}}}})}};
}

}  // namespace

// ---- conversation memory to messages ----

struct MessagesCase {
    const char* name;
    Json memory;
    Json expected;  // the messages after the system message
};

class BuildChatMessagesTest : public ::testing::TestWithParam<MessagesCase> {};

TEST_P(BuildChatMessagesTest, alternatesRolesAndEndsWithTheUser) {
    const Json list = companion::buildChatMessages(GetParam().memory, QStringLiteral("SYS"), QStringLiteral("now?"));
    // Stops here on a short list, because the next lines read index 0 and begin() + 1. Even an
    // empty memory must give two entries, the system message and the new text.
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], (Json{{"role", "system"}, {"content", "SYS"}}));
    EXPECT_EQ(Json(std::vector<Json>(list.begin() + 1, list.end())), GetParam().expected);
}

// Neighbouring turns of one role are joined with a newline: "a" and "b" become "a\nb". The last
// case has a user turn without a "text" field. It counts as empty, and the new text joins that
// turn, so "" and "now?" give "\nnow?" instead of two user messages in a row.
INSTANTIATE_TEST_SUITE_P(
    Memories, BuildChatMessagesTest,
    ::testing::Values(
        MessagesCase{"empty", Json::array(), Json::array({{{"role", "user"}, {"content", "now?"}}})},
        MessagesCase{"exchange",
                     Json::array({{{"role", "user"}, {"text", "hi"}}, {{"role", "model"}, {"text", "hello"}}}),
                     Json::array({{{"role", "user"}, {"content", "hi"}},
                                  {{"role", "assistant"}, {"content", "hello"}},
                                  {{"role", "user"}, {"content", "now?"}}})},
        MessagesCase{"twoModelTurnsMerge",
                     Json::array({{{"role", "model"}, {"text", "a"}}, {{"role", "model"}, {"text", "b"}}}),
                     Json::array({{{"role", "assistant"}, {"content", "a\nb"}}, {{"role", "user"}, {"content", "now?"}}})},
        MessagesCase{"endingUserTakesTheText", Json::array({{{"role", "user"}}}),
                     Json::array({{{"role", "user"}, {"content", "\nnow?"}}})}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- settings from the game server ----

struct SettingsCase {
    const char* name;
    const char* reply;
    bool enabled;
    const char* key;  // the key kept afterwards
    // Defaults to the strict setting, so that only the cases about plain HTTP without transport
    // security have to name it.
    bool requireHttps = true;
};

class SettingsReplyTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsReplyTest, enablesOnlyWithOkEnabledKeyAndAcceptableEndpoint) {
    base::ManualClock clock;
    companion::DeepseekConfig settings(clock, GetParam().requireHttps);
    // Starts from an enabled state with the key "old". The key found afterwards then tells whether
    // the second reply was stored or left aside.
    settings.applyReply(QStringLiteral(R"({"ok":true,"enabled":true,"apiKey":"old","endpoint":"https://a.test"})"));
    settings.applyReply(QString::fromUtf8(GetParam().reply));
    EXPECT_EQ(settings.enabled(), GetParam().enabled);
    EXPECT_EQ(settings.apiKey(), QString::fromUtf8(GetParam().key));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, SettingsReplyTest,
    ::testing::Values(
        SettingsCase{"enabled", R"({"ok":true,"enabled":true,"apiKey":"k2","model":"m"})", true, "k2"},
        SettingsCase{"disabledKeepsKey", R"({"ok":true,"enabled":false,"apiKey":"k2"})", false, "old"},
        SettingsCase{"notOk", R"({"ok":false,"enabled":true,"apiKey":"k2"})", false, "old"},
        SettingsCase{"emptyKey", R"({"ok":true,"enabled":true,"apiKey":""})", false, ""},
        SettingsCase{"plainHttpRefused", R"({"ok":true,"enabled":true,"apiKey":"k2","endpoint":"http://x.test"})", false,
                     "old"},
        SettingsCase{"notJsonKeepsEarlier", R"(nope)", true, "old"},
        SettingsCase{"plainHttpToLoopbackWithoutTransportSecurity",
                     R"({"ok":true,"enabled":true,"apiKey":"k2","endpoint":"http://127.0.0.1:8080"})", true, "k2", false},
        SettingsCase{"plainHttpToLocalhostWithoutTransportSecurity",
                     R"({"ok":true,"enabled":true,"apiKey":"k2","endpoint":"http://localhost:8080"})", true, "k2", false},
        SettingsCase{"plainHttpToAnotherHostRefusedWithoutTransportSecurity",
                     R"({"ok":true,"enabled":true,"apiKey":"k2","endpoint":"http://api.x.test"})", false, "old", false},
        SettingsCase{"plainHttpToLoopbackRefusedWithTransportSecurity",
                     R"({"ok":true,"enabled":true,"apiKey":"k2","endpoint":"http://127.0.0.1:8080"})", false, "old"}),
    [](const auto& info) { return std::string(info.param.name); });

class ChatSettingsTest : public ChatServiceTest {};

TEST_F(ChatSettingsTest, loadsOnceForConcurrentCallersAndStaysFreshForAnHour) {
    // QCoro tasks start running when called, so both loads are under way before the first
    // co_await. Awaiting each call directly would run them one after the other and test only the
    // freshness rule. The lambda owns the captures its coroutine uses, and it lives until waitFor
    // returns.
    QCoro::waitFor([&]() -> QCoro::Task<> {
        auto first = settings.ensureLoaded(*client_, *session_);
        auto second = settings.ensureLoaded(*client_, *session_);
        co_await first;
        co_await second;
    }());
    EXPECT_TRUE(settings.enabled());
    EXPECT_EQ(settings.model(), QStringLiteral("peer-flash"));
    EXPECT_EQ(peer_.callsTo("deepseek_config").size(), 1u);
    // At 59 minutes the settings still count as fresh. The further minute below brings the age to
    // exactly 3,600,000 ms, which already triggers a new request, so the hour itself is outside
    // the fresh period.
    clock_.advance(59 * 60 * 1000);
    gameserver_test::run(settings.ensureLoaded(*client_, *session_));
    EXPECT_EQ(peer_.callsTo("deepseek_config").size(), 1u);
    clock_.advance(60 * 1000);
    gameserver_test::run(settings.ensureLoaded(*client_, *session_));
    EXPECT_EQ(peer_.callsTo("deepseek_config").size(), 2u);
}

TEST_F(ChatSettingsTest, aFailedLoadWaitsThirtySecondsBeforeTheNextAttempt) {
    peer_.inject("deepseek_config", game_server_peer::InjectedFailure::status(14), 1);
    gameserver_test::run(settings.ensureLoaded(*client_, *session_));
    // Falls inside the waiting period, so it returns without asking the game server: the call
    // count below stays at 1.
    gameserver_test::run(settings.ensureLoaded(*client_, *session_));
    EXPECT_FALSE(settings.enabled());
    EXPECT_EQ(peer_.callsTo("deepseek_config").size(), 1u);
    // Exactly 30 seconds is enough for another attempt. The injected failure is used up by then,
    // so this load succeeds.
    clock_.advance(30 * 1000);
    gameserver_test::run(settings.ensureLoaded(*client_, *session_));
    EXPECT_TRUE(settings.enabled());
    EXPECT_EQ(peer_.callsTo("deepseek_config").size(), 2u);
}

// ---- one complete reply ----

class ChatCompleteTest : public ChatServiceTest {};

TEST_F(ChatCompleteTest, sendsTheBearerKeyAndTheRequestShapeAndNeverLogsTheKey) {
    loadSettings();
    // The spaces around the JSON text show that a reply is trimmed in this mode too.
    chatPeer.enqueue(ChatReply::text(QStringLiteral("  {\"route\":\"chat\"}  ")));
    const auto reply = gameserver_test::run(client.chat(64, oneUserMessage(), 0.0, {true, QStringLiteral("route"), 5000}));
    EXPECT_EQ(reply, QStringLiteral("{\"route\":\"chat\"}"));
    ASSERT_EQ(chatPeer.requests().size(), 1);
    const auto& request = chatPeer.requests()[0];
    EXPECT_EQ(request.authorization, QStringLiteral("Bearer ") + kServiceKey);
    EXPECT_TRUE(request.contentType.startsWith(QStringLiteral("application/json")));
    EXPECT_EQ(request.body["model"], "peer-flash");
    EXPECT_EQ(request.body["max_tokens"], 64);
    EXPECT_EQ(request.body["stream"], false);
    EXPECT_EQ(request.body["thinking"], (Json{{"type", "disabled"}}));
    EXPECT_EQ(request.body["response_format"], (Json{{"type", "json_object"}}));
    // This check would also hold for an empty string, which diagnostics() gives when the log
    // cannot be read. The next check needs the logged key length to be present, and so proves that
    // there was something to search.
    EXPECT_FALSE(diagnostics().contains(QString::fromLatin1(kServiceKey)));
    EXPECT_TRUE(diagnostics().contains(QStringLiteral("keyLen=%1").arg(qstrlen(kServiceKey))));
}

TEST_F(ChatCompleteTest, aRedirectIsNotFollowedWithTheKey) {
    loadSettings();
    testpeers::ChatCompletionPeer elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    // With this reply waiting, a followed redirect would give "taken" instead of nothing, so both
    // the result and the request list would show it.
    elsewhere.enqueue(ChatReply::text(QStringLiteral("taken")));
    // HTTP clients commonly turn a redirected POST into a GET for 301 and 302, while 307 and 308
    // repeat the method and body. Both kinds must stop at the first peer.
    for (const int status : {301, 302, 307, 308}) {
        ChatReply redirect = ChatReply::refusal(status, {});
        redirect.location = "http://localhost:" + QByteArray::number(elsewhere.port()) + "/chat/completions";
        chatPeer.enqueue(redirect);
        EXPECT_EQ(gameserver_test::run(client.chat(64, oneUserMessage(), 0.0, {false, {}, 5000})), std::nullopt)
            << status;
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

struct CompleteCase {
    const char* name;
    ChatReply reply;
    std::optional<QString> expected;
};

// Uses WithParamInterface because ChatServiceTest already brings in testing::Test; TestWithParam
// would add a second copy of that base.
class ChatCompleteReplyTest : public ChatServiceTest, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(ChatCompleteReplyTest, givesTheTrimmedContentOrNothing) {
    loadSettings();
    chatPeer.enqueue(GetParam().reply);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto reply = gameserver_test::run(client.chat(100, oneUserMessage(), 0.3, {false, {}, 600}));
    EXPECT_EQ(reply, GetParam().expected);
    // A wide ceiling compared with the 600 passed above: a slow machine still passes, while a
    // hanging reply that is waited for much longer fails the case.
    EXPECT_LT(elapsed.elapsed(), 10'000);
}

// The finish reason "length" marks a reply that ran into the token limit. The client keeps such
// text instead of treating it as a failure.
ChatReply cutAtLength() {
    ChatReply reply = ChatReply::text(QStringLiteral("cut short"));
    reply.finishReason = QStringLiteral("length");
    return reply;
}

// Hangul syllables take three bytes each in UTF-8. With cuts five bytes apart, two neighbouring
// cuts inside a word cannot both fall between characters, so decoding piece by piece would damage
// the text.
ChatReply inPieces() {
    ChatReply reply = ChatReply::text(QStringLiteral("안녕하세요 사냥꾼님"));
    reply.pieceBytes = 5;
    return reply;
}

ChatReply malformed() {
    ChatReply reply;
    reply.kind = ChatReply::Kind::malformed;
    reply.body = "{not json";
    return reply;
}

// Content that is blank after trimming gives nothing, not an empty string. A refusal, a body that
// does not parse and a timeout end the same way, so the caller has one case to handle for a
// missing reply.
INSTANTIATE_TEST_SUITE_P(
    Replies, ChatCompleteReplyTest,
    ::testing::Values(CompleteCase{"content", ChatReply::text(QStringLiteral("\n Hi there \n")), QStringLiteral("Hi there")},
                      CompleteCase{"blankContent", ChatReply::text(QStringLiteral("   ")), std::nullopt},
                      CompleteCase{"cutByTheTokenLimitIsStillUsed", cutAtLength(), QStringLiteral("cut short")},
                      CompleteCase{"arrivesInPieces", inPieces(), QStringLiteral("안녕하세요 사냥꾼님")},
                      CompleteCase{"refusal", ChatReply::refusal(429), std::nullopt},
                      CompleteCase{"notJson", malformed(), std::nullopt},
                      CompleteCase{"hangsPastTheTimeout", ChatReply::hangs(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatCompleteTest, sendsNothingWhileDisabledOrWithoutMessages) {
    // Must come before loadSettings(), while the settings are still disabled. The later calls have
    // settings and fail only for want of messages.
    EXPECT_EQ(gameserver_test::run(client.chat(100, oneUserMessage(), 0.3)), std::nullopt);
    loadSettings();
    EXPECT_EQ(gameserver_test::run(client.chat(100, Json::array(), 0.3)), std::nullopt);
    EXPECT_TRUE(collect(client.chatStream(Json::array())).isEmpty());
    EXPECT_TRUE(chatPeer.requests().isEmpty());
}

// ---- streamed replies ----

struct StreamCase {
    const char* name;
    ChatReply reply;
    QStringList expected;
};

class ChatStreamTest : public ChatServiceTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(ChatStreamTest, handsOnEveryContentDeltaInOrder) {
    loadSettings();
    chatPeer.enqueue(GetParam().reply);
    // In the hanging cases the peer does not end the stream, so this call returns because the
    // client gives up. Deltas that arrived before that point still count.
    EXPECT_EQ(collect(client.chatStream(oneUserMessage(), 700)), GetParam().expected);
    ASSERT_EQ(chatPeer.requests().size(), 1);
    EXPECT_EQ(chatPeer.requests()[0].body["stream"], true);
    // The test passes no token limit, so 160 is what the client itself sets for a stream.
    EXPECT_EQ(chatPeer.requests()[0].body["max_tokens"], 160);
}

// Lets a case start from a normal stream and state only what differs. The change runs before the
// reply is handed to the peer.
ChatReply streamWith(QStringList deltas, std::function<void(ChatReply&)> change) {
    ChatReply reply = ChatReply::streamOf(std::move(deltas));
    change(reply);
    return reply;
}

// The space at the end of the second delta matters: streamed pieces must be handed on untrimmed,
// unlike a complete reply, or the joined text would lose its word gap.
const QStringList kThree{QStringLiteral("Hel"), QStringLiteral("lo, "), QStringLiteral("hunter.")};

// A stream need not end with the done marker: a closed connection ends it as well, and the deltas
// stay valid. A refusal, or silence before the head, gives an empty list instead of an error
// value.
INSTANTIATE_TEST_SUITE_P(
    Streams, ChatStreamTest,
    ::testing::Values(
        StreamCase{"plain", ChatReply::streamOf(kThree), kThree},
        StreamCase{"linesSplitAcrossPieces", streamWith(kThree, [](ChatReply& r) { r.pieceBytes = 7; }), kThree},
        StreamCase{"otherLinesAndBrokenPayloadsAreSkipped",
                   streamWith(kThree,
                              [](ChatReply& r) {
                                  // Comments, other fields, blank or broken payloads, an empty
                                  // choices list and an empty content string must produce no delta
                                  // and must not end the stream. Only "A" and "B" come through,
                                  // the first closed by CRLF pairs and the second by lone CRs, and
                                  // both arrive ahead of the three normal deltas.
                                  r.extraLines = {": keep-alive\n", "event: message\n", "data:    \n\n",
                                                  "data: not json\n\n", "data: {\"choices\":[]}\n\n",
                                                  dataLine(contentDelta(""), "\r\n\r\n"),
                                                  dataLine(contentDelta("A"), "\r\n\r\n"), dataLine(contentDelta("B"), "\r\r")};
                                  // Three bytes are fewer than the five of "data:", so even the
                                  // field name is spread over several pieces. A cut can also fall
                                  // between CR and LF, which must still count as one line end.
                                  r.pieceBytes = 3;
                              }),
                   QStringList{QStringLiteral("A"), QStringLiteral("B")} + kThree},
        StreamCase{"endsWithoutDone", streamWith(kThree, [](ChatReply& r) { r.withoutDone = true; }), kThree},
        StreamCase{"doneBeforeAnyContent", ChatReply::streamOf({}), {}},
        StreamCase{"refusal", ChatReply::refusal(500), {}},
        StreamCase{"hangsBeforeTheHead", ChatReply::hangs(), {}},
        StreamCase{"hangsMidStream", streamWith(kThree, [](ChatReply& r) { r.hangAfterDeltas = true; }), kThree}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatCompleteTest, aDeltaThatIsNotUtf8IsDroppedAndLoggedOnce) {
    loadSettings();
    // The bytes FF and FE do not occur in UTF-8, and C3 needs a continuation byte after it, which
    // "(" is not. The JSON around them is well formed, so only the encoding can be the reason for
    // dropping the event.
    const QByteArray bad = "data: {\"choices\":[{\"delta\":{\"content\":\"\xff\xfe\xc3(\"}}]}\n\n";
    chatPeer.enqueue(streamWith(kThree, [&](ChatReply& r) {
        // The bad event comes twice. "B" between the two shows that the stream goes on after the
        // first, and the second shows that the log line is not repeated.
        r.extraLines = {dataLine(contentDelta("A")), bad, dataLine(contentDelta("B")), bad};
        r.pieceBytes = 3;
    }));
    // Counts earlier matches first, so that the check below measures only what this stream adds to
    // the log.
    const qsizetype before = diagnostics().count(QStringLiteral("not valid UTF-8"));
    EXPECT_EQ(collect(client.chatStream(oneUserMessage(), 700)), QStringList({QStringLiteral("A"), QStringLiteral("B")}) + kThree);
    EXPECT_EQ(diagnostics().count(QStringLiteral("not valid UTF-8")) - before, 1);
}

TEST_F(ChatCompleteTest, aStreamLargerThanTheCapEndsWithAClearError) {
    loadSettings();
    // These deltas hold 300 * 8000 = 2,400,000 bytes of text, which must stay above kMaxBodyBytes.
    // If the cap is raised past that, this case no longer reaches it.
    const QStringList deltas(300, QString(8000, QLatin1Char('x')));
    // The peer keeps the connection open after the last delta, so it is the client that has to end
    // the stream.
    chatPeer.enqueue(streamWith(deltas, [](ChatReply& r) { r.hangAfterDeltas = true; }));
    const QStringList received = collect(client.chatStream(oneUserMessage()));
    EXPECT_LT(received.size() * 8000, companion::ChatCompletionClient::kMaxBodyBytes);
    EXPECT_TRUE(diagnostics().contains(
        QStringLiteral("stream larger than %1 bytes").arg(companion::ChatCompletionClient::kMaxBodyBytes)));
}

namespace {
// Every delta of `stream` into `received` until it ends; `ended` then holds.
QCoro::Task<> readAll(companion::ChatDeltaStream& stream, QStringList& received, bool& ended) {
    while (auto delta = co_await stream.next()) received.append(*delta);
    // Reached only once next() has given nothing. The task holds references to all three
    // arguments, so they must outlive it; callers wait for the task before they return.
    ended = true;
}
}  // namespace

TEST_F(ChatCompleteTest, anEndlessFastStreamEndsAtTheCapWhileOtherRequestsAreAnswered) {
    loadSettings();
    // Answers by the kind of request instead of from a queue. Two requests overlap here, and
    // queued replies would depend on which arrives first.
    chatPeer.setResponder([](const testpeers::ChatRequest& request) {
        return request.streamed() ? streamWith(kThree, [](ChatReply& r) { r.endless = true; })
                                  : ChatReply::text(QStringLiteral("still here"));
    });
    companion::ChatDeltaStream stream = client.chatStream(oneUserMessage());
    QStringList received;
    bool ended = false;
    // Starts the reading without waiting for it. It runs on whenever the event loop turns,
    // including while the next line waits for its own reply, which shows that a fast stream leaves
    // room for other requests.
    auto reading = readAll(stream, received, ended);
    EXPECT_EQ(gameserver_test::run(client.chat(64, oneUserMessage(), 0.0)), QStringLiteral("still here"));
    // The peer sends without end, so this wait finishes only because the cap ends the stream.
    QCoro::waitFor(std::move(reading));
    // Each one-character event takes 40 to 64 bytes; everything before the chunk that crossed the cap is
    // handed on, nothing after it.
    using companion::ChatCompletionClient;
    // The fewest events come from the largest size and the most from the smallest. If the cap were
    // 64,000 bytes and a chunk 3,200, the count would have to lie between (64,000 - 6,400) / 64 =
    // 900 and 64,000 / 40 = 1,600.
    EXPECT_GT(received.size(), (ChatCompletionClient::kMaxBodyBytes - 2 * ChatCompletionClient::kReadChunkBytes) / 64);
    EXPECT_LT(received.size(), ChatCompletionClient::kMaxBodyBytes / 40);
    EXPECT_TRUE(diagnostics().contains(QStringLiteral("stream larger than %1 bytes").arg(ChatCompletionClient::kMaxBodyBytes)));
    // The peer learns of the closed connection through the event loop, so the count needs time to
    // drop. waitUntil() reports nothing when its time runs out, hence the check that follows.
    waitUntil([&] { return chatPeer.openHangs() == 0; });
    EXPECT_EQ(chatPeer.openHangs(), 0) << "the ended stream's connection is still open";
}

class ChatStreamClockTest : public ChatServiceTest {
protected:
    // Passing true puts the client's timers and its time on streamClock, so its deadlines move
    // only when a test advances that clock. Network traffic still takes real time.
    ChatStreamClockTest() : ChatServiceTest(true) {}
};

TEST_F(ChatStreamClockTest, theOverallDeadlineEndsAStreamThatKeepsSending) {
    loadSettings();
    chatPeer.enqueue(streamWith(kThree, [](ChatReply& r) {
        r.endless = true;
        // Spaces out the endless pieces, so that the byte cap is not what ends this stream before
        // the clock gets to the deadline.
        r.delayMs = 5;
    }));
    companion::ChatDeltaStream stream = client.chatStream(oneUserMessage());
    QStringList received;
    bool ended = false;
    auto reading = readAll(stream, received, ended);
    // A piece arrives within every allowed gap while the clock moves past the overall deadline.
    for (int step = 0; step < 5 && !ended; ++step) {
        // Each step first waits for a piece newer than the last count and only then moves the
        // clock by 10 seconds. Five steps cover at most 50 seconds, so the overall deadline has to
        // lie within that, and the allowed gap has to be longer than one step.
        const qsizetype seen = received.size();
        waitUntil([&] { return received.size() > seen || ended; });
        streamClock.advance(10'000);
    }
    waitUntil([&] { return ended; });
    EXPECT_TRUE(ended);
    // Matters when the deadline did not work: the endless stream would keep the wait below from
    // returning, and the test would hang instead of failing.
    stream.cancel();
    QCoro::waitFor(std::move(reading));
    EXPECT_TRUE(diagnostics().contains(
        QStringLiteral("stream longer than %1ms").arg(companion::ChatCompletionClient::kOverallDeadlineMs)));
    // Tells the two time limits apart. Without this check, a stream ended by the gap limit could
    // pass for one ended by the overall deadline.
    EXPECT_FALSE(diagnostics().contains(QStringLiteral("no piece within")));
}

TEST_F(ChatCompleteTest, aCancelledStreamEndsAtOnceAndDropsItsResponse) {
    loadSettings();
    chatPeer.enqueue(streamWith(kThree, [](ChatReply& r) { r.hangAfterDeltas = true; }));
    companion::ChatDeltaStream stream = client.chatStream(oneUserMessage());
    EXPECT_EQ(gameserver_test::run(stream.next()), QStringLiteral("Hel"));
    // Waits until the peer has sent all its deltas and is holding the connection. Cancelling
    // earlier could miss the case where unread deltas are already on their way to the reader.
    waitUntil([&] { return chatPeer.openHangs() == 1; });
    stream.cancel();
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(gameserver_test::run(stream.next()), std::nullopt);  // the deltas already read are dropped too
    EXPECT_LT(elapsed.elapsed(), 1000);
    waitUntil([&] { return chatPeer.openHangs() == 0; });
    EXPECT_EQ(chatPeer.openHangs(), 0) << "the cancelled stream's connection is still open";
}

// ---- tool rounds ----

class ChatToolsTest : public ChatServiceTest {
protected:
    // The returned handler notes each call before it answers, and gives the same outcome for any
    // name. Its captures live in the handler object and not in the coroutine, so that object must
    // outlive every call it started, as must the fixture behind `this`.
    companion::ToolHandler recordingHandler(std::optional<QString> error = std::nullopt) {
        return [this, error](QString name, Json args) -> QCoro::Task<companion::ToolOutcome> {
            calls.append(name);
            arguments.push_back(args);
            co_return companion::ToolOutcome{QStringLiteral("level 7"), error};
        };
    }
    const Json tools = Json::array({{{"type", "function"},
                                     {"function", {{"name", "getPlayerContext"}, {"description", "state"},
                                                   {"parameters", {{"type", "object"}, {"properties", Json::object()}}}}}}});
    // Grows in step with `arguments`: the same index in both lists belongs to the same call.
    QStringList calls;
    std::vector<Json> arguments;
};

TEST_F(ChatToolsTest, runsTheCalledToolsAndSendsTheirResultsBack) {
    loadSettings();
    // The second call has an undeclared name and arguments that do not parse. It still reaches the
    // handler, with an empty object as its arguments, and its result goes back like the first one.
    chatPeer.enqueue(ChatReply::tools({{"c1", "getPlayerContext", "{\"x\":1}"}, {"c2", "nope", "not json"}}));
    chatPeer.enqueue(ChatReply::text(QStringLiteral(" You are level 7. ")));
    const auto reply = gameserver_test::run(client.chatWithTools(320, oneUserMessage(), recordingHandler(), tools));
    EXPECT_EQ(reply, QStringLiteral("You are level 7."));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("getPlayerContext"), QStringLiteral("nope")}));
    EXPECT_EQ(arguments[0], (Json{{"x", 1}}));
    EXPECT_EQ(arguments[1], Json::object());
    ASSERT_EQ(chatPeer.requests().size(), 2);
    const Json& messages = chatPeer.requests()[1].body["messages"];
    // Five messages: system, user, the assistant turn with the calls, and one result for each of
    // the two calls. Results keep the order of the calls and name them by id.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[2]["role"], "assistant");
    EXPECT_EQ(messages[3], (Json{{"role", "tool"}, {"tool_call_id", "c1"}, {"content", "level 7"}}));
    EXPECT_EQ(messages[4]["tool_call_id"], "c2");
    EXPECT_EQ(chatPeer.requests()[0].body["tools"], tools);
}

TEST_F(ChatToolsTest, aFailingToolGoesBackAsAnErrorObject) {
    loadSettings();
    // A quote, a backslash and a line break would each spoil JSON put together by joining strings,
    // so the text must be escaped properly to survive the way back.
    const QString error = QStringLiteral("bad \"quote\" \\ and\nline");
    chatPeer.enqueue(ChatReply::tools({{"c1", "getPlayerContext", "{}"}}));
    chatPeer.enqueue(ChatReply::text(QStringLiteral("ok")));
    EXPECT_EQ(gameserver_test::run(client.chatWithTools(320, oneUserMessage(), recordingHandler(error), tools)),
              QStringLiteral("ok"));
    ASSERT_EQ(chatPeer.requests().size(), 2);
    // The content is itself a string holding JSON, hence the second parse. Index 3 is the tool
    // result, after system, user and assistant. Only the error is sent; the handler's "level 7" is
    // left out.
    const Json content = Json::parse(chatPeer.requests()[1].body["messages"][3]["content"].get<std::string>());
    EXPECT_EQ(content, (Json{{"error", error.toStdString()}}));
}

TEST_F(ChatToolsTest, fourRoundsOfToolCallsGiveNoReply) {
    loadSettings();
    // Queues one reply more than the client may use. Stopping after four requests is then the
    // client's own limit and not the result of an empty queue.
    for (int i = 0; i < 5; ++i) chatPeer.enqueue(ChatReply::tools({{"c", "getPlayerContext", "{}"}}));
    EXPECT_EQ(gameserver_test::run(client.chatWithTools(320, oneUserMessage(), recordingHandler(), tools)), std::nullopt);
    EXPECT_EQ(chatPeer.requests().size(), 4);
}

TEST_F(ChatToolsTest, aRefusalEndsWithoutReply) {
    loadSettings();
    chatPeer.enqueue(ChatReply::refusal(500));
    EXPECT_EQ(gameserver_test::run(client.chatWithTools(320, oneUserMessage(), recordingHandler(), tools)), std::nullopt);
    EXPECT_TRUE(calls.isEmpty());
}
