/*
 * Builds the speech services in the header's member order, which matters: settings_ exists before
 * the player that takes it, and stt_ and models_ before bootstrap_, which takes both.
 */
#include "services/voice/speech_services.h"

namespace voice {

SpeechServices::SpeechServices(Dependencies d)
    : vad_({d.webBaseUrl, d.appSupportDir, d.pins.vad}),
      stt_({d.webBaseUrl, d.appSupportDir, d.pins.recognizerTokens, d.pins.recognizerModel}),
      settings_(d.preferences, d.staging),
      models_(d.network, d.scheduler, {d.webBaseUrl, d.appSupportDir, d.pins.synthesizerManifest}),
      tts_(std::make_unique<TovanTtsWorker>(d.scheduler),
           std::make_unique<TovanPcmPlayer>(d.audioEngine, settings_, d.scheduler, d.clock)),
      bootstrap_(stt_, models_, d.scheduler) {}

}  // namespace voice
