/*
 * Opens the speech library at run time, fills a table of function pointers and hands the table out
 * only when every symbol was found. The first call of instance() does the work, and its outcome,
 * failure included, stands for the rest of the process. The path must therefore be settled before
 * that call.
 */
#include "speech/speech_library.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <mutex>

#include "base/log.h"

namespace speech {
namespace {

// The function type comes from the slot alone; nothing compares it with the real function, so a
// wrong declaration shows only when it is called.
template <typename Fn>
bool resolve(void* handle, const char* name, Fn& slot, QString& missing) {
    slot = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!slot) missing = QString::fromLatin1(name);
    return slot != nullptr;
}

const SpeechLibrary* load(const QString& path) {
    // RTLD_NOW makes unresolved symbols fail here instead of in a later call, and RTLD_LOCAL keeps
    // the library's symbols out of other libraries' lookups. After success the handle must stay
    // open, because the table points into the mapped code.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        base::logLine("speech", "library not loaded: " + QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    // Static, because callers keep the returned address.
    static SpeechLibrary library;
    QString missing;
    // The chain stops at the first missing symbol, so `missing` names just that one and the slots
    // after it stay null. That is why a partly filled table is not returned.
    const bool ok =
        resolve(handle, "SherpaOnnxCreateOfflineRecognizer", library.createOfflineRecognizer, missing) &&
        resolve(handle, "SherpaOnnxDestroyOfflineRecognizer", library.destroyOfflineRecognizer, missing) &&
        resolve(handle, "SherpaOnnxCreateOfflineStream", library.createOfflineStream, missing) &&
        resolve(handle, "SherpaOnnxDestroyOfflineStream", library.destroyOfflineStream, missing) &&
        resolve(handle, "SherpaOnnxAcceptWaveformOffline", library.acceptWaveformOffline, missing) &&
        resolve(handle, "SherpaOnnxDecodeOfflineStream", library.decodeOfflineStream, missing) &&
        resolve(handle, "SherpaOnnxGetOfflineStreamResult", library.getOfflineStreamResult, missing) &&
        resolve(handle, "SherpaOnnxDestroyOfflineRecognizerResult", library.destroyOfflineRecognizerResult,
                missing) &&
        resolve(handle, "SherpaOnnxCreateVoiceActivityDetector", library.createVoiceActivityDetector, missing) &&
        resolve(handle, "SherpaOnnxDestroyVoiceActivityDetector", library.destroyVoiceActivityDetector,
                missing) &&
        resolve(handle, "SherpaOnnxVoiceActivityDetectorAcceptWaveform",
                library.voiceActivityDetectorAcceptWaveform, missing) &&
        resolve(handle, "SherpaOnnxVoiceActivityDetectorDetected", library.voiceActivityDetectorDetected,
                missing) &&
        resolve(handle, "SherpaOnnxVoiceActivityDetectorReset", library.voiceActivityDetectorReset, missing) &&
        resolve(handle, "SherpaOnnxCreateOfflineTts", library.createOfflineTts, missing) &&
        resolve(handle, "SherpaOnnxDestroyOfflineTts", library.destroyOfflineTts, missing) &&
        resolve(handle, "SherpaOnnxOfflineTtsGenerateWithConfig", library.offlineTtsGenerateWithConfig,
                missing) &&
        resolve(handle, "SherpaOnnxDestroyOfflineTtsGeneratedAudio", library.destroyOfflineTtsGeneratedAudio,
                missing) &&
        resolve(handle, "SherpaOnnxReadWaveFromBinaryData", library.readWaveFromBinaryData, missing) &&
        resolve(handle, "SherpaOnnxFreeWave", library.freeWave, missing) &&
        resolve(handle, "SherpaOnnxGetVersionStr", library.versionString, missing);
    if (!ok) {
        base::logLine("speech", "library lacks " + missing);
        return nullptr;
    }
    base::logLine("speech", "library " + QString::fromLatin1(library.versionString()) + " loaded");
    return &library;
}

}  // namespace

QString SpeechLibrary::defaultPath() {
    const QString fromEnvironment = qEnvironmentVariable("VIRNAK_SPEECH_LIBRARY");
    // A variable that is set but empty counts as unset.
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    // Needs the QCoreApplication to exist. A program in /opt/app looks in
    // /opt/app/data/speech/lib.
    return QCoreApplication::applicationDirPath() + "/data/speech/lib/libsherpa-onnx-c-api.so";
}

const SpeechLibrary* SpeechLibrary::instance() {
    static std::once_flag once;
    static const SpeechLibrary* library = nullptr;
    // Threads arriving during the load wait for it. A failed load returns normally, so it counts
    // as done and is not tried again.
    std::call_once(once, [] { library = load(defaultPath()); });
    return library;
}

}  // namespace speech
