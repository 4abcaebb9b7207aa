// The AI guide's typed turn: the context block, the tools, the memory and the texts shown on failure.
#include <gtest/gtest.h>

#include "chat_fixture.h"
#include "services/ai_chat/ai_chat_service.h"

using namespace companion_test;
using companion::AiChatContext;
using companion::AiChatService;
using companion::Json;
using testpeers::ChatReply;

namespace {

// The common starting point of the cases below. Set, gear, goal, previous zone and three of the
// four potion counts are left at their defaults, so the tests also show how unset values are
// written.
AiChatContext haru() {
    AiChatContext context;
    context.characterName = QStringLiteral("하루");
    context.level = 12;
    context.hp = 150;
    context.maxHp = 200;
    context.xpPct = 45;
    context.location = QStringLiteral("연습 사냥터");
    context.hpPotions = 30;
    return context;
}

// One change to a fresh haru() and its effect on the prompt block. Every string in present must
// occur in the block and none of those in absent.
struct BlockCase {
    const char* name;
    std::function<void(AiChatContext&)> change;
    QStringList present;
    QStringList absent;
};

class PromptBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(PromptBlockTest, describesThePlayer) {
    AiChatContext context = haru();
    GetParam().change(context);
    const QString block = context.toPromptBlock();
    for (const QString& part : GetParam().present) EXPECT_TRUE(block.contains(part)) << part.toStdString() << " in " << block.toStdString();
    for (const QString& part : GetParam().absent) EXPECT_FALSE(block.contains(part)) << part.toStdString() << " in " << block.toStdString();
}

// With 200 max HP, 10 HP gives 5% and the danger mark, while 0 HP gives the death mark alone. A
// max HP of 0 drops the HP part, as there is nothing to take a percentage of. The absent strings
// keep their colon on purpose: "HP: " does not match the potion count "HP 30", and "레벨: " does not
// match the EXP part. The absent line break shows that the goal and previous zone lines appear
// only when set.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PromptBlockTest,
    ::testing::Values(
        BlockCase{"full",
                  [](AiChatContext& c) {
                      c.callName = QStringLiteral("용사님");
                      c.goal = QStringLiteral("레벨 15");
                      c.goalNote = QStringLiteral("강남 가기 전");
                      c.lastHuntZone = QStringLiteral("반포");
                  },
                  {"캐릭터 이름: 하루 · 선호 호칭: 용사님 · 레벨: 12 · HP: 150/200 (75%) · 다음 레벨까지 EXP: 45% · "
                   "현재 위치: 연습 사냥터 · 착용 세트: 없음 · 보유 장비: 없음 · 보유 물약: HP 30 · 달리기 0 · 공속 0 · 치명타 0",
                   "\n내 목표: 레벨 15 (강남 가기 전)", "\n이전 사냥터: 반포"},
                  {}},
        BlockCase{"noLevelYet", [](AiChatContext& c) { c.level.reset(); }, {"HP: 150/200"}, {"레벨: ", "\n"}},
        BlockCase{"lowHp", [](AiChatContext& c) { c.hp = 10; }, {"HP: 10/200 (5%) [위험]"}, {}},
        BlockCase{"dead", [](AiChatContext& c) { c.hp = 0; }, {"HP: 0/200 (0%) [사망]"}, {"[위험]"}},
        BlockCase{"unknownMaxHp", [](AiChatContext& c) { c.maxHp = 0; }, {"레벨: 12 · 다음 레벨까지"}, {"HP: "}},
        BlockCase{"noLocation", [](AiChatContext& c) { c.location.reset(); }, {"현재 위치: (위치 확인 중)"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GearSummary, namesTheFirstEightAndCountsTheRest) {
    // Of the 11 entries, s3_core has count 0 and is dropped, leaving 10. The first eight are
    // s1_weapon and g0 to g6, so g7 and g8 make up the "외 2종" at the end. An id without a known
    // name is shown as it is.
    QList<QPair<QString, int>> items{{"s1_weapon", 2}, {"s3_core", 0}};
    for (int i = 0; i < 9; ++i) items.append({QStringLiteral("g%1").arg(i), 1});
    EXPECT_EQ(companion::gearSummaryOf(items),
              QStringLiteral("벡터 블레이드×2, g0×1, g1×1, g2×1, g3×1, g4×1, g5×1, g6×1 외 2종"));
    // When nothing with a positive count remains, the result is nullopt instead of an empty
    // string.
    EXPECT_EQ(companion::gearSummaryOf({{"s1_weapon", 0}}), std::nullopt);
}

class AiChatTurnTest : public ChatServiceTest {
protected:
    // Runs one turn to its end and returns the text the player would see. lang fills both language
    // arguments, and withSession = false passes no session even though the fixture has one.
    QString send(const QString& text, const QString& lang = QStringLiteral("ko"), bool withSession = true,
                 const AiChatContext& context = haru()) {
        return gameserver_test::run(service.send(context, lang, lang, text, QStringLiteral("u1"), client_.get(),
                                                 withSession ? session_ : std::nullopt));
    }
    // googletest builds a new fixture object for each test, so the memory starts empty and grows
    // only through the send() calls of that test.
    AiChatService service;
};

TEST_F(AiChatTurnTest, answersWithThePlayersStateThroughTheTool) {
    // Two scripted replies make one turn: the first asks for two tools, the second is the final
    // text. The service has to answer both tool calls in its second request.
    chatPeer.enqueue(ChatReply::tools({{"t1", "getPlayerContext", "{}"}, {"t2", "teleport", "{}"}}));
    chatPeer.enqueue(ChatReply::text(QStringLiteral("  지금 레벨 12야.  ")));
    EXPECT_EQ(send(QStringLiteral("  내 레벨은?  ")), QStringLiteral("지금 레벨 12야."));
    ASSERT_EQ(chatPeer.requests().size(), 2);
    const Json& first = chatPeer.requests()[0].body;
    EXPECT_EQ(first["tools"], AiChatService::chatTools());
    EXPECT_EQ(first["max_tokens"], 512);
    // The player's state is put in front of the trimmed question in the request. The memory
    // checked at the end holds the bare question, so old states are not sent again with later
    // turns.
    EXPECT_EQ(chatPeer.requests()[0].lastContent(), QStringLiteral("[현재 플레이어] ") + haru().toPromptBlock() + "\n내 레벨은?");
    const Json& messages = chatPeer.requests()[1].body["messages"];
    // Entries 3 and 4 are the tool results, after the system message, the question and the
    // assistant's tool calls. The unknown tool gets an error object as its result, which lets the
    // turn go on to an answer.
    EXPECT_EQ(messages[3]["content"], haru().toPromptBlock().toStdString());
    EXPECT_EQ(Json::parse(messages[4]["content"].get<std::string>()), (Json{{"error", "unknown tool: teleport"}}));
    EXPECT_EQ(service.history(), (Json::array({{{"role", "user"}, {"text", "내 레벨은?"}},
                                               {{"role", "model"}, {"text", "지금 레벨 12야."}}})));
}

TEST_F(AiChatTurnTest, theMemoryKeepsSixExchangesPerLanguage) {
    chatPeer.setResponder([](const testpeers::ChatRequest&) { return ChatReply::text(QStringLiteral("응.")); });
    // Seven exchanges against a limit of six: 14 entries are cut to 12, so the memory starts at
    // question 2. The seventh request is sent before that cut and still carries questions 1 to 6.
    for (int i = 1; i <= 7; ++i) send(QStringLiteral("질문 %1").arg(i));
    ASSERT_EQ(service.history().size(), 12u);
    EXPECT_EQ(service.history()[0]["text"], "질문 2");
    EXPECT_EQ(chatPeer.requests().last().body["messages"].size(), 14u);  // system, 12 remembered, the question
    // After the change of language, history() holds just the English question and its answer.
    send(QStringLiteral("hello"), QStringLiteral("en"));
    EXPECT_EQ(service.history().size(), 2u);
}

// A turn that yields no usable answer. An unset reply means nothing is queued at the chat peer.
struct FailureCase {
    const char* name;
    const char* lang;
    bool withSession;
    std::optional<ChatReply> reply;
    const char* shown;
};

class AiChatFailureTest : public AiChatTurnTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AiChatFailureTest, showsTheEmptyReplyTextAndRemembersNothing) {
    if (GetParam().reply) chatPeer.enqueue(*GetParam().reply);
    EXPECT_EQ(send(QStringLiteral("안녕"), QString::fromUtf8(GetParam().lang), GetParam().withSession),
              QString::fromUtf8(GetParam().shown));
    // The question is dropped along with the missing answer, so a retry does not send it twice.
    EXPECT_TRUE(service.history().empty());
}

// An answer of blanks counts as empty once trimmed. "fr" has no text of its own and gets the
// English one.
INSTANTIATE_TEST_SUITE_P(
    Failures, AiChatFailureTest,
    ::testing::Values(FailureCase{"noSession", "ko", false, std::nullopt, "(빈 응답이 도착했어요. 다시 시도해주세요.)"},
                      FailureCase{"refused", "ja", true, ChatReply::refusal(500), "（空の応答が届きました。もう一度お試しください。）"},
                      FailureCase{"blankAnswer", "fr", true, ChatReply::text(QStringLiteral("  ")),
                                  "(Empty response — please try again.)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply that should make the guard write to the console at the given player level.
struct GuardCase {
    const char* name;
    int level;
    const char* reply;
    const char* line;  // the console line, up to the reply's length
};

class AiChatGuardTest : public AiChatTurnTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(AiChatGuardTest, namesWhatItFoundButNeverPrintsTheConversation) {
    AiChatContext context = haru();
    context.level = GetParam().level;
    const QString reply = QString::fromUtf8(GetParam().reply);
    chatPeer.enqueue(ChatReply::text(reply));
    ::testing::internal::CaptureStdout();
    // The capture wraps just this call, so the checks below see the output of a single turn.
    const QString shown = send(QStringLiteral("비밀 질문: 어디로 갈까?"), QStringLiteral("ko"), true, context);
    const QString console = QString::fromStdString(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(shown, reply) << "the guard does not change the reply";
    // The finding ends with the reply's size, counted as QString does in UTF-16 units. That number
    // stands in for the text, which must stay out of the console.
    EXPECT_TRUE(console.contains(QString::fromUtf8(GetParam().line) + QStringLiteral(" → len=%1").arg(reply.size())))
        << console.toStdString();
    EXPECT_FALSE(console.contains(reply)) << console.toStdString();
    EXPECT_FALSE(console.contains(QStringLiteral("비밀 질문"))) << console.toStdString();
}

// The first reply names two suspect terms, which are listed together in one finding. The second is
// reported because of the level: at 143 there is no EXP hunting zone left to recommend.
INSTANTIATE_TEST_SUITE_P(
    Findings, AiChatGuardTest,
    ::testing::Values(GuardCase{"inventedMonster", 12, "폐허에 가면 드래곤이 나와요.",
                                "AI_GUARD 환각 의심 용어 폐허, 드래곤"},
                      GuardCase{"expWhereNone", 143, "강남에서 경험치를 모아 보세요.",
                                "AI_GUARD EXP 추천 의심(레벨 143 은 EXP 사냥터 없음)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AiChatTurnTest, aBlankQuestionSendsNothing) {
    // A blank question returns an empty string, not the "empty response" text used for failed
    // turns.
    EXPECT_EQ(send(QStringLiteral("   ")), QString());
    EXPECT_TRUE(chatPeer.requests().isEmpty());
}

}  // namespace
