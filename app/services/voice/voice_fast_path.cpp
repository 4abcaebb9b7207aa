/*
 * Recognises simple spoken commands by keyword alone and turns them into an intent with a line to
 * say. tryFastPath brings the text into the three forms of Utterance, turns away questions, then
 * asks the matchers in a fixed order; the first that answers wins. A matcher returns nullopt when
 * the utterance is not its own or is ambiguous, which passes it on to the next one, and nullopt
 * from tryFastPath means that no rule applied. Apart from constant tables, no state is kept
 * between calls.
 */
#include "services/voice/voice_fast_path.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <functional>

#include "game_data/landmark_catalog.h"
#include "services/voice/korean_speech_text.h"

namespace companion {
namespace {

using game::VoiceAction;
using game::VoiceIntent;
using Intents = std::optional<std::vector<VoiceIntent>>;

/// The three forms of an utterance the matchers read.
struct Utterance {
    // Keeps the original case and spacing, for parseKoreanCount and resolveLandmark.
    QString trimmed;
    QString compact;  // lower case without white space: Korean keywords are substrings of it
    QString lower;    // lower case with white space: English words are matched as whole words

    // Keywords must be lower case and without spaces, or they can never match: "자동 사냥 켜줘" is
    // searched as "자동사냥켜줘".
    bool ko(const QStringList& keywords) const {
        return std::any_of(keywords.begin(), keywords.end(), [&](const QString& k) { return compact.contains(k); });
    }
    // Words must be lower case but may contain a space, as in "auto hunt".
    bool en(const QStringList& words) const { return anyWord(lower, words); }
    bool either(const QStringList& keywords, const QStringList& words) const { return ko(keywords) || en(words); }
};

Intents one(VoiceIntent intent) { return std::vector<VoiceIntent>{std::move(intent)}; }

VoiceIntent intentOf(VoiceAction action, QString say) {
    VoiceIntent intent;
    intent.action = action;
    intent.say = std::move(say);
    return intent;
}

// As the first matcher it takes every utterance with one of its words, so "자동사냥 멈춰" stops
// everything and does not reach tryAutoCombat.
Intents tryStop(const Utterance& u) {
    if (!u.either({"멈춰", "멈춰줘", "멈추", "그만", "그만해", "정지", "스톱", "스탑", "가만히"}, {"stop", "halt"})) {
        return std::nullopt;
    }
    return one(intentOf(VoiceAction::stop, QStringLiteral("모든 자동 동작을 멈춥니다")));
}

Intents tryAutoCombat(const Utterance& u) {
    if (!u.either({"자동사냥", "자동전투"}, {"auto hunt", "autohunt", "auto attack", "autoattack"})) return std::nullopt;
    const bool on = u.either({"켜", "시작"}, {"on", "start", "enable"});
    const bool off = u.either({"꺼", "끄", "중지", "중단", "멈"}, {"off", "stop", "disable"});
    // Equal means neither or both were heard. "자동사냥 설정 열어" has neither, so it passes on to
    // tryOpenMenu, where the settings row takes it.
    if (on == off) return std::nullopt;
    VoiceIntent intent = intentOf(VoiceAction::autoCombat, on ? QStringLiteral("자동 사냥을 켭니다")
                                                               : QStringLiteral("자동 사냥을 끕니다"));
    intent.mode = on ? QStringLiteral("auto_hunt") : QStringLiteral("off");
    return one(std::move(intent));
}

// The key is ASCII and becomes the intent's menuTarget; the label is UTF-8 Korean for the spoken
// line.
struct MenuRow {
    const char* key;
    QStringList ko;
    QStringList en;
    const char* label;
};

// The first matching row wins, so order matters. "물약메뉴" also contains "메뉴", and only because the
// main menu row stands last does it open the potion window. A new row with a more specific name
// belongs above the general one.
const std::vector<MenuRow>& menuRows() {
    static const std::vector<MenuRow> rows{
        {"groupchat", {"전체채팅", "그룹채팅"}, {"group chat"}, "채팅"},
        {"inventory", {"인벤토리", "가방", "장비창", "아이템창"}, {"inventory", "bag", "equipment"}, "인벤토리"},
        {"potionbar", {"물약퀵", "퀵물약", "물약바", "물약퀵메뉴"}, {"potion bar", "quick potion"}, "물약 퀵 메뉴"},
        {"potion", {"물약창", "물약창고", "물약메뉴"}, {"potion window", "potions"}, "물약 창"},
        {"map", {"지도", "맵"}, {"map", "minimap"}, "지도"},
        {"sound", {"소리설정", "사운드설정", "볼륨설정"}, {"sound settings", "volume settings"}, "소리 설정"},
        {"autocombat", {"자동전투설정", "자동사냥설정"}, {"auto combat settings"}, "자동 전투 설정"},
        {"controlset", {"컨트롤셋", "컨트롤세트"}, {"control set"}, "컨트롤 세트"},
        {"chat", {"챗봇", "도우미"}, {"chatbot", "assistant"}, "챗봇"},
        {"menu", {"메뉴"}, {"menu"}, "메뉴"},
    };
    return rows;
}

Intents tryOpenMenu(const Utterance& u) {
    const bool close = u.either({"닫", "숨겨", "없애", "취소"}, {"close", "hide", "dismiss"});
    const bool open = u.either({"열어", "열기", "보여", "띄워"}, {"open", "show"});
    const auto& rows = menuRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const MenuRow& r) { return u.either(r.ko, r.en); });
    if (row == rows.end()) return std::nullopt;
    const QString key = QString::fromLatin1(row->key);
    VoiceIntent intent = intentOf(VoiceAction::openMenu, {});
    intent.menuTarget = key;
    if (key == QStringLiteral("menu")) {
        intent.say = QStringLiteral("메뉴");  // the game toggles the main menu, so closing words open it too
        return one(std::move(intent));
    }
    // Most rows need no opening word: "인벤토리" alone opens the inventory. The chat row does need
    // one, so merely naming the assistant opens nothing. With a closing word the later matchers
    // still get their turn.
    if (close || (!open && key == QStringLiteral("chat"))) return std::nullopt;
    intent.say = menuKo(key) + QStringLiteral("을(를) 엽니다");
    return one(std::move(intent));
}

