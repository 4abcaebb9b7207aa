#pragma once

#include <QString>
#include <QUrl>
#include <memory>

#include "audio/engine.h"
#include "base/clock.h"
#include "services/voice/eluma_model_bootstrap.h"
#include "services/voice/sdl_microphone_capture.h"
#include "services/voice/sherpa_stt.h"
#include "services/voice/sherpa_vad.h"
#include "services/voice/speech_model_pins.h"
#include "services/voice/tovan/tovan_model_manager.h"
#include "services/voice/tovan/tovan_settings.h"
#include "services/voice/tovan/tovan_tts.h"
#include "services/voice/voice_recorder.h"
#include "storage/key_value_store.h"

class QNetworkAccessManager;

namespace voice {

/// The companion's speech services, one of each for the process, built once by the composition root
/// from the deployment (web host, model pins) and the application's shared services.
class SpeechServices {
public:
    struct Dependencies {
        QNetworkAccessManager& network;
        audio::Engine& audioEngine;
        storage::KeyValueStore& preferences;
        base::Scheduler& scheduler;
        const base::Clock& clock;
        QUrl webBaseUrl;
        QString appSupportDir;
        SpeechModelPins pins;
        bool staging = false;
    };

    explicit SpeechServices(Dependencies dependencies);

    SherpaVad& vad() { return vad_; }
    SherpaStt& stt() { return stt_; }
    TovanSettings& settings() { return settings_; }
    TovanModelManager& models() { return models_; }
    TovanTts& tts() { return tts_; }
    ElumaModelBootstrap& bootstrap() { return bootstrap_; }
    /// The recorder of one voice controller, on the process's microphone and detector.
    std::unique_ptr<VoiceRecorder> makeRecorder() { return std::make_unique<VoiceRecorder>(microphone_, vad_); }

private:
    SdlMicrophoneCapture microphone_;
    SherpaVad vad_;
    SherpaStt stt_;
    TovanSettings settings_;
    TovanModelManager models_;
    TovanTts tts_;
    ElumaModelBootstrap bootstrap_;
};

}  // namespace voice
