/*
 * Answers some questions about the player's level, potions, gear, hunting and location, using
 * keyword tests on the utterance and facts parsed from a context line. tryLocalAnswer normalizes
 * the text, sets two flags about its intent, parses the facts once and tries one topic function
 * after another until one answers. A topic function returns nullopt when the wording points
 * elsewhere or a fact it needs is absent. tryNicknameReply stands apart and needs no context: it
 * matches requests to be called by a name and has cleanNickname accept or refuse what was
 * captured.
 */
#include "services/voice/local_answers.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>
#include <initializer_list>

#include "game_data/landmark_catalog.h"
#include "services/ai_chat/hunting_advice.h"
#include "services/voice/korean_speech_text.h"

namespace companion {
namespace {

using RE = QRegularExpression;

bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (text.contains(QString::fromUtf8(word))) return true;
    }
    return false;
}

/// The normal form keyword tests run on: lower case without any white space.
QString norm(const QString& text) {
    // Keywords tested against this form must be lower case and unspaced: "몇 레벨" and "몇레벨" both
    // arrive as "몇레벨".
    static const RE whitespace(QStringLiteral("\\s+"), RE::UseUnicodePropertiesOption);
    QString out = text.toLower();
    out.remove(whitespace);
    return out;
}

std::optional<QString> capture(const RE& pattern, const QString& text) {
    const auto m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // No match gives nullopt, while a match of nothing but spaces gives an empty string, which
    // callers test for separately.
    return m.captured(1).trimmed();
}

/// The segments of the context line that local answers read.
struct ContextFacts {
    std::optional<int> level;
    std::optional<QString> location;
    std::optional<QString> gearSummary;
    std::optional<std::array<int, 4>> potions;  // health, run, attack speed, critical

    // Each segment is searched on its own, so a missing one leaves only its own field unset.
    explicit ContextFacts(const QString& line) {
        static const RE levelSegment(QStringLiteral("레벨:(\\d+)"));
        // The value runs up to the next label, which lets names contain spaces: "위치:강남 역 레벨:12"
        // yields "강남 역". It also means the location is found only when the level segment follows
        // it; gear depends on "보유세트:" in the same way.
        static const RE locationSegment(QStringLiteral("위치:(.+?)\\s+레벨:"));
        static const RE gearSegment(QStringLiteral("보유장비:(.+?)\\s+보유세트:"));
        if (const auto text = capture(levelSegment, line)) {
            bool ok = false;
            const int value = text->toInt(&ok);
            // A level too large for an int stays unset instead of reading as 0.
            if (ok) level = value;
        }
        location = capture(locationSegment, line);
        gearSummary = capture(gearSegment, line);
        // The four counts are taken together or not at all, in the order the array uses.
        static const RE potionSegment(QStringLiteral("물약:체력(\\d+)/달리기(\\d+)/공속(\\d+)/크리(\\d+)"));
        if (const auto m = potionSegment.match(line); m.hasMatch()) {
            potions = std::array<int, 4>{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                         m.captured(4).toInt()};
        }
    }

    /// The location when it names a place (not empty, not "unknown").
    std::optional<QString> knownLocation() const {
        if (!location || location->isEmpty() || *location == QStringLiteral("unknown")) return std::nullopt;
        return location;
    }
};

QList<QPair<QString, QString>> gearEntries(const QString& summary) {
    // Names may contain spaces: "철 검×2, 활×1" gives "철 검" with "2" and "활" with "1". Counts stay
    // text because they are only printed back.
    static const RE entry(QStringLiteral("([가-힣A-Za-z][가-힣A-Za-z ]*?)×(\\d+)"));
    QList<QPair<QString, QString>> entries;
    auto it = entry.globalMatch(summary);
    while (it.hasNext()) {
        const auto m = it.next();
        entries.append({m.captured(1).trimmed(), m.captured(2)});
    }
    return entries;
}

