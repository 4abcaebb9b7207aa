#pragma once

#include <QString>

#include "speech/sherpa_c_api.h"

namespace speech {

/// The speech library's functions, resolved from its shared library at run time. One instance per
/// process, loaded on first use from any thread; every member is set once loading succeeded.
/// Some calls throw C++ exceptions through the C interface (a truncated model, for instance): callers
/// guard them. The library ends the process on some well-formed files of the wrong kind, so only files
/// whose digests were checked are ever handed to it.
struct SpeechLibrary {
    const SherpaOnnxOfflineRecognizer* (*createOfflineRecognizer)(const SherpaOnnxOfflineRecognizerConfig*);
    void (*destroyOfflineRecognizer)(const SherpaOnnxOfflineRecognizer*);
    const SherpaOnnxOfflineStream* (*createOfflineStream)(const SherpaOnnxOfflineRecognizer*);
    void (*destroyOfflineStream)(const SherpaOnnxOfflineStream*);
    void (*acceptWaveformOffline)(const SherpaOnnxOfflineStream*, int32_t sampleRate, const float* samples,
                                  int32_t n);
    void (*decodeOfflineStream)(const SherpaOnnxOfflineRecognizer*, const SherpaOnnxOfflineStream*);
    const SherpaOnnxOfflineRecognizerResult* (*getOfflineStreamResult)(const SherpaOnnxOfflineStream*);
    void (*destroyOfflineRecognizerResult)(const SherpaOnnxOfflineRecognizerResult*);

    const SherpaOnnxVoiceActivityDetector* (*createVoiceActivityDetector)(const SherpaOnnxVadModelConfig*,
                                                                          float bufferSeconds);
    void (*destroyVoiceActivityDetector)(const SherpaOnnxVoiceActivityDetector*);
    void (*voiceActivityDetectorAcceptWaveform)(const SherpaOnnxVoiceActivityDetector*, const float* samples,
                                                int32_t n);
    int32_t (*voiceActivityDetectorDetected)(const SherpaOnnxVoiceActivityDetector*);
    void (*voiceActivityDetectorReset)(const SherpaOnnxVoiceActivityDetector*);

    const SherpaOnnxOfflineTts* (*createOfflineTts)(const SherpaOnnxOfflineTtsConfig*);
    void (*destroyOfflineTts)(const SherpaOnnxOfflineTts*);
    const SherpaOnnxGeneratedAudio* (*offlineTtsGenerateWithConfig)(
        const SherpaOnnxOfflineTts*, const char* text, const SherpaOnnxGenerationConfig*,
        int32_t (*callback)(const float*, int32_t, float, void*), void* arg);
    void (*destroyOfflineTtsGeneratedAudio)(const SherpaOnnxGeneratedAudio*);

    const SherpaOnnxWave* (*readWaveFromBinaryData)(const char* data, int32_t n);
    void (*freeWave)(const SherpaOnnxWave*);

    const char* (*versionString)();

    /// The process's library, loaded on the first call; nullptr when it cannot be loaded (the reason
    /// is logged once). Looked for at $VIRNAK_SPEECH_LIBRARY, else at data/speech/lib beside the program.
    static const SpeechLibrary* instance();
    /// Where instance() loads the library from.
    static QString defaultPath();
};

}  // namespace speech
