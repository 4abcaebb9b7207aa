#pragma once

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

#include "audio/engine.h"
#include "base/clock.h"
#include "base/subscription.h"
#include "base/value_notifier.h"
#include "features/game/hud/companion_game_bridge.h"
#include "services/ai_chat/ai_chat_service.h"
#include "services/audio/audio_service.h"
#include "services/narration/narration_bubble.h"
#include "services/narration/narration_controller.h"
#include "services/voice/deepseek_chat.h"
#include "services/voice/deepseek_config.h"
#include "services/voice/eluma_voice_controller.h"
#include "services/voice/speech_model_pins.h"
#include "services/voice/speech_services.h"
#include "services/voice/speech_services_companion.h"
#include "shell/background_start.h"
#include "storage/key_value_store.h"

namespace app {

/// The companion's process-wide services, created once by start-up: the speech services, the
/// chat-completion client and its settings, the voice controller, narration and the AI guide.
class CompanionServices {
public:
    struct Dependencies {
        audio::Engine& audioEngine;
        game_audio::AudioService& audio;
        storage::KeyValueStore& preferences;
        base::Scheduler& scheduler;
        const base::Clock& clock;
        QUrl webBaseUrl;
        QString appSupportDir;
        QString assetDir;
        voice::SpeechModelPins pins;
        bool staging = false;
        /// The chat-completion endpoint must be https unless the deployment turns transport security off.
        bool requireHttps = true;
        QString deviceLang;
    };

    explicit CompanionServices(Dependencies dependencies);

    /// The companion's part of the background start, in order: the speech settings, the game knowledge,
    /// the narration rules and the speech models.
    std::vector<BackgroundStep> backgroundSteps();

    voice::SpeechServices& speech() { return speech_; }
    companion::ElumaVoiceController& voice() { return voice_; }
    companion::NarrationController& narration() { return narration_; }
    companion::NarrationBubble& bubble() { return bubble_; }

    /// The running game as narration reads it (one source per game), or none while no game runs.
    companion::NarrationGame* narrationGame();

private:

    Dependencies d_;
    QNetworkAccessManager network_;
    voice::SpeechServices speech_;
    voice::SpeechServicesCompanion companionSpeech_;
    companion::DeepseekConfig chatConfig_;
    companion::ChatCompletionClient chat_;
    companion::ElumaVoiceController voice_;
    companion::NarrationBubble bubble_;
    companion::NarrationController narration_;
    companion::AiChatService aiChat_;
    std::optional<hud::GameNarrationSource> narrationSource_;
    game::IsoHuntGame* narrationSourceGame_ = nullptr;
};

}  // namespace app
