#pragma once

#include <QString>
#include <optional>

#include "game_data/auto_combat_mode.h"

namespace game {

/// What to do with automatic combat right after the zone session connects.
enum class AutoCombatRestoreAction { none, applyImmediate };

/// "AutoCombatRestoreAction.none" or "AutoCombatRestoreAction.applyImmediate".
QString toString(AutoCombatRestoreAction action);

/// The restore decision: the mode is present only with `applyImmediate`.
struct AutoCombatRestorePlan {
    AutoCombatRestoreAction action = AutoCombatRestoreAction::none;
    std::optional<hud::AutoCombatMode> mode;
    bool operator==(const AutoCombatRestorePlan&) const = default;
};

/// A stored magnetic mode always comes back; without a stored session the server's default decides
/// (on gives magnetic); a stored off stays off.
AutoCombatRestorePlan planAutoCombatRestore(std::optional<hud::AutoCombatMode> savedMode, bool serverDefaultOn);

}  // namespace game
