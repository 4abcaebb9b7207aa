/*
 * Takes a recorder from the shared services and loads the synthesizer only from files the model
 * manager has published; without them loadTts() returns false.
 */
#include "services/voice/speech_services_companion.h"

namespace voice {

SpeechServicesCompanion::SpeechServicesCompanion(SpeechServices& services)
    : services_(services), recorder_(services.makeRecorder()) {}

QCoro::Task<bool> SpeechServicesCompanion::loadTts() {
    const std::optional<TovanModelFiles> files = services_.models().modelFiles();
    if (!files) co_return false;
    co_return co_await services_.tts().load(*files);
}

}  // namespace voice
