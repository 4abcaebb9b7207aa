/*
 * Tells whether speech is present in a stream of microphone PCM, using a model that is fetched,
 * checked and loaded first. ensureReady awaits ensureDownloaded, creates the detector on the
 * worker pool and stores it in detector_. From then on feedPcm16 converts a chunk to floats and
 * asks the detector directly on the calling thread. The detector carries state from one chunk to
 * the next until reset clears it, and neither method takes a lock, so both belong on the same
 * thread.
 */
#include "services/voice/sherpa_vad.h"

#include <QCoroFuture>
#include <QDir>
#include <QtConcurrent/QtConcurrentRun>
#include <cstring>

#include "base/worker_pool.h"
#include "services/diagnostics_log.h"
#include "services/voice/model_file_download.h"
#include "services/voice/speech_model_check.h"
#include "speech/speech_library.h"

namespace voice {

const SherpaOnnxVoiceActivityDetector* createSileroDetector(const QString& modelPath) {
    const speech::SpeechLibrary* library = speech::SpeechLibrary::instance();
    if (library == nullptr) return nullptr;
    // The config keeps only a pointer into this array, so it must outlive the create call.
    const QByteArray model = QFile::encodeName(modelPath);
    SherpaOnnxVadModelConfig config;
    std::memset(&config, 0, sizeof config);
    config.silero_vad.model = model.constData();
    config.silero_vad.threshold = 0.5f;
    config.silero_vad.min_silence_duration = 0.25f;
    config.silero_vad.min_speech_duration = 0.2f;
    // Counted in samples, unlike the durations around it, which are seconds: 512 at 16 kHz are 32
    // ms.
    config.silero_vad.window_size = 512;
    config.silero_vad.max_speech_duration = 20.0f;
    config.sample_rate = 16000;
    config.num_threads = 1;
    config.provider = "cpu";
    config.debug = 0;
    try {
        return library->createVoiceActivityDetector(&config, 10.0f);
    } catch (...) {
        return nullptr;
    }
}

// The halved size rounds down, so 5 bytes give 2 samples. Bytes 00 80 form 0x8000, which is -32768
// and becomes -1.0; bytes FF 7F form 32767 and become just under 1.0.
std::vector<float> pcm16ToFloat32(QByteArrayView chunk) {
    std::vector<float> samples(static_cast<std::size_t>(chunk.size() / 2));
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The bytes are read as unsigned, since a sign-extended low byte would overwrite the high
        // one in the OR; the cast to int16 then restores the sign of the sample.
        const auto value = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        samples[i] = static_cast<float>(value) / 32768.0f;
    }
    return samples;
}

SherpaVad::SherpaVad(Config config)
    : config_(std::move(config)) {}

SherpaVad::~SherpaVad() {
    if (detector_ != nullptr)
        if (const auto* library = speech::SpeechLibrary::instance()) library->destroyVoiceActivityDetector(detector_);
}

QString SherpaVad::modelPath() const { return QDir(config_.modelFolder).filePath("silero_vad.onnx"); }

QCoro::Task<bool> SherpaVad::ensureReady() {
    if (detector_ != nullptr) co_return true;
    if (failed_ || initializing_) co_return false;
    const base::LifetimeGuard guard = lifetime_.guard();
    initializing_ = true;
    const bool downloaded = co_await ensureDownloaded();
    if (!guard) co_return false;
    if (!downloaded) {
        // Leaves failed_ unset, so a failed download can be tried again by the next call, unlike a
        // failed creation.
        initializing_ = false;
        co_return false;
    }
    if (detector_ != nullptr) {
        initializing_ = false;
        co_return true;
    }
    QFuture<const SherpaOnnxVoiceActivityDetector*> future = QtConcurrent::run(&base::workerPool(), &createSileroDetector, modelPath());
    const SherpaOnnxVoiceActivityDetector* detector = co_await future;
    // The detector has no owner yet, and no member may be touched any more, so it is destroyed
    // here.
    if (!guard) {  // its owner went away meanwhile
        if (detector != nullptr) speech::SpeechLibrary::instance()->destroyVoiceActivityDetector(detector);
        co_return false;
    }
    initializing_ = false;
    if (detector == nullptr) {
        failed_ = true;
        core::diagLog("SherpaVad: detector creation failed");
        co_return false;
    }
    detector_ = detector;
    co_return true;
}

QCoro::Task<bool> SherpaVad::ensureDownloaded() {
    if (detector_ != nullptr) co_return true;
    std::shared_ptr<base::SharedResult<bool>> result = downloadInFlight_;
    if (!result) {
        result = std::make_shared<base::SharedResult<bool>>();
        // Published before the run starts, so that callers arriving meanwhile share it, and a run
        // that ends at once can reset it again.
        downloadInFlight_ = result;
        runDownload(result);  // may finish before it returns
    }
    const bool ok = co_await *result;
    co_return ok;
}

QCoro::Task<> SherpaVad::runDownload(std::shared_ptr<base::SharedResult<bool>> result) {
    const base::LifetimeGuard guard = lifetime_.guard();
    QDir().mkpath(config_.modelFolder);
    ModelFileRequest request{webUrl(config_.webBaseUrl, {"models", "silero-vad", "silero_vad.onnx"}),
                             modelPath(), config_.pin, false, {}, 30'000};
    ModelFileResult outcome = co_await ensureModelFile(request);
    if (guard && outcome.ok) {
        // Checked outside this process before the library ever loads it here.
        const QStringList files{modelPath()};
        const QStringList digests{config_.pin.sha256};
        const SpeechModelCheck check =
            co_await checkSpeechModel(SpeechModelKind::voiceActivity, files, digests, config_.modelFolder);
        if (!check.ok) outcome = {false, check.error};
    }
    if (guard) {
        if (!outcome.ok) core::diagLog("SherpaVad: model download failed: " + outcome.error);
        // Cleared so that the next call after a failure begins a new run.
        downloadInFlight_.reset();
    }
    // Completed even without a living owner, since callers may still be waiting; they then get
    // false.
    result->complete(guard && outcome.ok);
}

// An empty optional means that no answer was possible, because the detector or library is missing
// or the call threw; false means that the detector heard no speech. A chunk of 2048 bytes becomes
// 1024 samples, which is two detector windows.
std::optional<bool> SherpaVad::feedPcm16(QByteArrayView chunk) {
    const auto* library = speech::SpeechLibrary::instance();
    if (detector_ == nullptr || library == nullptr) return std::nullopt;
    const std::vector<float> samples = pcm16ToFloat32(chunk);
    try {
        library->voiceActivityDetectorAcceptWaveform(detector_, samples.data(), static_cast<int32_t>(samples.size()));
        return library->voiceActivityDetectorDetected(detector_) != 0;
    } catch (...) {
        return std::nullopt;
    }
}

// Clears what the detector has heard but keeps it loaded, so feeding can go on at once with
// unrelated audio.
void SherpaVad::reset() {
    const auto* library = speech::SpeechLibrary::instance();
    if (detector_ == nullptr || library == nullptr) return;
    try {
        library->voiceActivityDetectorReset(detector_);
    } catch (...) {
    }
}

}  // namespace voice
