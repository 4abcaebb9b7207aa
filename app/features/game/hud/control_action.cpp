/*
 * Maps each control pad action to its name, its translated label and its icon. The functions are
 * plain lookups without state. The three skill actions have no label or icon of their own here and
 * fall through to the defaults, as would a newly added action without its own case.
 */
#include "features/game/hud/control_action.h"

#include <array>

#include "features/game/hud/design/hud_glyphs.h"
#include "game_data/enum_names.h"

namespace hud {

namespace {
// Must keep the order of the ControlAction enumerators: autoHunt, for example, is the fifth entry
// in both. A new action needs its name at the same position.
constexpr std::array<const char*, 8> kNames{"attack",   "skill",            "skillAdvanced", "skillParty",
                                            "autoHunt", "autoHuntSettings", "inventory",     "potion"};
constexpr l10n::LocalizedText kAttack{.en = "Attack", .ko = "공격", .ja = "攻撃", .zh = "攻击"};
constexpr l10n::LocalizedText kAutoHunt{.en = "Auto-attack", .ko = "자동 공격", .ja = "自動攻撃", .zh = "自动攻击"};
constexpr l10n::LocalizedText kSettings{
    .en = "Auto-attack settings", .ko = "자동 공격 설정", .ja = "自動攻撃の設定", .zh = "自动攻击设置"};
constexpr l10n::LocalizedText kInventory{
    .en = "Weapons & Armor", .ko = "무기 · 방어구", .ja = "武器・防具", .zh = "武器·护甲"};
constexpr l10n::LocalizedText kPotionsAction{.en = "Potions", .ko = "물약", .ja = "ポーション", .zh = "药水"};
}  // namespace

QString name(ControlAction action) { return enumName(action, kNames); }
// For example, potion gives "ControlAction.potion".
QString toString(ControlAction action) { return QStringLiteral("ControlAction.") + name(action); }

QString label(ControlAction action, l10n::Lang lang) {
    switch (action) {
        case ControlAction::attack: return kAttack.in(lang);
        case ControlAction::autoHunt: return kAutoHunt.in(lang);
        case ControlAction::autoHuntSettings: return kSettings.in(lang);
        case ControlAction::inventory: return kInventory.in(lang);
        case ControlAction::potion: return kPotionsAction.in(lang);
        // An empty label tells the caller to take the name from the skill itself.
        default: return {};
    }
}

char16_t icon(ControlAction action) {
    switch (action) {
        case ControlAction::attack: return Glyph::swords;
        case ControlAction::autoHunt: return Glyph::autorenew;
        case ControlAction::autoHuntSettings: return Glyph::settings;
        case ControlAction::inventory: return Glyph::backpack;
        case ControlAction::potion: return Glyph::science;
        // The skill actions share this glyph.
        default: return Glyph::flash;
    }
}

}  // namespace hud
