/*
 * Pins down the replies made directly from the player's words and the voice context line: a
 * nickname request yields a name with a confirmation, and a question about level, potions, gear,
 * place or hunting grounds yields one exact Korean sentence. A shared helper builds the context
 * line from parts, so a test changes just the segment it is about. An empty optional means the
 * text was not answered here, which is why commands, how-to questions and unreadable segments are
 * checked as closely as the answers.
 */
#include "services/voice/local_answers.h"

#include <gtest/gtest.h>

#include <vector>

namespace companion {
namespace {

// The defaults describe a loaded inventory. The potions part carries its own label, unlike the
// other parts, so a test can replace that whole segment, for example with the loading text.
struct ContextParts {
    QString location = "강동 꽃밭";
    QString level = "12";
    QString potions = "물약:체력120/달리기3/공속0/크리7";
    QString gear = "벡터 블레이드×1, 크롬 코어×2";
};

/// A voice context line in the game's format, with the segments local answers read.
QString contextLine(const ContextParts& p = {}) {
    // The level is written into both the status line and the advice line, so the two cannot
    // disagree. The advice list itself is only "...", so the districts expected in the hunting
    // test cannot have been read from this text.
    return "[현재 상태] 이름:하루 위치:" + p.location + " 레벨:" + p.level + " HP:80% 경험치:45% 착용:없음 " +
           p.potions + " 보유장비:" + p.gear + " 보유세트:없음\n" +
           "추천 사냥터(레벨 " + p.level + " 기준, 서버 EXP 규칙 자동계산): ...\n" +
           "[게임 사실] 상점 없음(아이템=드롭+교환), 드롭 정상. 물약은 낮은 사냥터 자동사냥으로.";
}

TEST(NicknameReply, requestsThatNameTheCompanionsCallName) {
    // The particle after the name is dropped in each form: 이라고, 라고, 이라 or none. In 토야라고 the 야 goes
    // as well, leaving 토. Three kinds of quotes are stripped.
    const std::vector<std::pair<const char*, const char*>> accepted{
        {"이제부터 나를 용사님이라고 불러", "용사님"},
        {"나를 '별빛'이라고 불러!", "별빛"},
        {"나를 토야라고 불러", "토"},
        {"앞으로   나를 \u201CAlex\u201D 라고 불러줘", "Alex"},
        {"앞으로 캡틴이라 불러", "캡틴"},
        {"내 호칭은 dark-knight7 불러", "dark-knight7"},
        {"내호칭을 『은하』라고 불러", "은하"},
    };
    for (const auto& [text, name] : accepted) {
        SCOPED_TRACE(text);
        const auto reply = tryNicknameReply(QString::fromUtf8(text));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->nickname, QString::fromUtf8(name));
        EXPECT_EQ(reply->reply, "좋아, " + QString::fromUtf8(name) + ". Eluma 호출명부에 그렇게 적어둘게.");
    }
}

TEST(NicknameReply, rejectList) {
    for (const char* text : {
             "나를 가나다라마바사아자차카타파라고 불러",  // 13 letters
             "나를 사냥왕이라고 불러",                    // contains 사냥
             "나를 물약요정이라고 불러",
             "나를 별★이라고 불러",                       // a symbol
             "나를 ''라고 불러",                          // nothing left
             "나를 용사님이라고 해",                      // no 불러
             "불러",
             "",
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(tryNicknameReply(QString::fromUtf8(text)), std::nullopt);
    }
    // Twelve letters with blanks are within the limit: blanks do not count.
    EXPECT_EQ(cleanNickname("가나다 라마바 사아자 차카타"), "가나다 라마바 사아자 차카타");
    // Blanks at the ends, quotes and closing punctuation go; blanks inside a name stay, as in the
    // case above.
    EXPECT_EQ(cleanNickname("  \"용사\"?!  "), "용사");
}

TEST(LocalAnswer, answersFromTheContextLine) {
    const QString line = contextLine();
    // Naming one potion kind gives its count, but naming none or two gives all four, so 체력이랑 크리
    // lists the others too. A count of zero, as in 공속0, is still an answer.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"내 레벨 몇이야", "지금 레벨은 12이야."},
        {"레벨", "지금 레벨은 12이야."},
        {"체력 물약 몇 개 있어", "체력 물약 120개 있어."},
        {"공속 물약 남았어?", "공격속도 물약 0개 있어."},
        {"크리 물약 몇개", "크리티컬 물약 7개 있어."},
        {"물약 몇 개 있어", "체력 물약 120개, 달리기 물약 3개, 공격속도 물약 0개, 크리티컬 물약 7개 있어."},
        {"체력이랑 크리 물약 몇 개야", "체력 물약 120개, 달리기 물약 3개, 공격속도 물약 0개, 크리티컬 물약 7개 있어."},
        {"크롬 코어 몇 개 있어", "크롬 코어 2개 있어."},
        {"내 장비 뭐 있어", "보유 장비는 벡터 블레이드 1개, 크롬 코어 2개이야."},
        {"아이템 팔래", "지금은 아이템을 파는 기능은 없어. 필요 없는 장비는 다른 플레이어랑 교환할 수 있어."},
        {"나 어디야", "지금 위치는 강동 꽃밭이야."},
        {"내 위치 알려줘", "지금 위치는 강동 꽃밭이야."},
    };
    for (const auto& [text, answer] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(tryLocalAnswer(QString::fromUtf8(text), line), QString::fromUtf8(answer));
    }
}

TEST(LocalAnswer, leavesCommandsAndHowQuestionsAlone) {
    const QString line = contextLine();
    // Several of these share a word with an answered question: 레벨 alone gets the level, yet 레벨
    // with 올려 or 올리고 must fall through.
    for (const char* text : {"레벨 어떻게 올려", "레벨 올리고 싶어", "물약 먹어", "물약 어떻게 먹어", "뭘 팔아",
                             "장비 장착해줘", "어디로 가야 해", "안녕", "   "}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(tryLocalAnswer(QString::fromUtf8(text), line), std::nullopt);
    }
    EXPECT_EQ(tryLocalAnswer("내 레벨 몇이야", std::nullopt), std::nullopt);
    EXPECT_EQ(tryLocalAnswer("내 레벨 몇이야", QString("  ")), std::nullopt);
}

TEST(LocalAnswer, missingSegmentsGiveNoAnswer) {
    ContextParts loading;
    // The label is there without counts, which must not be read as zero potions.
    loading.potions = "물약:확인중(인벤토리 로딩중)";
    EXPECT_EQ(tryLocalAnswer("물약 몇 개 있어", contextLine(loading)), std::nullopt);

    ContextParts unknown;
    unknown.location = "unknown";
    EXPECT_EQ(tryLocalAnswer("나 어디야", contextLine(unknown)), std::nullopt);

    ContextParts empty;
    // 없음 is a known empty inventory, so it gets a reply, unlike a segment that is loading or
    // absent.
    empty.gear = "없음";
    EXPECT_EQ(tryLocalAnswer("장비 뭐 있어", contextLine(empty)),
              "아직 보유한 장비가 없어. 몬스터를 사냥하면 장비가 드롭돼.");

    EXPECT_EQ(tryLocalAnswer("내 레벨 몇이야", QString("[현재 상태] 이름:하루")), std::nullopt);
}

TEST(LocalAnswer, huntingAdviceByLevelAndDistrict) {
    struct Case {
        QString location;
        QString level;
        QString answer;
    };
    // The wording turns on whether the place belongs to the two best districts for the level. 안전지대
    // is answered like an unknown place, and at level 150 the reply names no place at all.
    const std::vector<Case> cases{
        // level 30: Gangseo and Gangbuk are the top two; Gangdong is not among them
        {"강동 꽃밭", "30", "여기 말고 강서구나 강북구에서 사냥하면 더 좋아."},
        {"강서 쇼핑몰", "30", "지금 강서 쇼핑몰에서 사냥 중이네, 여기가 딱 좋으니 계속 사냥하면 돼."},
        {"unknown", "30", "레벨 30에는 강서구나 강북구에서 사냥하면 좋아."},
        {"안전지대", "1", "레벨 1에는 연습 사냥터나 강동구에서 사냥하면 좋아."},
        {"연습 사냥터", "1", "지금 연습 사냥터에서 사냥 중이네, 여기가 딱 좋으니 계속 사냥하면 돼."},
        {"강남역", "150", "지금 레벨에선 경험치를 주는 사냥터가 없어. 장비를 모으거나 전투 연습을 하면 좋아."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.location + " " + c.level).toStdString());
        ContextParts parts;
        parts.location = c.location;
        parts.level = c.level;
        EXPECT_EQ(tryLocalAnswer("사냥터 추천해줘", contextLine(parts)), c.answer);
    }
    EXPECT_EQ(tryLocalAnswer("사냥터 어떻게 가", contextLine()), std::nullopt);
}

}  // namespace
}  // namespace companion
