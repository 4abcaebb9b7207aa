/*
 * Turns a snapshot of the player's state into Korean text for a language model. The gear text is
 * made separately: gearSummaryOf formats inventory pairs with gearKoName, and toPromptBlock only
 * prints the stored gearSummary. The level is both printed and passed to computeHuntingAdvice, so
 * the advice line fits the level shown beside it.
 */
#include "services/ai_chat/ai_chat_context.h"

#include <QStringList>
#include <cmath>

#include "services/ai_chat/hunting_advice.h"

namespace companion {

QString gearKoName(const QString& itemId) {
    static const QList<QPair<QString, QString>> names{
        {"s1_weapon", "벡터 블레이드"}, {"s1_armor", "벡터 프레임"}, {"s1_accessory", "벡터 코어"},
        {"s2_weapon", "퀀텀 블레이드"}, {"s2_armor", "퀀텀 프레임"}, {"s2_accessory", "퀀텀 코어"},
        {"s3_weapon", "크롬 블레이드"}, {"s3_armor", "크롬 프레임"}, {"s3_accessory", "크롬 코어"},
    };
    for (const auto& [id, name] : names)
        if (id == itemId) return name;
    return itemId;
}

std::optional<QString> gearSummaryOf(const QList<QPair<QString, int>>& items) {
    QStringList parts;
    int others = 0;
    for (const auto& [id, count] : items) {
        if (count <= 0) continue;
        // Only positive counts get this far, so the cap of eight and the remainder count kinds,
        // not pieces. Ten owned kinds give eight entries and " 외 2종".
        if (parts.size() < 8)
            parts.append(gearKoName(id) + QStringLiteral("×") + QString::number(count));
        else
            ++others;
    }
    if (parts.isEmpty()) return std::nullopt;
    QString summary = parts.join(QStringLiteral(", "));
    if (others > 0) summary += QStringLiteral(" 외 %1종").arg(others);
    return summary;
}

QString AiChatContext::toPromptBlock() const {
    QStringList parts{QStringLiteral("캐릭터 이름: ") + characterName};
    if (callName && !callName->isEmpty()) parts.append(QStringLiteral("선호 호칭: ") + *callName);
    if (level) parts.append(QStringLiteral("레벨: %1").arg(*level));
    // A maxHp of 0 leaves the HP part out and keeps the division valid. The percentage is rounded
    // before the danger test: 30/120 gives 25 and is marked, while 51/200 is 25.5, rounds to 26
    // and is not.
    if (maxHp > 0) {
        const long percent = std::lround(static_cast<double>(hp) * 100.0 / static_cast<double>(maxHp));
        QString part = QStringLiteral("HP: %1/%2 (%3%)").arg(hp).arg(maxHp).arg(percent);
        if (hp <= 0)
            part += QStringLiteral(" [사망]");
        else if (percent <= 25)
            part += QStringLiteral(" [위험]");
        parts.append(part);
    }
    parts.append(QStringLiteral("다음 레벨까지 EXP: %1%").arg(xpPct));
    parts.append(QStringLiteral("현재 위치: ") + location.value_or(QStringLiteral("(위치 확인 중)")));
    parts.append(QStringLiteral("착용 세트: ") + fullSetId.value_or(QStringLiteral("없음")));
    parts.append(QStringLiteral("보유 장비: ") + gearSummary.value_or(QStringLiteral("없음")));
    parts.append(QStringLiteral("보유 물약: HP %1 · 달리기 %2 · 공속 %3 · 치명타 %4")
                     .arg(hpPotions).arg(runPotions).arg(atkSpeedPotions).arg(critPotions));
    QString block = parts.join(QStringLiteral(" · "));
    // Without a level the advice is empty and adds no blank line.
    if (const QString advice = computeHuntingAdvice(level).toPromptLine(); !advice.isEmpty()) block += '\n' + advice;
    if (goal) {
        block += QStringLiteral("\n내 목표: ") + *goal;
        if (goalNote) block += QStringLiteral(" (") + *goalNote + QStringLiteral(")");
    }
    if (lastHuntZone) block += QStringLiteral("\n이전 사냥터: ") + *lastHuntZone;
    return block;
}

}  // namespace companion
