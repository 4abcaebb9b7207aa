/*
 * Checks the path that turns a short spoken or typed command into an intent without further
 * interpretation. tryFastPath() returns nothing for questions and for commands it cannot settle,
 * and otherwise a list that these tests expect to hold exactly one intent. Questions are ruled out
 * first, then stop words win over whatever else the text names, and the more specific commands
 * follow. The tests build the whole expected intent, including the Korean line to say, and compare
 * it with the result.
 */
#include "services/voice/voice_fast_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace companion {
namespace {

using game::VoiceAction;
using game::VoiceIntent;

/// The single intent of a fast-path result; fails the test when there is none.
VoiceIntent only(const char* text) {
    // Failures here are non-fatal because the fatal assertions of the test library need a function
    // returning void; the empty intent returned then fails the caller's comparison as well.
    const auto intents = tryFastPath(QString::fromUtf8(text));
    if (!intents) {
        ADD_FAILURE() << "no intent for " << text;
        return {};
    }
    EXPECT_EQ(intents->size(), 1u);
    return intents->front();
}

// Fills only the action and the line to say. Tests add the further fields their command should
// set, and the rest stay at their defaults.
VoiceIntent expected(VoiceAction action, const char* say) {
    VoiceIntent intent;
    intent.action = action;
    intent.say = QString::fromUtf8(say);
    return intent;
}

TEST(FastPathQuestions, questionsAreLeftToTheExplainingPaths) {
    // Several of these texts contain a complete command, such as "stop" in "should i stop", so the
    // question check has to run before any command is matched.
    for (const char* text : {"물약 어떻게 먹어", "how do I use a potion", "자동사냥 켜는 방법", "지도 열 수 있나요",
                             "강남 가면 좋을까", "potion?", "what's auto hunt", "should i stop", "", "   "}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(tryFastPath(QString::fromUtf8(text)), std::nullopt);
    }
}

TEST(FastPathQuestions, markersAndWholeWords) {
    // Korean markers are found inside a text written without blanks, whereas the English ones
    // below must stand as whole words.
    EXPECT_TRUE(looksLikeQuestion("이거뭐야"));
    EXPECT_TRUE(looksLikeQuestion("좋을까"));
    EXPECT_FALSE(looksLikeQuestion("갈까"));  // a precomposed syllable is not the jamo marker
    EXPECT_FALSE(looksLikeQuestion("지도열어"));
    EXPECT_TRUE(looksLikeQuestionEn("can i go"));
    EXPECT_FALSE(looksLikeQuestionEn("showhow"));  // "how" only as a whole word
    EXPECT_FALSE(looksLikeQuestionEn("whatever stop"));
    EXPECT_TRUE(hasWord("auto potion on", "on"));
    EXPECT_FALSE(hasWord("auto potion one", "on"));
    EXPECT_FALSE(hasWord("STOP", "stop"));  // case-sensitive on the lower form
}

TEST(FastPathStop, stopWordsWinFirst) {
    const VoiceIntent stop = expected(VoiceAction::stop, "모든 자동 동작을 멈춥니다");
    // "자동사냥 멈춰" also names auto hunt but gives the general stop. "Stop now" matches although
    // hasWord() is case-sensitive, so the text is lowered before the lookup.
    for (const char* text : {"멈춰", "자동사냥 멈춰", "그만해", "스톱", "halt", "Stop now"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(only(text), stop);
    }
}

TEST(FastPathAutoCombat, onOffOrNothing) {
    VoiceIntent on = expected(VoiceAction::autoCombat, "자동 사냥을 켭니다");
    on.mode = "auto_hunt";
    VoiceIntent off = expected(VoiceAction::autoCombat, "자동 사냥을 끕니다");
    off.mode = "off";
    EXPECT_EQ(only("자동사냥 켜줘"), on);
    EXPECT_EQ(only("자동 전투 시작"), on);
    EXPECT_EQ(only("auto hunt on"), on);
    EXPECT_EQ(only("자동사냥 중지"), off);
    EXPECT_EQ(only("autohunt off"), off);
    // Naming auto hunt is not enough: with no switch word, or with both on and off in one text, no
    // intent is guessed.
    EXPECT_EQ(tryFastPath("자동사냥"), std::nullopt);
    EXPECT_EQ(tryFastPath("자동사냥 켜고 꺼"), std::nullopt);
}

TEST(FastPathMenus, rowsInTableOrder) {
    struct Case {
        const char* text;
        const char* target;
        const char* say;
    };
    // Order decides where names overlap: "물약 퀵메뉴" must reach potionbar before the plain potion
    // row, and "자동전투설정" must open the settings instead of switching combat. "auto potions on"
    // opens the potion window, while the singular "auto potion on" is a switch command.
    const std::vector<Case> cases{
        {"지도", "map", "지도을(를) 엽니다"},
        {"맵 보여줘", "map", "지도을(를) 엽니다"},
        {"가방", "inventory", "인벤토리을(를) 엽니다"},
        {"물약 퀵메뉴 보여줘", "potionbar", "물약 퀵 메뉴을(를) 엽니다"},
        {"물약창", "potion", "물약 창을(를) 엽니다"},
        {"전체 채팅", "groupchat", "채팅을(를) 엽니다"},
        {"사운드 설정", "sound", "소리 설정을(를) 엽니다"},
        {"자동전투설정 열어", "autocombat", "자동 전투 설정을(를) 엽니다"},
        {"컨트롤 셋", "controlset", "컨트롤 세트을(를) 엽니다"},
        {"챗봇 열어", "chat", "챗봇을(를) 엽니다"},
        {"open the map", "map", "지도을(를) 엽니다"},
        {"auto potions on", "potion", "물약 창을(를) 엽니다"},
        {"메뉴", "menu", "메뉴"},
        {"메뉴 닫아", "menu", "메뉴"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VoiceIntent intent = expected(VoiceAction::openMenu, c.say);
        intent.menuTarget = QString::fromUtf8(c.target);
        EXPECT_EQ(only(c.text), intent);
    }
    // A closing or hiding word blocks the menu rows, except for the plain "메뉴" above. "챗봇" needs
    // an opening word, though "지도" works alone.
    for (const char* text : {"챗봇", "인벤토리 닫아", "지도 숨겨", "close inventory"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(tryFastPath(QString::fromUtf8(text)), std::nullopt);
    }
    // An id without a Korean name is returned as it is.
    EXPECT_EQ(menuKo("debug"), "debug");
}

TEST(FastPathAutoPotion, kindsLabelsAndSwitch) {
    struct Case {
        const char* text;
        QStringList kinds;
        bool enable;
        const char* say;
    };
    // With no kind named, or with "모든" beside a named one, the kinds are just "all". Two kinds get
    // the collective "선택한 물약" in the line, and the switch is on unless an off word is present.
    const std::vector<Case> cases{
        {"자동 물약 꺼", {"all"}, false, "모든 물약 자동 사용을 끕니다"},
        {"물약 자동 사용", {"all"}, true, "모든 물약 자동 사용을 켭니다"},
        {"체력 공속 물약 자동으로 켜", {"hp", "atkspeed"}, true, "선택한 물약 자동 사용을 켭니다"},
        {"모든 물약 체력 자동", {"all"}, true, "모든 물약 자동 사용을 켭니다"},
        {"이속 포션 자동 해제", {"run"}, false, "이동속도 물약 자동 사용을 끕니다"},
        {"auto potion on", {"all"}, true, "모든 물약 자동 사용을 켭니다"},
        {"auto crit potion", {"crit"}, true, "크리티컬 물약 자동 사용을 켭니다"},
        {"automatic health potion off", {"hp"}, false, "HP 물약 자동 사용을 끕니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VoiceIntent intent = expected(VoiceAction::autoPotion, c.say);
        intent.potions = c.kinds;
        intent.enable = c.enable;
        EXPECT_EQ(only(c.text), intent);
    }
    // An unknown kind falls back to the general word for potion.
    EXPECT_EQ(autoPotionKo("mana"), "물약");
}

TEST(FastPathPotion, drinksHpPotionsWithACount) {
    struct Case {
        const char* text;
        int count;
        const char* say;
    };
    // The count is 1 when none is given, and the line then leaves the number out. Larger counts
    // stop at 99, including 99999999999, which does not fit a 32-bit int.
    const std::vector<Case> cases{
        {"물약 먹어", 1, "물약 먹을게"},
        {"포션 세 개 먹어", 3, "물약 3개 먹을게"},
        {"물약 5개", 5, "물약 5개 먹을게"},
        {"물약 150개 먹어", 99, "물약 99개 먹을게"},
        {"물약 99999999999개 먹어", 99, "물약 99개 먹을게"},
        {"체력 회복 먹자", 1, "물약 먹을게"},
        {"use hp", 1, "물약 먹을게"},
        {"heal", 1, "물약 먹을게"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VoiceIntent intent = expected(VoiceAction::potion, c.say);
        intent.potionId = "potion_hp";
        intent.count = c.count;
        EXPECT_EQ(only(c.text), intent);
    }
    // Potion words alone do not mean drinking: asking how many are left, naming another kind,
    // trading or selling, or a bare "체력" must not use up an HP potion.
    for (const char* text : {"물약 몇 개 남았어", "이속 물약 먹어", "물약 교환해", "물약 팔자", "attack speed potion",
                             "how many potions", "체력"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(tryFastPath(QString::fromUtf8(text)), std::nullopt);
    }
}

TEST(FastPathPlaces, huntAndMoveByLandmark) {
    VoiceIntent hunt = expected(VoiceAction::hunt, "반포에서 사냥합니다");
    hunt.location = "banpo";
    EXPECT_EQ(only("반포에서 사냥해"), hunt);

    VoiceIntent huntEn = expected(VoiceAction::hunt, "관악산에서 사냥합니다");
    huntEn.location = "kwanak_mountain";
    EXPECT_EQ(only("hunt at kwanak mountain"), huntEn);

    // The line names the landmark by its Korean label, so "마을" and "safe zone" both answer with
    // "안전지대".
    VoiceIntent safe = expected(VoiceAction::move, "안전지대(으)로 이동합니다");
    safe.location = "safe";
    EXPECT_EQ(only("안전지대로 가"), safe);
    EXPECT_EQ(only("안전지대 사냥하러 가자"), safe);  // not a hunting ground, but a move word
    EXPECT_EQ(only("go to safe zone"), safe);
    EXPECT_EQ(only("마을 가요~"), safe);

    // The safe zone cannot be hunted in and this text has no move word to fall back on. The next
    // two lack a known place and a verb.
    EXPECT_EQ(tryFastPath("안전지대에서 사냥"), std::nullopt);
    EXPECT_EQ(tryFastPath("어딘가로 이동"), std::nullopt);
    EXPECT_EQ(tryFastPath("반포"), std::nullopt);
}

TEST(FastPathReplies, englishCommandsGetKoreanLines) {
    EXPECT_EQ(only("stop").say, "모든 자동 동작을 멈춥니다");
    EXPECT_EQ(only("show inventory").say, "인벤토리을(를) 엽니다");
    EXPECT_EQ(only("drink potion").say, "물약 먹을게");
}

}  // namespace
}  // namespace companion
