/*
 * Checks what the chat model is told and how its replies are screened. Hunting advice is computed
 * from the player's level as a share of experience per district, and then turned into a ranking
 * and a prompt line. The reply checks look for terms that do not belong and for promises of
 * experience where there is none. The system prompt tests build the whole text for a language,
 * with game knowledge supplied by a scope object that has to be alive during the call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "knowledge_scope.h"
#include "services/ai_chat/hunting_advice.h"
#include "services/ai_chat/reply_guard.h"
#include "services/ai_chat/virnak_system_prompt.h"

namespace companion {
namespace {

// Zones are identified by these full strings, Korean name and English name together, so the
// spelling must match the advice results exactly.
const QString kPractice = "연습 사냥터(Practice Field)";
const QString kGangdong = "강동구(Gangdong)";
const QString kGangseo = "강서구(Gangseo)";
const QString kGangbuk = "강북구(Gangbuk)";
const QString kGangnam = "강남구(Gangnam)";

TEST(ExpGap, overLevelTableBoundaries) {
    // A negative gap gives the full share, like a small one. The pairs 2 and 3, and 17 and 18, sit
    // on either side of a step.
    const std::vector<std::pair<int, int>> cases{
        {-40, 100}, {0, 100}, {2, 100}, {3, 90}, {5, 90}, {6, 60}, {9, 40}, {12, 20},
        {15, 10},   {17, 10}, {18, 0},  {29, 0}, {30, 0}, {500, 0},
    };
    for (const auto& [gap, pct] : cases) {
        SCOPED_TRACE(gap);
        EXPECT_EQ(expPctForGap(gap), pct);
    }
}

TEST(HuntingAdvice, levelOneGetsEverythingAndTopTwoInTableOrder) {
    const HuntingAdvice advice = computeHuntingAdvice(1);
    ASSERT_EQ(advice.expPctByZone.size(), 7);
    for (const auto& [zone, pct] : advice.expPctByZone) EXPECT_EQ(pct, 100) << zone.toStdString();
    // All seven zones tie at 100, so the first two in table order win.
    EXPECT_EQ(advice.topZoneKeys(), (QStringList{kPractice, kGangdong}));
    EXPECT_FALSE(advice.noExpAnywhere());
}

TEST(HuntingAdvice, levelThirtyLeavesOutThePracticeField) {
    const HuntingAdvice advice = computeHuntingAdvice(30);
    ASSERT_EQ(advice.expPctByZone.size(), 6);
    EXPECT_EQ(advice.expPctByZone[0], (QPair<QString, int>{kGangdong, 90}));
    for (qsizetype i = 1; i < advice.expPctByZone.size(); ++i) EXPECT_EQ(advice.expPctByZone[i].second, 100);
    // 강동구 comes first in the table but gives 90, so it stays in the list and loses its place at
    // the top to two zones at 100.
    EXPECT_EQ(advice.topZoneKeys(), (QStringList{kGangseo, kGangbuk}));
    EXPECT_EQ(advice.toPromptLine(),
              "추천 사냥터(레벨 30 기준, 서버 EXP 규칙 자동계산): 강동구(Gangdong) 90%, 강서구(Gangseo) 100%, "
              "강북구(Gangbuk) 100%, 관악구(Gwanak) 100%, 동대문구(Dongdaemun) 100%, 강남구(Gangnam) 100%. 이 "
              "목록 밖 지역은 레벨 차가 커 EXP 가 적거나 0 입니다.");
}

TEST(HuntingAdvice, noExpFromLevel143) {
    // The strongest monster is level 125, so level 142 has a gap of 17 and still earns 10 percent,
    // while level 143 has a gap of 18 and earns nothing.
    const HuntingAdvice last = computeHuntingAdvice(142);
    ASSERT_EQ(last.expPctByZone.size(), 1);
    EXPECT_EQ(last.expPctByZone[0], (QPair<QString, int>{kGangnam, 10}));

    const HuntingAdvice none = computeHuntingAdvice(143);
    EXPECT_TRUE(none.expPctByZone.isEmpty());
    EXPECT_TRUE(none.noExpAnywhere());
    EXPECT_TRUE(none.topZoneKeys().isEmpty());
    EXPECT_EQ(none.toPromptLine(),
              "추천 사냥터(레벨 143 기준, 서버 EXP 규칙 자동계산): EXP 를 주는 몬스터가 없습니다 (현재 최고 몬스터 "
              "Lv125, 레벨 차 18 이상이면 EXP 0). 어떤 지역도(관악구 포함) EXP 목적으로 추천하지 말고, 장비 "
              "수집·파티·전투 연습을 안내하세요.");
}

TEST(HuntingAdvice, unknownLevelGivesNothing) {
    const HuntingAdvice advice = computeHuntingAdvice(std::nullopt);
    EXPECT_TRUE(advice.expPctByZone.isEmpty());
    // An unknown level must not be taken for a level without experience: the zone list is empty in
    // both cases, and only this flag tells them apart.
    EXPECT_FALSE(advice.noExpAnywhere());
    EXPECT_EQ(advice.toPromptLine(), "");
}

TEST(HuntingAdvice, zoneKoLabel) {
    EXPECT_EQ(zoneKoLabel(kGangdong), "강동구");
    EXPECT_EQ(zoneKoLabel(kPractice), "연습 사냥터");
    EXPECT_EQ(zoneKoLabel("  관악산 "), "관악산");
    // The bracketed part is cut out together with the blank before it, and text after it is kept.
    EXPECT_EQ(zoneKoLabel("강남역 (Gangnam Stn.) 근처"), "강남역 근처");
}

TEST(ReplyGuard, suspiciousTermsInListOrder) {
    EXPECT_EQ(findSuspiciousTerms("Orc가 나와"), QStringList{"orc"});
    EXPECT_EQ(findSuspiciousTerms("Slim 이 나와"), QStringList{});
    // Matches ignore case and are reported in lower case. The order is that of the term list, not
    // of the reply, where DRAGON comes before 드래곤.
    EXPECT_EQ(findSuspiciousTerms("네온 폐허의 DRAGON과 드래곤"), (QStringList{"폐허", "드래곤", "dragon"}));
}

TEST(ReplyGuard, expWhereNone) {
    // Mentioning experience is not enough to be flagged: replies that deny it or call it hard to
    // gain pass. With false as the second argument, none of these replies is flagged.
    const std::vector<std::pair<const char*, bool>> cases{
        {"경험치 사냥터는 없어", false},
        {"EXP 0이야", false},
        {"관악구에서 경험치 올려", true},
        {"강남에서 xp 벌자", true},
        {"경험치 올리기 어렵지", false},
        {"파티 사냥 어때", false},
    };
    for (const auto& [reply, suspicious] : cases) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(repliesExpWhereNone(QString::fromUtf8(reply), true), suspicious);
        EXPECT_FALSE(repliesExpWhereNone(QString::fromUtf8(reply), false));
    }
}

TEST(SystemPrompt, languageRuleOpensAndClosesThePrompt) {
    // Never named again, but it must stay in scope: it supplies the knowledge that the prompt
    // builder reads.
    KnowledgeScope scope;
    const std::vector<std::pair<QString, QString>> cases{
        {"ko", "반드시 한국어 반말로만 답한다(존댓말 금지 — 부드럽고 친근한 반말)."},
        {"ja", "必ず日本語のみで回答してください。"},
        {"zh", "必须仅使用中文回答。"},
        {"en", "You must respond ONLY in English."},
        {"fr", "You must respond ONLY in English."},
    };
    for (const auto& [code, rule] : cases) {
        SCOPED_TRACE(code.toStdString());
        const QString prompt = buildVirnakSystemPrompt(code);
        EXPECT_TRUE(prompt.startsWith("# 답변 언어 (최우선 규칙)\n" + rule + "\n\n# 당신의 정체성"));
        EXPECT_TRUE(prompt.endsWith("- " + rule + "\n"));
    }
}

TEST(SystemPrompt, gameDataOrToolInstruction) {
    GameKnowledge record = GameKnowledge::builtIn();
    record.extraKnowledge = "새 이벤트: 주말 EXP 2배";
    // The record reaches the builder only through this object, which is why the extra event text
    // shows up in the prompt below.
    KnowledgeScope scope(record);

    const QString full = buildVirnakSystemPrompt("ko");
    for (const char* marker : {"# 유효 지역(존)", "# 지역(존)별 등장 몬스터 (마릿수 · 그 존 전용 변형 스탯)",
                               "# 몬스터 기본 스탯", "# 레벨·성장", "# 아이템 획득·상점", "# 퀘스트",
                               "# 아이템 — 효과 상세", "## 장비 세트", "# 추가 게임 지식(사람 개발자 주입 + SSOT 자동 추출)\n새 이벤트",
                               "# 빠른 레벨업·자동 사냥 전략", "# 답변 예시", "# 다시 강조", "[현재 플레이어]",
                               "[플레이어 현재 상태]", "[현재 상태]", "[호칭]", "선호 호칭", "EXP 를 주는 몬스터가 없습니다",
                               "저는 virnak 관련된 답변만 할 수 있습니다."}) {
        EXPECT_TRUE(full.contains(QString::fromUtf8(marker))) << marker;
    }
    EXPECT_FALSE(full.contains("searchGameKnowledge"));

    // With false, the game data sections give way to an instruction to look the facts up with a
    // tool, and the extra knowledge is left out as well.
    const QString lean = buildVirnakSystemPrompt("ko", false);
    EXPECT_TRUE(lean.contains("# 게임 데이터 조회 (지식이 프롬프트에 없음 — tool 로 조회)"));
    EXPECT_TRUE(lean.contains("searchGameKnowledge"));
    for (const char* absent : {"# 유효 지역(존)", "# 아이템 — 효과 상세", "# 빠른 레벨업", "## 장비 세트", "새 이벤트"}) {
        EXPECT_FALSE(lean.contains(QString::fromUtf8(absent))) << absent;
    }
}

TEST(SystemPrompt, extraKnowledgeHeadingOnlyWhenThereIsSome) {
    KnowledgeScope scope;
    EXPECT_FALSE(buildVirnakSystemPrompt("en").contains("# 추가 게임 지식"));
}

}  // namespace
}  // namespace companion
