/*
 * Turns each reported voice state into two audio switches, both on for the listening state and
 * both off for any other.
 */
#include "shell/listening_mute.h"

namespace app {

base::Subscription muteWhileListening(base::ValueNotifier<companion::ElumaVoiceState>& voiceState,
                                      game_audio::AudioService& audio) {
    return voiceState.listen([&audio](const companion::ElumaVoiceState& state) {
        const bool listening = state == companion::ElumaVoiceState::listening;
        audio.setSuppressed(listening);
        audio.setMicMute(listening);
    });
}

}  // namespace app
