#pragma once

#include <QSet>
#include <QString>
#include <cstddef>
#include <optional>

#include "base/json.h"
#include "game_data/json_field_reader.h"

namespace game {

/// Which potions the game drinks by itself, and below which share of HP it drinks a health potion.
/// Stored per character under the setting "auto_potion".
struct AutoPotionSettings {
    bool hpEnabled = false;
    bool runEnabled = false;
    bool atkEnabled = false;
    bool critEnabled = false;
    int hpThresholdPct = 40;  // 5..95 once read

    /// Fields to replace in copyWith; unset ones are kept.
    struct Changes {
        std::optional<bool> hpEnabled{};
        std::optional<bool> runEnabled{};
        std::optional<bool> atkEnabled{};
        std::optional<bool> critEnabled{};
        std::optional<int> hpThresholdPct{};
    };

    AutoPotionSettings copyWith(const Changes& changes) const;

    /// {"hp", "run", "atk", "crit", "hpPct"}, always all five, in that order.
    nlohmann::ordered_json toJson() const;
    /// Switches are on only for the JSON true; "hpPct" defaults to 40 and is clamped to 5..95.
    /// A non-object or a non-number "hpPct" gives the error.
    static JsonResult<AutoPotionSettings> fromJson(const base::json::Json& json);

    bool operator==(const AutoPotionSettings&) const = default;
};

std::size_t qHash(const AutoPotionSettings& settings, std::size_t seed = 0);

/// What the player component knows when it asks which potion to drink.
struct AutoPotionInputs {
    int hp = 0;
    int maxHp = 0;
    int hpPotions = 0;  // stock of each potion
    int runPotions = 0;
    int atkspeedPotions = 0;
    int critPotions = 0;
    int runPotionTicks = 0;  // remaining effects in server ticks (1/30 s)
    int aspdPotionTicks = 0;
    int critPotionTicks = 0;
    QSet<QString> onCooldown{};  // potion ids drunk automatically during the last 1.5 s
    AutoPotionSettings settings{};
};

/// The one potion to drink now, by priority health, run, attack speed, crit; or none.
std::optional<QString> decideAutoPotion(const AutoPotionInputs& in);

}  // namespace game
