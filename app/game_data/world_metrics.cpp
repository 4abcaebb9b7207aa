/*
 * Holds shared game numbers and computes with them: map metrics, attack cooldown, the experience
 * curve, stat-point labels and sheet heights. WorldMetrics, XpCurve and StatChoiceValues each
 * offer one process-wide instance by reference, so a changed value affects later calculations
 * through it. Free functions forward to the shared experience curve, and server values stored by
 * setServerLvUpStatChoice appear in later labels.
 */
#include "game_data/world_metrics.h"

#include <algorithm>
#include <array>

namespace core {

namespace {

// The first row is also the fallback for unknown map ids, so it must stay first. In each row the
// fourth value is half the product of the second and third: 600 * 32 / 2 = 9600.
const std::array<MapMetrics, 5> kMaps{{
    {QStringLiteral("virnak_2km"), 600, 32, 9600, 0},
    {QStringLiteral("subway_dungeon"), 100, 32, 1600, 0},
    {QStringLiteral("gangnam_subway"), 100, 32, 1600, 100},
    {QStringLiteral("gangbuk_subway"), 100, 32, 1600, 110},
    {QStringLiteral("busan"), 200, 32, 3200, 0},
}};

using Wide = __int128;

// Multiplies without overflow; nullopt when the product does not fit.
std::optional<Wide> mul(Wide a, Wide b) {
    Wide result = 0;
    if (__builtin_mul_overflow(a, b, &result)) return std::nullopt;
    return result;
}

// A product that overflowed and one that is merely too large both end at kMaxXp.
std::int64_t capXp(std::optional<Wide> value) {
    if (!value || *value > XpCurve::kMaxXp) return XpCurve::kMaxXp;
    return static_cast<std::int64_t>(*value);
}

// L * (L - 1) / 2 for L >= 1.
Wide triangle(Wide level) {
    // One of two neighbouring integers is even, so the division is exact.
    return level * (level - 1) / 2;
}

}  // namespace

MapMetrics mapMetricsFor(const QString& mapId) {
    for (const MapMetrics& map : kMaps)
        if (map.mapId == mapId) return map;
    return kMaps.front();
}

WorldMetrics& WorldMetrics::instance() {
    static WorldMetrics values;
    return values;
}

int WorldMetrics::effectiveAttackCooldownTicks(int bonusPct, int lvupDeci, bool potionActive,
                                               bool partyHasteActive) const {
    // Speed is counted in tenths of a percent: 100 base plus 20 bonus gives 1200.
    std::int64_t speed =
        (std::int64_t{baseAttackSpeedPct} + bonusPct + (potionActive ? aspdPotionBonusPct : 0)) * 10;
    if (partyHasteActive) speed += 200;
    // At most 500 tenths, or 50 percentage points, count from level-ups; zero or negative values
    // add nothing.
    const int levelUp = std::min(lvupDeci, 500);
    if (levelUp > 0) speed += levelUp;
    // The floor of 10 is applied after the cap, so the divisor below is never zero.
    speed = std::max<std::int64_t>(std::min<std::int64_t>(speed, std::int64_t{maxAttackSpeedPct} * 10), 10);
    // 1000 tenths is normal speed: a base of 20 ticks at speed 1250 gives 16. The division rounds
    // down before the minimum applies.
    const std::int64_t cooldown = std::int64_t{baseAttackCooldownTicks} * 1000 / speed;
    return static_cast<int>(std::max<std::int64_t>(cooldown, minAttackCooldownTicks));
}

XpCurve& XpCurve::instance() {
    static XpCurve curve;
    return curve;
}

std::int64_t XpCurve::minXpForLv(std::int64_t level) const {
    if (level <= 1) return 0;
    const Wide b = xpStepBase;
    const Wide t = xpCurveBreakLevel;
    const Wide l = level;
    // Levels are at most 64-bit, so L * (L - 1) fits; the products with B and P may not.
    if (level <= xpCurveBreakLevel) {
        const auto scaled = mul(b, l * (l - 1));
        if (!scaled) return kMaxXp;
        return capXp(*scaled / 2);
    }
    // Steps up to the break level cost the base rate and later ones the post-break percentage.
    // With base 100, break 10 and 150 percent, level 12 needs 100 * 45 + 100 * (66 - 45) * 150 /
    // 100 = 7650.
    const auto plain = mul(b, triangle(t));
    const auto steps = mul(b, triangle(l) - triangle(t));
    const auto boosted = steps ? mul(*steps, Wide{xpPostBreakPct}) : std::nullopt;
    if (!plain || !boosted) return kMaxXp;
    return capXp(*plain + *boosted / 100);
}

// Climbs from level 1 until the next threshold exceeds xp, which relies on thresholds that never
// fall as levels rise.
int XpCurve::lvFromXp(std::int64_t xp) const {
    if (xp < 1) return 1;
    int level = 1;
    while (level + 1 <= kMaxLevel && minXpForLv(level + 1) <= xp) ++level;
    return level;
}

int XpCurve::xpProgressPct(std::int64_t xp, int level) const {
    if (level >= kMaxLevel) return 100;
    const std::int64_t low = minXpForLv(level);
    const Wide span = Wide{minXpForLv(std::int64_t{level} + 1)} - low;
    // Thresholds capped at kMaxXp can be equal, which would otherwise divide by zero.
    if (span < 1) return 0;
    const Wide pct = (Wide{xp} - low) * 100 / span;
    // Experience outside the given level's range shows as 0 or 100.
    return static_cast<int>(std::clamp<Wide>(pct, 0, 100));
}

std::int64_t minXpForLv(std::int64_t level) {
    return XpCurve::instance().minXpForLv(level);
}
int lvFromXp(std::int64_t xp) {
    return XpCurve::instance().lvFromXp(xp);
}
int xpProgressPct(std::int64_t xp, int level) {
    return XpCurve::instance().xpProgressPct(xp, level);
}

StatChoiceValues& StatChoiceValues::instance() {
    static StatChoiceValues values;
    return values;
}

// The suffix depends on the stat, so 15 tenths reads "+1.5%" for atk but "+1.5%p" for crit. An
// unknown key gives an empty string.
QString StatChoiceValues::labelFor(const QString& statKey) const {
    const QString plus = QStringLiteral("+");
    if (statKey == QLatin1String("atk")) return plus + deciPctLabel(atkDeciPctPerPoint) + QStringLiteral("%");
    if (statKey == QLatin1String("hp")) return plus + deciPctLabel(hpDeciPctPerPoint) + QStringLiteral("%");
    if (statKey == QLatin1String("eva"))
        return plus + deciPctLabel(evaDeciPctPerPoint) + QStringLiteral("%p");
    if (statKey == QLatin1String("def")) return plus + QString::number(defPerPoint);
    if (statKey == QLatin1String("aspd")) return plus + deciPctLabel(aspdDeciPerPoint);
    if (statKey == QLatin1String("crit"))
        return plus + deciPctLabel(critDeciPctPerPoint) + QStringLiteral("%p");
    if (statKey == QLatin1String("mspd"))
        return plus + deciPctLabel(mspdDeciPctPerPoint) + QStringLiteral("%");
    if (statKey == QLatin1String("mp")) return plus + mpAbsLabel(mpDeciPerPoint);
    return {};
}

void setServerLvUpStatChoice(StatChoiceValues& values, const ServerStatChoice& server) {
    // Absent, zero or negative values leave the stored one alone, so a partial server message
    // changes only what it carries.
    const auto take = [](int& stored, const std::optional<int>& given) {
        if (given && *given > 0) stored = *given;
    };
    take(values.atkDeciPctPerPoint, server.atkDeciPctPerPoint);
    take(values.hpDeciPctPerPoint, server.hpDeciPctPerPoint);
    take(values.evaDeciPctPerPoint, server.evaDeciPctPerPoint);
    take(values.defPerPoint, server.defPerPoint);
    take(values.aspdDeciPerPoint, server.aspdDeciPerPoint);
    take(values.critDeciPctPerPoint, server.critDeciPctPerPoint);
    take(values.mspdDeciPctPerPoint, server.mspdDeciPctPerPoint);
    take(values.mpDeciPerPoint, server.mpDeciPerPoint);
    take(values.maxPointsPerStat, server.maxPointsPerStat);
}

void setServerLvUpStatChoice(const ServerStatChoice& server) {
    setServerLvUpStatChoice(StatChoiceValues::instance(), server);
}

QString deciPctLabel(int tenths) {
    return QString::number(tenths / 10.0, 'f', 1);
}

// Drops the tenths: 25 gives "2", where deciPctLabel gives "2.5".
QString mpAbsLabel(int tenths) {
    return QString::number(tenths / 10);
}

SheetHeightConstraints sheetMaxHeightConstraints(double screenHeight, double factor) {
    return {0, screenHeight * factor};
}

// Equal bounds leave no room to resize: a screen height of 800 gives exactly 400.
SheetHeightConstraints sheetFixedHeightConstraints(double screenHeight) {
    return {screenHeight * 0.5, screenHeight * 0.5};
}

}  // namespace core