std::optional<QString> tryPotionAnswer(const QString& n, const ContextFacts& facts, bool asksHow) {
    if (!containsAny(n, {"물약", "포션"})) return std::nullopt;
    const bool use = containsAny(n, {"먹", "써", "마셔", "마시", "drink", "use"});
    const bool count = containsAny(n, {"몇", "얼마", "남았", "남은", "개나", "개있", "가지고", "있어", "있나"});
    // A wish to use a potion is not a question about stock, so it gets no answer here even when a
    // count word is present.
    if (asksHow || use || !count || !facts.potions) return std::nullopt;
    // Worked out first because naming attack speed rules out the run potion below.
    const bool atkSpeed = containsAny(n, {"공속", "공격속도", "공격력물약"});
    // The order matches both the names below and the counts in ContextFacts, as one index serves
    // all three.
    const std::array<bool, 4> asked{containsAny(n, {"체력", "회복", "hp"}),
                                    !atkSpeed && containsAny(n, {"달리기", "이동", "run", "질주"}), atkSpeed,
                                    containsAny(n, {"크리", "치명", "crit"})};
    static const std::array<const char*, 4> names{"체력 물약 ", "달리기 물약 ", "공격속도 물약 ", "크리티컬 물약 "};
    const auto& counts = *facts.potions;
    // Exactly one kind named gives that count alone; none or several give the full list. With
    // counts 3, 1, 0 and 2, "크리 물약 몇 개" finds index 3 and answers with 2.
    if (std::count(asked.begin(), asked.end(), true) == 1) {
        const auto kind = static_cast<std::size_t>(std::find(asked.begin(), asked.end(), true) - asked.begin());
        return QString::fromUtf8(names[kind]) + QString::number(counts[kind]) + QStringLiteral("개 있어.");
    }
    return QStringLiteral("체력 물약 %1개, 달리기 물약 %2개, 공격속도 물약 %3개, 크리티컬 물약 %4개 있어.")
        .arg(counts[0])
        .arg(counts[1])
        .arg(counts[2])
        .arg(counts[3]);
}

std::optional<QString> tryGearAnswer(const QString& n, const ContextFacts& facts, bool asksHow) {
    // An absent or empty summary means nothing is known, unlike "없음" below, which says that
    // nothing is owned.
    if (asksHow || !facts.gearSummary || facts.gearSummary->isEmpty()) return std::nullopt;
    // These words ask to put on, swap or take off gear, which is a request and not a question
    // about what is owned.
    if (containsAny(n, {"착용", "장착", "입어", "껴", "바꿔", "벗"})) return std::nullopt;
    const auto entries = gearEntries(*facts.gearSummary);
    if (containsAny(n, {"몇", "얼마", "남았", "개있", "개나", "있어", "있나", "가지고"})) {
        for (const auto& [name, count] : entries) {
            // The item name is normalized like the question, so "철검 몇 개" finds "철 검". The first
            // entry contained in the question wins.
            if (n.contains(norm(name))) return name + ' ' + count + QStringLiteral("개 있어.");
        }
    }
    // Without a known item name, the question needs both a word for gear and a word that asks for
    // a list.
    if (!containsAny(n, {"장비", "아이템", "무기", "갑옷"}) ||
        !containsAny(n, {"뭐", "무엇", "뭘", "목록", "있어", "있나", "가지고", "보유"})) {
        return std::nullopt;
    }
    if (*facts.gearSummary == QStringLiteral("없음") || entries.isEmpty()) {
        return QStringLiteral("아직 보유한 장비가 없어. 몬스터를 사냥하면 장비가 드롭돼.");
    }
    QStringList parts;
    for (const auto& [name, count] : entries) parts << name + ' ' + count + QStringLiteral("개");
    return QStringLiteral("보유 장비는 ") + parts.join(QStringLiteral(", ")) + QStringLiteral("이야.");
}

std::optional<QString> trySellGuidance(const QString& n) {
    // This reply needs no fact from the context. Questions about what to sell are turned away by
    // the next test.
    if (!containsAny(n, {"팔아", "팔게", "팔자", "팔래", "팔기", "판매", "sell"})) return std::nullopt;
    if (containsAny(n, {"뭘", "뭐", "무엇", "어떤", "어느", "추천"})) return std::nullopt;
    return QStringLiteral("지금은 아이템을 파는 기능은 없어. 필요 없는 장비는 다른 플레이어랑 교환할 수 있어.");
}

QStringList zoneLabels(const QStringList& keys) {
    QStringList labels;
    for (const QString& key : keys) labels << zoneKoLabel(key);
    return labels;
}

