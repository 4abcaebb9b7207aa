/*
 * Adapts the running game to the interfaces of the microphone, the AI chat and the narration. Some
 * data is copied at the moment of the call, while actions are passed as callbacks that reach the
 * game later. watchMicGame tells its caller when the copied placement values are out of date, so
 * that it can build a new MicGame.
 */
#include "features/game/hud/companion_game_bridge.h"

#include <QPointer>

#include "world/iso_hunt_game.h"

namespace hud {

MicGame micGameOf(game::IsoHuntGame& game) {
    const ControlPadPlacement pad = game.controlPadPlacement.value();
    MicGame mic;
    mic.characterId = game.characterId();
    // This callback and the two below hold the game by reference, so the MicGame must not be used
    // after the game is gone.
    mic.contextLine = [&game]() -> std::optional<QString> { return game.buildVoiceContextLine(); };
    mic.executor = [&game](const std::vector<game::VoiceIntent>& intents) {
        const game::VoiceCommandResult result = game.executeVoiceCommand(intents);
        return companion::VoiceCommandResult{result.errors, result.ok, result.say};
    };
    mic.callNameSetter = [&game](const std::optional<QString>& name) { game.setPlayerCallName(name); };
    // The two placement flags are copies and do not follow the game.
    mic.potionBarVisible = game.potionBarVisible.value();
    mic.padOnLeft = pad == ControlPadPlacement::leftCenter || pad == ControlPadPlacement::leftBottom;
    return mic;
}

base::Subscription watchMicGame(base::ValueNotifier<game::IsoHuntGame*>& running, std::function<void()> changed) {
    // Holds one subscription to the notifier of the running game, and a list that is replaced
    // whenever that game changes.
    struct Watch {
        base::Subscription game;
        std::vector<base::Subscription> placement;
    };
    auto watch = std::make_shared<Watch>();
    const auto follow = [watch, changed](game::IsoHuntGame* game) {
        // Comes before the null check, so when no game runs, no placement listener is left from
        // the last one.
        watch->placement.clear();
        if (!game) return;
        watch->placement.push_back(game->controlPadPlacement.listen([changed](ControlPadPlacement) { changed(); }));
        watch->placement.push_back(game->potionBarVisible.listen([changed](bool) { changed(); }));
    };
    follow(running.value());
    // Follows the new game before calling changed(), so its placement is already being watched
    // when the caller reacts.
    watch->game = running.listen([follow, changed](game::IsoHuntGame* const& game) {
        follow(game);
        changed();
    });
    // Cancelling drops the listeners, and with them the watch they keep.
    return base::Subscription([watch] {
        watch->placement.clear();
        watch->game.cancel();
    });
}

// Fills a plain snapshot that keeps no reference to the game. The call name, goal and level are
// set only when the game has them; otherwise those fields keep their defaults.
companion::AiChatContext aiChatContextOf(game::IsoHuntGame& game) {
    companion::AiChatContext context;
    const game::AiMemory memory = game.aiMemory.value();
    // Read once, so the set, potion counts and gear list all describe the same inventory state.
    const zone::InventoryState inventory = game.inventory.value();
    context.characterName = game.name();
    if (memory.hasCallName()) context.callName = memory.callName->trimmed();
    if (game.lastProg) context.level = game.lastProg->level;
    context.hp = game.hp.value();
    context.maxHp = game.maxHp.value();
    context.xpPct = game.xpPct.value();
    context.location = game.currentLocationKo();
    context.fullSetId = inventory.fullSetId();
    context.hpPotions = inventory.hpPotions;
    context.runPotions = inventory.runPotions;
    context.atkSpeedPotions = inventory.aspdPotions;
    context.critPotions = inventory.critPotions;
    QList<QPair<QString, int>> gear;
    for (const auto& [id, count] : inventory.stackables) gear.append({id, count});
    context.gearSummary = companion::gearSummaryOf(gear);
    if (memory.hasGoal()) context.goal = memory.goal->trimmed();
    context.goalNote = memory.note;
    context.lastHuntZone = game.lastHuntZoneKo();
    return context;
}

// Passes straight through to the game, which the source holds by reference and which must
// therefore outlive it.
companion::NarrationContext GameNarrationSource::buildNarrationContext() const { return game_.buildNarrationContext(); }

void GameNarrationSource::setPlayerGoal(const QString& goal, const std::optional<QString>& note) {
    game_.setPlayerGoal(goal, note);
}

}  // namespace hud
