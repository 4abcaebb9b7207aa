#pragma once

#include "base/subscription.h"
#include "base/value_notifier.h"
#include "services/audio/audio_service.h"
#include "services/voice/eluma_voice_controller.h"

namespace app {

/// While the companion listens, the music fades out and all game audio is muted; both come back when she
/// stops. Holds for as long as the returned subscription lives.
[[nodiscard]] base::Subscription muteWhileListening(base::ValueNotifier<companion::ElumaVoiceState>& voiceState,
                                                    game_audio::AudioService& audio);

}  // namespace app