std::optional<QString> tryHuntAdviceAnswer(const QString& n, const ContextFacts& facts, bool asksHow) {
    if (asksHow || !containsAny(n, {"사냥터", "사냥"})) return std::nullopt;
    if (!containsAny(n, {"추천", "어디", "맞는", "어느", "갈만", "할만", "가야", "갈까", "가면", "efficient"})) {
        return std::nullopt;
    }
    if (!facts.level) return std::nullopt;
    const HuntingAdvice advice = computeHuntingAdvice(facts.level);
    // No zone gives experience at this level, so there is nothing to rank.
    if (advice.expPctByZone.isEmpty()) {
        return QStringLiteral("지금 레벨에선 경험치를 주는 사냥터가 없어. 장비를 모으거나 전투 연습을 하면 좋아.");
    }
    const QStringList top = advice.topZoneKeys();
    const auto location = facts.knownLocation();
    const auto district = location ? game::districtCodeOf(*location) : std::nullopt;
    // Without a known place, or with one that has no district, the advice rests on the level
    // alone.
    if (!district) {
        return QStringLiteral("레벨 %1에는 ").arg(*facts.level) + joinWithJosa(zoneLabels(top)) +
               QStringLiteral("에서 사냥하면 좋아.");
    }
    for (const QString& zone : top) {
        // Zones are compared by district, so any spot in a recommended zone's district counts as
        // being there. district holds a value at this point, so a zone without a code cannot equal
        // it.
        if (game::districtCodeOf(zone) == district) {
            return QStringLiteral("지금 ") + zoneKoLabel(*location) +
                   QStringLiteral("에서 사냥 중이네, 여기가 딱 좋으니 계속 사냥하면 돼.");
        }
    }
    // No recommended zone lies here, so every one of them is elsewhere.
    return QStringLiteral("여기 말고 ") + joinWithJosa(zoneLabels(top)) + QStringLiteral("에서 사냥하면 더 좋아.");
}

std::optional<QString> tryLevelAnswer(const QString& n, const ContextFacts& facts, bool asksHow, bool hunting) {
    if (!n.contains(QStringLiteral("레벨")) || asksHow || hunting) return std::nullopt;
    // Wishes to raise the level mention it too, but do not ask for its value.
    if (containsAny(n, {"올려", "올리", "올라", "높여", "키워", "업하", "업좀", "업시"})) return std::nullopt;
    const bool asksLevel = containsAny(n, {"몇레벨", "레벨몇", "내레벨", "현재레벨", "지금레벨", "레벨이뭐"}) ||
                           n == QStringLiteral("레벨");
    if (!asksLevel || !facts.level) return std::nullopt;
    return QStringLiteral("지금 레벨은 %1이야.").arg(*facts.level);
}

std::optional<QString> tryLocationAnswer(const QString& n, const ContextFacts& facts, bool asksHow, bool hunting) {
    const bool asksWhere = n.contains(QStringLiteral("어디")) ||
                           (n.contains(QStringLiteral("위치")) && containsAny(n, {"몇", "뭐", "어디", "알려", "확인"}));
    if (!asksWhere || asksHow || hunting) return std::nullopt;
    // These words ask where to go, not where the player is now.
    if (containsAny(n, {"어디로", "어디까지", "가야", "갈까", "가면"})) return std::nullopt;
    const auto location = facts.knownLocation();
    if (!location) return std::nullopt;
    return QStringLiteral("지금 위치는 ") + *location + QStringLiteral("이야.");
}

// The form with 나를 comes first because the second pattern would read "앞으로 나를 대장이라고 불러" as the name
// "나를 대장". In each pattern the lazy group leaves the quoting ending outside the name.
const QStringList& nicknamePatterns() {
    static const QStringList patterns{
        QStringLiteral("(?:이제부터|앞으로)?\\s*나를\\s+(.+?)\\s*(?:이?라고|이라)\\s*불러"),
        QStringLiteral("(?:이제부터|앞으로)\\s+(.+?)\\s*(?:이?라고|이라)\\s*불러"),
        QStringLiteral("내\\s*호칭(?:은|을)?\\s+(.+?)\\s*(?:이?라고|이라)?\\s*불러"),
    };
    return patterns;
}

}  // namespace

