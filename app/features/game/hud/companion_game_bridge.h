#pragma once

#include "features/game/hud/global_voice_mic_dock.h"
#include "services/ai_chat/ai_chat_context.h"
#include "services/narration/narration_controller.h"

namespace game {
class IsoHuntGame;
}

namespace hud {

/// The running game as the microphone drives it: its character, voice context line, voice executor and
/// call-name setter, and the HUD placement the dock follows. Reads the game when called.
MicGame micGameOf(game::IsoHuntGame& game);

/// Calls `changed` when the running game changes and, while one runs, when its control-pad placement or
/// potion-bar visibility (the dock's placement) changes.
base::Subscription watchMicGame(base::ValueNotifier<game::IsoHuntGame*>& running, std::function<void()> changed);

/// The AI guide's snapshot of the game's state at this moment.
companion::AiChatContext aiChatContextOf(game::IsoHuntGame& game);

/// The game as narration reads it.
class GameNarrationSource final : public companion::NarrationGame {
public:
    explicit GameNarrationSource(game::IsoHuntGame& game) : game_(game) {}
    companion::NarrationContext buildNarrationContext() const override;
    void setPlayerGoal(const QString& goal, const std::optional<QString>& note) override;

private:
    game::IsoHuntGame& game_;
};

}  // namespace hud
