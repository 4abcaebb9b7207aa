/*
 * Turns the JSON value of each stored setting into a Read<T>, which ends as a value, none or a
 * failure. Most readers look up a member, check its JSON type, then convert, clamp or match a
 * name. Bad input is treated differently by setting: the integer, density and position readers
 * give none, while the text, flag, placement and mode readers fail, so that the caller can tell
 * bad data from missing data. No state is kept between calls, so their order does not matter.
 */
#include "state/control_settings_values.h"

#include <algorithm>

#include "state/game_server_replies.h"

namespace state::settings_values {

namespace {

using base::json::Json;

const Json* present(const Json& object, std::string_view key) { return presentMember(object, key); }

// A parse error becomes a malformed failure carrying its message; a success holds a value, so
// readers built on this never give none.
template <typename T>
Read<T> fromJsonResult(const game::JsonResult<T>& result) {
    if (!result) return nakama::Failure::malformed(result.error().message());
    return std::optional<T>(*result);
}

// A JSON integer member clamped to lo..hi; none for anything else.
std::optional<int> clampedInteger(const Json& value, std::string_view key, int lo, int hi) {
    const Json* member = present(value, key);
    if (member == nullptr || !base::json::isInteger(*member)) return std::nullopt;
    const auto integer = base::json::asInt(*member);
    if (!integer) {  // an unsigned integer beyond the signed range
        return hi;
    }
    // Clamping in 64 bits before the cast keeps large numbers from wrapping: 4294967297 with 1..10
    // gives 10, while narrowing first would give 1.
    return static_cast<int>(std::clamp<std::int64_t>(*integer, lo, hi));
}

}  // namespace

// A missing "done" compares unequal to true, so the result is a stored false and not none.
Read<bool> autoSetupHintDone(const Json& value) { return std::optional<bool>(base::json::readBool(value, "done") == true); }

Read<game::AutoPotionSettings> autoPotion(const Json& value) {
    return fromJsonResult(game::AutoPotionSettings::fromJson(value));
}

Read<QString> quickSlots(const Json& value) {
    const Json* slotText = present(value, "slots");
    if (slotText == nullptr) return std::optional<QString>();
    if (!slotText->is_string()) return wrongType("slots", "a text");
    return std::optional<QString>(QString::fromStdString(slotText->get<std::string>()));
}

Read<bool> flag(const Json& value, std::string_view key) {
    const Json* member = present(value, key);
    if (member == nullptr) return std::optional<bool>();
    if (!member->is_boolean()) return wrongType(key, "a boolean");
    return std::optional<bool>(member->get<bool>());
}

Read<int> lookAheadStrength(const Json& value) { return clampedInteger(value, "strength", 0, 3); }

Read<hud::PartyHudDensity> partyHudDensity(const Json& value) {
    const auto name = base::json::readQString(value, "density");
    if (!name) return std::optional<hud::PartyHudDensity>();
    return hud::partyHudDensityFromName(*name);
}

Read<game::AiMemory> aiMemory(const Json& value) { return fromJsonResult(game::AiMemory::fromJson(value)); }

Read<game::AutoCombatSession> autoCombatSession(const Json& value) {
    return fromJsonResult(game::AutoCombatSession::fromJson(value));
}

Read<hud::ControlPadPlacement> placement(const Json& value) {
    const Json* member = present(value, "placement");
    if (member == nullptr) return std::optional<hud::ControlPadPlacement>();
    if (!member->is_string()) return wrongType("placement", "a text");
    const QString name = QString::fromStdString(member->get<std::string>());
    const auto found = hud::controlPadPlacementFromName(name);
    if (!found) return nakama::Failure::malformed(QStringLiteral("unknown placement \"%1\"").arg(name));
    return found;
}

Read<hud::AutoCombatMode> autoCombatMode(const Json& value) {
    const Json* member = present(value, "mode");
    if (member == nullptr) return std::optional<hud::AutoCombatMode>();
    if (!member->is_string()) return wrongType("mode", "a text");
    const QString name = QString::fromStdString(member->get<std::string>());
    // Matching goes through hud::name, so no spelling is repeated here. A mode left out of this
    // list is rejected as unknown; a new one has to be added to become readable.
    for (const hud::AutoCombatMode mode : {hud::AutoCombatMode::off, hud::AutoCombatMode::magnetic}) {
        if (hud::name(mode) == name) return std::optional<hud::AutoCombatMode>(mode);
    }
    return nakama::Failure::malformed(QStringLiteral("unknown auto-combat mode \"%1\"").arg(name));
}

Read<int> huntMoveRange(const Json& value) { return clampedInteger(value, "meters", 1, 10); }

Read<QPointF> huntHere(const Json& value) {
    const auto x = base::json::readNumber(value, "x");
    const auto y = base::json::readNumber(value, "y");
    // Half a position is dropped: {"x": 3} gives none, not (3, 0).
    if (!x || !y) return std::optional<QPointF>();
    return std::optional<QPointF>(QPointF(*x, *y));
}

// Has the same 0..3 range as lookAheadStrength, so a clamped value reads back unchanged; change
// both together. 7 becomes 3 and -1 becomes 0.
int clampLookAheadStrength(int strength) { return std::clamp(strength, 0, 3); }

}  // namespace state::settings_values