const QStringList kPotionKo{"물약", "포션"};

Intents tryAutoPotion(const Utterance& u) {
    if (!u.either(kPotionKo, {"potion", "potions"}) || !u.either({"자동"}, {"auto", "automatic"})) {
        return std::nullopt;
    }
    // Without a switch-off word the request counts as switching on, even if no switch-on word was
    // said.
    const bool off = u.either({"꺼", "끄", "중지", "중단", "해제", "안먹", "사용안"}, {"off", "disable", "stop"});
    struct Kind {
        const char* key;
        QStringList ko;
        QStringList en;
    };
    static const std::array<Kind, 4> kinds{{
        {"hp", {"체력", "회복"}, {"hp", "health"}},
        {"run", {"이동속도", "이속"}, {"move speed", "movement speed", "run"}},
        {"atkspeed", {"공격속도", "공속"}, {"attack speed", "atkspeed"}},
        {"crit", {"크리"}, {"crit", "critical"}},
    }};
    QStringList chosen;
    // Naming all kinds skips the single ones. "이속 공속 물약 자동으로 켜" chooses run and atkspeed and is
    // announced as the selected potions.
    if (!u.either({"모든", "전부", "전체"}, {"all", "every"})) {
        for (const Kind& kind : kinds) {
            if (u.either(kind.ko, kind.en)) chosen << QString::fromLatin1(kind.key);
        }
    }
    // Covers both the words for all and an utterance that names no kind, so the intent never has
    // an empty list.
    if (chosen.isEmpty()) chosen << QStringLiteral("all");
    const QString label = chosen.size() == 1 ? autoPotionKo(chosen.first()) : QStringLiteral("선택한 물약");
    VoiceIntent intent = intentOf(VoiceAction::autoPotion,
                                  label + (off ? QStringLiteral(" 자동 사용을 끕니다") : QStringLiteral(" 자동 사용을 켭니다")));
    intent.potions = chosen;
    intent.enable = !off;
    return one(std::move(intent));
}

Intents tryPotion(const Utterance& u) {
    // This matcher only ever produces the health potion, so requests about automatic use,
    // remaining stock, trading, or speed and critical potions must be turned away before the word
    // for potion is looked at.
    if (u.either({"자동"}, {"auto"}) || u.either({"몇", "얼마", "남았", "남은"}, {"how many", "how much"}) ||
        u.either({"교환", "거래", "바꾸", "바꿔", "팔", "판매", "말해"}, {"trade", "exchange", "sell"}) ||
        u.either({"이동속도", "공격속도", "크리", "이속", "공속"},
                 {"speed", "crit", "critical", "attack speed", "move speed"})) {
        return std::nullopt;
    }
    const bool potion = u.either(kPotionKo, {"potion", "heal"});
    // Health words alone are too little, as they may only describe a state; they need a verb of
    // eating, drinking or using.
    const bool hpUse = u.either({"체력", "회복"}, {"hp", "health"}) && u.either({"먹", "써", "마"}, {"use", "drink"});
    if (!potion && !hpUse) return std::nullopt;
    // No count means one potion; a parsed 0 becomes 1 and 150 becomes 99.
    const int count = std::clamp(parseKoreanCount(u.trimmed).value_or(1), 1, 99);
    VoiceIntent intent = intentOf(VoiceAction::potion, count == 1 ? QStringLiteral("물약 먹을게")
                                                                   : QStringLiteral("물약 %1개 먹을게").arg(count));
    intent.potionId = QStringLiteral("potion_hp");
    intent.count = count;
    return one(std::move(intent));
}

Intents tryHunt(const Utterance& u) {
    if (!u.either({"사냥"}, {"hunt"})) return std::nullopt;
    const game::Landmark* landmark = game::resolveLandmark(u.trimmed);
    // A hunting word with a place of another kind is not lost: tryMove runs next and may still
    // take it.
    if (!landmark || landmark->kind != game::LandmarkKind::hunt) return std::nullopt;
    VoiceIntent intent = intentOf(VoiceAction::hunt, landmark->koName + QStringLiteral("에서 사냥합니다"));
    intent.location = landmark->id;
    return one(std::move(intent));
}

