/*
 * Turns the automatic combat mode into its stored name, its debug form and its translated label
 * and description, and a stored name back into a mode. Three tables hold the names, labels and
 * descriptions, and the enum's numeric value is the index into them. Their rows must therefore
 * follow the declaration order of AutoCombatMode.
 */
#include "game_data/auto_combat_mode.h"

#include <array>

#include "game_data/enum_names.h"

namespace hud {

namespace {

// Settings hold these strings, so after renaming one, values stored under the old name read back
// as off.
constexpr std::array<const char*, 2> kNames{"off", "magnetic"};

constexpr std::array<l10n::LocalizedText, 2> kLabels{{
    {.en = "Off (manual)", .ko = "끄기 (수동)", .ja = "オフ（手動）", .zh = "关闭（手动）"},
    {.en = "Auto-attack nearby after arrival",
     .ko = "도착 후 주변 자동 공격",
     .ja = "到着後に周囲を自動攻撃",
     .zh = "到达后自动攻击周围"},
}};

constexpr std::array<l10n::LocalizedText, 2> kDescriptions{{
    {.en = "Auto-attack is disabled.",
     .ko = "자동 공격을 사용하지 않습니다.",
     .ja = "自動攻撃を使用しません。",
     .zh = "不使用自动攻击。"},
    {.en =
         "When you arrive at the destination, auto-attacks monsters within range while stationary. Does not "
         "attack while moving.",
     .ko = "목적지에 도착하면 제자리에서 사거리 안 몬스터를 자동 공격합니다. 이동 중에는 공격하지 않습니다.",
     .ja = "目的地に到着すると、その場で射程内のモンスターを自動攻撃します。移動中は攻撃しません。",
     .zh = "到达目的地后，原地自动攻击射程内的怪物。移动中不攻击。"},
}};

}  // namespace

QString name(AutoCombatMode mode) {
    return enumName(mode, kNames);
}

QString toString(AutoCombatMode mode) {
    return QStringLiteral("AutoCombatMode.") + name(mode);
}

AutoCombatMode autoCombatModeFromName(const std::optional<QString>& stored) {
    if (!stored) return AutoCombatMode::off;
    return enumFromName<AutoCombatMode>(*stored, kNames).value_or(AutoCombatMode::off);
}

QString label(AutoCombatMode mode, l10n::Lang lang) {
    // The checked access throws for a value outside the enum instead of reading past the table.
    return kLabels.at(static_cast<std::size_t>(mode)).in(lang);
}

QString description(AutoCombatMode mode, l10n::Lang lang) {
    return kDescriptions.at(static_cast<std::size_t>(mode)).in(lang);
}

}  // namespace hud
