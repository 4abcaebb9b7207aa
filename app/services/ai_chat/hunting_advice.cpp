/*
 * Works out which districts still give a player EXP and words the result for the model.
 * computeHuntingAdvice looks up the gap between the level and each monster in districts() with
 * expPctForGap and keeps the best percentage per district; toPromptLine and topZoneKeys read that
 * list. One gap table supplies both the percentages and the zero threshold quoted in the text, so
 * the two cannot drift apart.
 */
#include "services/ai_chat/hunting_advice.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <initializer_list>

#include "services/voice/game_facts.h"

namespace companion {
namespace {

struct District {
    const char* key;
    std::initializer_list<int> monsterLevels;
};

const std::array<District, 7>& districts() {
    static const std::array<District, 7> table{{
        {"연습 사냥터(Practice Field)", {1, 4, 8}},
        {"강동구(Gangdong)", {10, 11, 12, 14, 15, 16, 17, 18, 20, 23, 25}},
        {"강서구(Gangseo)", {22, 25, 28, 30, 33, 35}},
        {"강북구(Gangbuk)", {32, 33, 35, 38, 40, 43, 44, 45, 48, 50}},
        {"관악구(Gwanak)", {42, 50, 52, 55, 57, 60, 62, 64, 65, 67, 68, 70}},
        {"동대문구(Dongdaemun)", {62, 65, 68, 72, 75, 80, 82, 85, 88}},
        {"강남구(Gangnam)", {85, 90, 100, 105, 115, 120, 125}},
    }};
    return table;
}

// Searched from the top, like the zone server does.
constexpr std::array<ExpGapRow, 10> kExpGapTable{
    {{30, 0}, {27, 0}, {24, 0}, {21, 0}, {18, 0}, {15, 10}, {12, 20}, {9, 40}, {6, 60}, {3, 90}}};

// Derives the threshold from the rows that give 0, which is 18 with this table, so the prompt text
// follows a change of the rows.
int smallestNoExpGap() {
    int smallest = kExpGapTable.front().minGap;
    for (const ExpGapRow& row : kExpGapTable) {
        if (row.xpPct == 0) smallest = std::min(smallest, row.minGap);
    }
    return smallest;
}

}  // namespace

// The first row that fits wins, so the rows must stay in descending order of minGap. A gap of 10
// passes the 12 row and stops at 9, giving 40; gaps below 3, negative ones included, give 100.
int expPctForGap(int gap) {
    for (const ExpGapRow& row : kExpGapTable) {
        if (row.minGap <= gap) return row.xpPct;
    }
    return 100;
}

HuntingAdvice computeHuntingAdvice(std::optional<int> level) {
    HuntingAdvice advice{level, {}};
    if (!level) return advice;
    for (const District& district : districts()) {
        // At level 60, Gangbuk's best is its level 50 monster (gap 10, so 40), while Gangseo ends
        // at level 35 (gap 25, so 0) and is left out.
        int best = 0;
        for (int monsterLevel : district.monsterLevels) best = std::max(best, expPctForGap(*level - monsterLevel));
        if (best > 0) advice.expPctByZone.append({QString::fromUtf8(district.key), best});
    }
    return advice;
}

QStringList HuntingAdvice::topZoneKeys() const {
    auto sorted = expPctByZone;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList keys;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, sorted.size()); ++i) keys << sorted[i].first;
    return keys;
}

QString HuntingAdvice::toPromptLine() const {
    if (!level) return {};
    const QString head = QStringLiteral("추천 사냥터(레벨 %1 기준, 서버 EXP 규칙 자동계산): ").arg(*level);
    if (expPctByZone.isEmpty()) {
        return head + QStringLiteral("EXP 를 주는 몬스터가 없습니다") +
               QStringLiteral(" (현재 최고 몬스터 Lv%1, 레벨 차 %2 이상이면 EXP 0)")
                   .arg(kHighestSpawnLevel)
                   .arg(smallestNoExpGap()) +
               QStringLiteral(". 어떤 지역도(관악구 포함) EXP 목적으로 추천하지 말고, 장비 수집·파티·전투 연습을 "
                              "안내하세요.");
    }
    QStringList entries;
    for (const auto& [key, pct] : expPctByZone) entries << QStringLiteral("%1 %2%").arg(key).arg(pct);
    return head + entries.join(QStringLiteral(", ")) +
           QStringLiteral(". 이 목록 밖 지역은 레벨 차가 커 EXP 가 적거나 0 입니다.");
}

// For example, "강동구(Gangdong)" becomes "강동구".
QString zoneKoLabel(const QString& zoneKey) {
    static const QRegularExpression brackets(QStringLiteral("\\s*\\([^)]*\\)"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    QString label = zoneKey;
    label.remove(brackets);
    return label.trimmed();
}

}  // namespace companion