Intents tryMove(const Utterance& u) {
    // Matched against the compact form and anchored at its end: "마을로 가요!" fits, while a final "가방"
    // does not, because "방" is none of the allowed endings.
    static const QRegularExpression goEnding(QStringLiteral("가(요|라|자|줘|주세요|주라)?[.!?~]*$"));
    const bool move = u.either({"이동", "걸어", "데려", "가자", "가줘"}, {"go to", "move to", "walk to", "head to"}) ||
                      goEnding.match(u.compact).hasMatch();
    if (!move) return std::nullopt;
    const game::Landmark* landmark = game::resolveLandmark(u.trimmed);
    // The ending pattern is broad, since "가" is also a common particle; requiring a known place
    // keeps such sentences from becoming a move.
    if (!landmark) return std::nullopt;
    VoiceIntent intent = intentOf(VoiceAction::move, landmark->koName + QStringLiteral("(으)로 이동합니다"));
    intent.location = landmark->id;
    return one(std::move(intent));
}

}  // namespace

// Escaping makes punctuation in the word literal. The boundaries keep "on" from being found in
// "potion". Without the Unicode option Hangul does not count as word characters, so "hp" is still
// found in "hp물약".
bool hasWord(const QString& text, const QString& word) {
    return QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(word) + QStringLiteral("\\b"))
        .match(text)
        .hasMatch();
}

bool anyWord(const QString& text, const QStringList& words) {
    return std::any_of(words.begin(), words.end(), [&](const QString& word) { return hasWord(text, word); });
}

// The markers are plain substrings of the text without white space, so an ending such as "나요" is
// caught after any verb.
bool looksLikeQuestion(const QString& compact) {
    static const QStringList markers{"어떻게", "어케", "왜",   "무엇",   "뭐야",   "뭐임", "뭔가", "뭐하", "뭐가",
                                     "알려",   "설명", "사용법", "쓰는법", "방법",   "어때", "되나", "되나요", "되니",
                                     "가능해", "가능한", "인가", "나요",   "까요",   "을까", "ㄹ까"};
    return std::any_of(markers.begin(), markers.end(), [&](const QString& m) { return compact.contains(m); });
}

bool looksLikeQuestionEn(const QString& lower) {
    // The question mark test serves Korean too, as tryFastPath runs both checks on every
    // utterance: "지도 열어?" opens nothing.
    return lower.contains('?') || anyWord(lower, {"how", "why", "what", "what's", "where", "which", "who", "when",
                                                  "can i", "do i", "is it", "are there", "should i"});
}

QString menuKo(const QString& key) {
    for (const MenuRow& row : menuRows()) {
        if (key == QLatin1StringView(row.key)) return QString::fromUtf8(row.label);
    }
    // An unknown key comes back unchanged, so the spoken line still names something.
    return key;
}

// The keys must agree with those tryAutoPotion puts in its list; an unknown one gets the general
// word for potion.
QString autoPotionKo(const QString& kind) {
    static const QList<QPair<QString, QString>> labels{{"all", "모든 물약"},
                                                       {"hp", "HP 물약"},
                                                       {"run", "이동속도 물약"},
                                                       {"atkspeed", "공격속도 물약"},
                                                       {"crit", "크리티컬 물약"}};
    for (const auto& [key, label] : labels) {
        if (key == kind) return label;
    }
    return QStringLiteral("물약");
}

std::optional<std::vector<VoiceIntent>> tryFastPath(const QString& text) {
    // The Unicode option makes \s cover spaces outside ASCII as well, such as the ideographic
    // space.
    static const QRegularExpression whitespace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    Utterance u;
    u.trimmed = text.trimmed();
    if (u.trimmed.isEmpty()) return std::nullopt;
    u.lower = u.trimmed.toLower();
    // Works on a copy, because remove changes the string in place and lower must keep its spaces.
    u.compact = QString(u.lower).remove(whitespace);
    if (u.compact.isEmpty()) return std::nullopt;
    // Has to come before the matchers, or "물약 어떻게 먹어" would drink a potion.
    if (looksLikeQuestion(u.compact) || looksLikeQuestionEn(u.lower)) return std::nullopt;
    using Matcher = Intents (*)(const Utterance&);
    // The order settles overlaps: tryOpenMenu before the potion matchers lets "물약창 열어" open the
    // window and not drink, tryAutoPotion gets automatic use before tryPotion, and tryHunt before
    // tryMove makes a hunting word with a hunting ground a hunt, even if the sentence ends in
    // going there.
    for (Matcher matcher : {tryStop, tryAutoCombat, tryOpenMenu, tryAutoPotion, tryPotion, tryHunt, tryMove}) {
        if (auto intents = matcher(u)) return intents;
    }
    return std::nullopt;
}

}  // namespace companion