QString collapseSpace(const QString& text) {
    static const RE whitespace(QStringLiteral("\\s+"), RE::UseUnicodePropertiesOption);
    QString out = text;
    out.replace(whitespace, QStringLiteral(" "));
    return out.trimmed();
}

std::optional<QString> cleanNickname(const QString& raw) {
    static const RE leadingQuotes(QStringLiteral("^['\"‘’“”「」『』]+"));
    static const RE trailingMarks(QStringLiteral("['\"‘’“”「」『』.!?？！。]+$"));
    static const RE allowed(QStringLiteral("^[가-힣A-Za-z0-9 _-]+$"));
    QString name = collapseSpace(raw);
    name.remove(leadingQuotes);
    name.remove(trailingMarks);
    name = name.trimmed();
    // Longer endings precede the shorter ones they contain, so "대장이라고" loses "이라고" whole and
    // becomes "대장" instead of keeping a stray 이.
    for (const char* ending : {"이라고", "라고", "이라", "이야", "야"}) {
        if (name.endsWith(QString::fromUtf8(ending))) name = name.chopped(QString::fromUtf8(ending).size()).trimmed();
    }
    if (name.isEmpty() || !allowed.match(name).hasMatch()) return std::nullopt;
    // Length is counted in code points without spaces, so a name may have up to 12 characters
    // besides its spaces.
    if (QString(name).remove(' ').toStdU32String().size() > 12) return std::nullopt;
    // A capture holding one of these words is refused: "나를 뭐라고 불러" captures "뭐", which is a
    // question and not a name.
    if (containsAny(name, {"레벨", "물약", "포션", "사냥", "사냥터", "위치", "어디", "뭐", "무엇", "왜", "어떻게", "불러"})) {
        return std::nullopt;
    }
    return name;
}

std::optional<LocalNicknameReply> tryNicknameReply(const QString& text) {
    const QString t = collapseSpace(text);
    if (t.isEmpty() || !t.contains(QStringLiteral("불러"))) return std::nullopt;
    for (const QString& pattern : nicknamePatterns()) {
        const auto m = RE(pattern).match(t);
        if (!m.hasMatch()) continue;
        // A refused name does not end the search; the next pattern may still capture an acceptable
        // one.
        if (const auto name = cleanNickname(m.captured(1))) {
            return LocalNicknameReply{*name, QStringLiteral("좋아, ") + *name +
                                                 QStringLiteral(". Eluma 호출명부에 그렇게 적어둘게.")};
        }
    }
    return std::nullopt;
}

std::optional<QString> tryLocalAnswer(const QString& text, const std::optional<QString>& contextLine) {
    const QString trimmed = text.trimmed();
    // Without a context line there is no answer at all, not even the selling reply, which would
    // not read it.
    if (trimmed.isEmpty() || !contextLine || contextLine->trimmed().isEmpty()) return std::nullopt;
    const QString n = norm(trimmed);
    if (n.isEmpty()) return std::nullopt;
    const bool asksHow = containsAny(n, {"어떻게", "어케", "방법", "하는법", "올리는법", "왜"});
    // Only the level and location answers look at this flag; it keeps them from taking a question
    // about hunting such as "레벨 맞는 사냥터 추천".
    const bool hunting = containsAny(n, {"사냥터", "사냥", "추천", "맞는", "어디서", "어디가", "어디를"});
    const ContextFacts facts(*contextLine);
    // The order settles utterances that touch two topics: "무기 어디 있어" is answered with the gear
    // list when a summary exists, before the location is considered. Moving a call changes which
    // reply such a question gets.
    if (auto answer = tryLevelAnswer(n, facts, asksHow, hunting)) return answer;
    if (auto answer = tryPotionAnswer(n, facts, asksHow)) return answer;
    if (auto answer = tryGearAnswer(n, facts, asksHow)) return answer;
    if (auto answer = trySellGuidance(n)) return answer;
    if (auto answer = tryHuntAdviceAnswer(n, facts, asksHow)) return answer;
    return tryLocationAnswer(n, facts, asksHow, hunting);
}

}  // namespace companion
