#pragma once

#include <QPointF>
#include <QString>
#include <optional>

#include "base/json.h"
#include "game_data/ai_memory.h"
#include "game_data/auto_combat_mode.h"
#include "game_data/auto_combat_session.h"
#include "game_data/auto_potion.h"
#include "game_data/control_pad_placement.h"
#include "game_data/party_hud_mode.h"
#include "nakama/failure.h"

namespace state::settings_values {

// How each stored setting's value (a JSON object) reads. A result without a value means "none";
// a failure means the value was unreadable (the repository logs it where the setting asks for it).
template <typename T>
using Read = nakama::Result<std::optional<T>>;

/// True only when "done" is exactly true.
Read<bool> autoSetupHintDone(const base::json::Json& value);
Read<game::AutoPotionSettings> autoPotion(const base::json::Json& value);
/// The text in "slots"; none when absent.
Read<QString> quickSlots(const base::json::Json& value);
/// The boolean in `key` ("enabled", "visible"); none when absent.
Read<bool> flag(const base::json::Json& value, std::string_view key);
/// "strength" when it is a JSON integer (2.0 is not), clamped to 0..3; otherwise none.
Read<int> lookAheadStrength(const base::json::Json& value);
/// The density of that name; none for an absent or unknown name.
Read<hud::PartyHudDensity> partyHudDensity(const base::json::Json& value);
Read<game::AiMemory> aiMemory(const base::json::Json& value);
Read<game::AutoCombatSession> autoCombatSession(const base::json::Json& value);
/// The placement of that name; none when absent; an unknown name fails.
Read<hud::ControlPadPlacement> placement(const base::json::Json& value);
/// The older "auto_combat" object: "off" or "magnetic"; none when absent; any other name fails.
Read<hud::AutoCombatMode> autoCombatMode(const base::json::Json& value);
/// The older "hunt_move_range" object: "meters" when a JSON integer, clamped to 1..10; else none.
Read<int> huntMoveRange(const base::json::Json& value);
/// The older "hunt_here" object: ("x", "y") when both are numbers; otherwise none.
Read<QPointF> huntHere(const base::json::Json& value);

/// Clamps a look-ahead strength for writing.
int clampLookAheadStrength(int strength);

}  // namespace state::settings_values
