/*
 * Fills a Welcome record from the tokens of one WELCOME line. Each field is read independently, so
 * a short line or a malformed number leaves that field absent while the others still decode.
 */
#include "protocol/welcome.h"

#include <utility>

#include "protocol/zone_tokens.h"

namespace zone {

Welcome decodeWelcome(const QStringList& t) {
    using tokens::intAt;
    Welcome w;
    w.sid = tokens::int64At(t, 1);
    ZoneTuning& z = w.tuning;
    // Token 6 is skipped here because it holds text, the map id read below.
    const std::pair<std::optional<int>*, qsizetype> fields[] = {
        {&z.separationPx, 3},     {&z.bubbleLifeSec, 4},   {&z.xpCurveBase, 5},
        {&z.curveKneeLevel, 7},   {&z.pastKneePct, 8},     {&z.atkPerPoint, 9},
        {&z.hpPerPoint, 10},      {&z.evaPerPoint, 11},    {&z.defPerPoint, 12},
        {&z.aspdPerPoint, 13},    {&z.mspdPerPoint, 14},   {&z.maxPointsPerStat, 15},
        {&z.aspdPotionBonus, 16}, {&z.mpPerPoint, 17},     {&z.critPerPoint, 18},
        {&z.baseAttackSpeed, 19}, {&z.attackSpeedCap, 20}, {&z.cooldownNumerator, 21},
        {&z.attackRangeCm, 22},   {&z.walkSpeed, 23},      {&z.runSpeed, 24},
        {&z.maxHpBase, 25},       {&z.maxHpPerLevel, 26},  {&z.attackBase, 27},
        {&z.attackPerLevel, 28},
    };
    for (const auto& [field, token] : fields) *field = intAt(t, token);
    const QString mapId = tokens::textOr(t, 6);
    if (!mapId.isEmpty()) w.assignedMapId = mapId;
    // An absent flag stays distinct from a sent 0: "0" gives false, "2" gives true, and a line of
    // 32 tokens leaves it unset.
    if (const auto flag = intAt(t, 32)) w.autoCombatDefault = *flag != 0;
    return w;
}

}  // namespace zone
