/*
 * Decides from the saved mode and the server's default whether automatic combat is switched on
 * again, without applying anything itself.
 */
#include "features/game/auto_combat_restore.h"

namespace game {

QString toString(AutoCombatRestoreAction action) {
    return action == AutoCombatRestoreAction::none ? QStringLiteral("AutoCombatRestoreAction.none")
                                                   : QStringLiteral("AutoCombatRestoreAction.applyImmediate");
}

// A saved mode outranks the server: a saved off with `serverDefaultOn` true still gives the empty
// plan.
AutoCombatRestorePlan planAutoCombatRestore(std::optional<hud::AutoCombatMode> savedMode, bool serverDefaultOn) {
    const AutoCombatRestorePlan magnetic{AutoCombatRestoreAction::applyImmediate, hud::AutoCombatMode::magnetic};
    if (!savedMode) return serverDefaultOn ? magnetic : AutoCombatRestorePlan{};
    if (*savedMode == hud::AutoCombatMode::magnetic) return magnetic;
    return {};
}

}  // namespace game
