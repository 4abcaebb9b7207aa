/*
 * Fills the page's hooks with closures that pass game events on to the narration controller. An
 * event first asks `source` for the narrated game and stops when there is none; only `speak` skips
 * that step. The IsoHuntGame handed to a hook is ignored, as the narrated game comes from
 * `source`.
 */
#include "features/game/game_page_narration.h"

#include "services/narration/narration_controller.h"
#include "world/iso_hunt_game.h"

namespace game {

void wireNarration(GamePageCompanionHooks& hooks, companion::NarrationController& narration,
                   std::function<companion::NarrationGame*()> source) {
    // The closures keep this raw pointer, so the controller has to outlive the hooks and the
    // triggers made from them.
    companion::NarrationController* controller = &narration;
    // Runs `raise` on the narrated game of the moment, when there is one.
    auto onGame = [source](auto raise) {
        // `source` is copied into each trigger, and an empty one counts as no game instead of
        // throwing when called.
        return [source, raise] {
            if (companion::NarrationGame* game = source ? source() : nullptr) raise(*game);
        };
    };
    hooks.onGameEnter = [controller, source](const QString& characterId, IsoHuntGame&) {
        if (companion::NarrationGame* game = source ? source() : nullptr) controller->onGameEnter(characterId, *game);
    };
    hooks.onDungeonBlocked = [controller, source](IsoHuntGame&, int requiredLevel) {
        if (companion::NarrationGame* game = source ? source() : nullptr) controller->onDungeonBlocked(*game, requiredLevel);
    };
    hooks.narration = [controller, onGame](IsoHuntGame&) {
        GameNarrationHooks triggers;
        triggers.onLevelUp = onGame([controller](companion::NarrationGame& g) { controller->onLevelUp(g); });
        triggers.onLowHp = onGame([controller](companion::NarrationGame& g) { controller->onLowHp(g); });
        triggers.onLowPotion = onGame([controller](companion::NarrationGame& g) { controller->onLowPotion(g); });
        triggers.onNearbyPlayer = onGame([controller](companion::NarrationGame& g) { controller->onNearbyPlayer(g); });
        // The set id arrives with the event, so the wrapper is built and called on the spot, while
        // the four triggers above are wrapped once.
        triggers.onSetComplete = [controller, onGame](const QString& setId) {
            onGame([controller, setId](companion::NarrationGame& g) { controller->onSetComplete(g, setId); })();
        };
        triggers.speak = [controller](const QString& text) { controller->speakLine(text); };
        return triggers;
    };
}

}  // namespace game
