/*
 * Reads, writes and hashes the automatic potion settings and decides which potion to drink now.
 * decideAutoPotion depends on its inputs alone and changes nothing: it tries health first, then
 * the timed potions in table order, and returns at the first match. Stock, cooldowns and remaining
 * ticks are the caller's to keep current between calls.
 */
#include "game_data/auto_potion.h"

#include <QHashFunctions>
#include <algorithm>
#include <array>

namespace game {

namespace {

/// Effects running out within this many ticks (3 s) are renewed.
constexpr int kRenewTicks = 90;

bool isTrue(const base::json::Json& object, std::string_view key) {
    return base::json::readBool(object, key).value_or(false);
}

}  // namespace

AutoPotionSettings AutoPotionSettings::copyWith(const Changes& changes) const {
    // Filled by position, so the order must follow the fields of AutoPotionSettings; two swapped
    // switches would still compile. The threshold is taken as given, without the clamp fromJson
    // applies.
    return {changes.hpEnabled.value_or(hpEnabled), changes.runEnabled.value_or(runEnabled),
            changes.atkEnabled.value_or(atkEnabled), changes.critEnabled.value_or(critEnabled),
            changes.hpThresholdPct.value_or(hpThresholdPct)};
}

nlohmann::ordered_json AutoPotionSettings::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["hp"] = hpEnabled;
    json["run"] = runEnabled;
    json["atk"] = atkEnabled;
    json["crit"] = critEnabled;
    json["hpPct"] = hpThresholdPct;
    return json;
}

JsonResult<AutoPotionSettings> AutoPotionSettings::fromJson(const base::json::Json& json) {
    if (!json.is_object()) return JsonTypeError{"auto_potion", "object"};
    JsonFieldReader reader(json);
    const auto pct = reader.integer("hpPct");
    if (reader.error()) return *reader.error();
    // The percentage is clamped before it is narrowed to int, so a huge number ends at 95 instead
    // of wrapping, and 0 becomes 5.
    return AutoPotionSettings{isTrue(json, "hp"), isTrue(json, "run"), isTrue(json, "atk"),
                              isTrue(json, "crit"),
                              static_cast<int>(std::clamp<std::int64_t>(pct.value_or(40), 5, 95))};
}

std::size_t qHash(const AutoPotionSettings& s, std::size_t seed) {
    return qHashMulti(seed, s.hpEnabled, s.runEnabled, s.atkEnabled, s.critEnabled, s.hpThresholdPct);
}

std::optional<QString> decideAutoPotion(const AutoPotionInputs& in) {
    // Without a positive maximum the share of HP has no meaning, and the timed potions are held
    // back as well.
    if (in.maxHp <= 0) return std::nullopt;
    const auto ready = [&](bool enabled, int stock, const QString& id) {
        return enabled && stock > 0 && !in.onCooldown.contains(id);
    };
    const AutoPotionSettings& s = in.settings;
    const QString hpId = QStringLiteral("potion_hp");
    // Multiplying both sides avoids the rounding of a division, and 64 bits keep the products from
    // overflowing. With maxHp 250 and a threshold of 40, 100 HP gives 10000 <= 10000 and drinks,
    // while 101 HP gives 10100 and does not.
    if (ready(s.hpEnabled, in.hpPotions, hpId) &&
        static_cast<qint64>(in.hp) * 100 <= static_cast<qint64>(in.maxHp) * s.hpThresholdPct)
        return hpId;

    struct Timed {
        bool enabled;
        int stock;
        int ticksLeft;
        QString id;
    };
    // Row order is the priority. If all three are due, run is returned; once it is on cooldown,
    // the next call reaches attack speed.
    const std::array<Timed, 3> timed{{
        {s.runEnabled, in.runPotions, in.runPotionTicks, QStringLiteral("potion_run")},
        {s.atkEnabled, in.atkspeedPotions, in.aspdPotionTicks, QStringLiteral("potion_atkspeed")},
        {s.critEnabled, in.critPotions, in.critPotionTicks, QStringLiteral("potion_crit")},
    }};
    // A potion with 0 ticks left passes the same test as one about to run out: at 90 ticks it is
    // due, at 91 it waits.
    for (const Timed& potion : timed)
        if (ready(potion.enabled, potion.stock, potion.id) && potion.ticksLeft <= kRenewTicks)
            return potion.id;
    return std::nullopt;
}

}  // namespace game
