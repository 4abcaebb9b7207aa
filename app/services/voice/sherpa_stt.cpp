/*
 * Turns a clip of speech into Korean or English text with a model that is fetched, checked and
 * loaded first. ensureReady leads through ensureDownloaded and runDownload to the creation of
 * recognizer_, and until that pointer is set both transcribe calls give an empty result. Blocking
 * library work runs on the worker pool, while members change only in the coroutines around it. The
 * object may be destroyed during an await, so the loading steps test a lifetime guard before they
 * touch members again.
 */
#include "services/voice/sherpa_stt.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <cstring>

#include "base/worker_pool.h"
#include "services/diagnostics_log.h"
#include "services/voice/model_file_download.h"
#include "services/voice/speech_model_check.h"
#include "speech/speech_library.h"

namespace voice {

const SherpaOnnxOfflineRecognizer* createSenseVoiceRecognizer(const QString& modelPath, const QString& tokensPath) {
    const speech::SpeechLibrary* library = speech::SpeechLibrary::instance();
    if (library == nullptr) return nullptr;
    // The config stores bare pointers into these byte arrays, so both must live until the create
    // call has returned.
    const QByteArray model = QFile::encodeName(modelPath);
    const QByteArray tokens = QFile::encodeName(tokensPath);
    SherpaOnnxOfflineRecognizerConfig config;
    // The C struct has fields for other model families too; zeroing leaves those that are not set
    // below null or 0 instead of undefined.
    std::memset(&config, 0, sizeof config);
    config.feat_config.sample_rate = 16000;
    config.feat_config.feature_dim = 80;
    config.model_config.sense_voice.model = model.constData();
    config.model_config.sense_voice.language = "ko";
    config.model_config.sense_voice.use_itn = 1;
    config.model_config.tokens = tokens.constData();
    config.model_config.num_threads = 1;
    config.model_config.provider = "cpu";
    config.model_config.debug = 0;
    config.model_config.model_type = "sense_voice";
    config.model_config.modeling_unit = "";
    config.model_config.bpe_vocab = "";
    config.decoding_method = "greedy_search";
    config.max_active_paths = 4;
    config.hotwords_file = "";
    config.hotwords_score = 1.5f;
    config.rule_fsts = "";
    config.rule_fars = "";
    config.blank_penalty = 0.0f;
    // An exception becomes nullptr, so callers have a single failure value to test.
    try {
        return library->createOfflineRecognizer(&config);
    } catch (...) {
        return nullptr;
    }
}

namespace {

// Gives the clip a stream of its own: create, feed all samples, decode, read the result. The
// recognizer is only borrowed and serves later clips as well.
SttResult recognizeNow(const SherpaOnnxOfflineRecognizer* recognizer, const std::vector<float>& samples,
                       int sampleRate) {
    const speech::SpeechLibrary* library = speech::SpeechLibrary::instance();
    if (library == nullptr || samples.empty()) return {};
    const SherpaOnnxOfflineStream* stream = nullptr;
    SttResult result;
    try {
        stream = library->createOfflineStream(recognizer);
        if (stream != nullptr) {
            library->acceptWaveformOffline(stream, sampleRate, samples.data(), static_cast<int32_t>(samples.size()));
            library->decodeOfflineStream(recognizer, stream);
            if (const SherpaOnnxOfflineRecognizerResult* r = library->getOfflineStreamResult(stream)) {
                // fromUtf8 copies the C strings, so the library's result can be destroyed right
                // after; a null text or lang counts as empty.
                result = sttResultOf(QString::fromUtf8(r->text ? r->text : ""),
                                     QString::fromUtf8(r->lang ? r->lang : ""));
                library->destroyOfflineRecognizerResult(r);
            }
        }
    } catch (...) {
        result = {};
    }
    // Placed after the try block so that the stream is also released when feeding or decoding
    // throws.
    if (stream != nullptr) library->destroyOfflineStream(stream);
    return result;
}

// Copies the samples out of the library's wave and frees it before recognition starts. The rate
// comes from the clip itself, and a wave without samples ends as an empty result in recognizeNow.
SttResult recognizeWavNow(const SherpaOnnxOfflineRecognizer* recognizer, const QByteArray& wav) {
    const speech::SpeechLibrary* library = speech::SpeechLibrary::instance();
    if (library == nullptr || wav.isEmpty()) return {};
    std::vector<float> samples;
    int sampleRate = 0;
    try {
        const SherpaOnnxWave* wave = library->readWaveFromBinaryData(wav.constData(), static_cast<int32_t>(wav.size()));
        if (wave == nullptr) return {};
        if (wave->samples != nullptr && wave->num_samples > 0)
            samples.assign(wave->samples, wave->samples + wave->num_samples);
        sampleRate = wave->sample_rate;
        library->freeWave(wave);
    } catch (...) {
        return {};
    }
    return recognizeNow(recognizer, samples, sampleRate);
}

}  // namespace

bool isKoOrEn(const QString& tag) {
    const QString lower = tag.toLower();
    return lower.isEmpty() || lower.contains(QLatin1String("ko")) || lower.contains(QLatin1String("en"));
}

QString langCode(const QString& tag) {
    const QString lower = tag.toLower();
    if (lower.contains(QLatin1String("ko"))) return QStringLiteral("ko");
    if (lower.contains(QLatin1String("en"))) return QStringLiteral("en");
    return {};
}

// For example, " hello " with the tag "EN" gives lang "en" and text "hello", while the tag "ja"
// gives an empty result. An empty tag keeps the text and leaves lang empty.
SttResult sttResultOf(const QString& text, const QString& tag) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !isKoOrEn(tag)) return {};
    return {langCode(tag), trimmed};
}

SherpaStt::SherpaStt(Config config)
    : config_(std::move(config)) {}

SherpaStt::~SherpaStt() {
    if (recognizer_ != nullptr)
        if (const auto* library = speech::SpeechLibrary::instance()) library->destroyOfflineRecognizer(recognizer_);
}

QString SherpaStt::tokensPath() const { return QDir(config_.modelFolder).filePath("sense-voice-tokens.txt"); }

QString SherpaStt::modelPath() const { return QDir(config_.modelFolder).filePath("sense-voice.int8.onnx"); }

QCoro::Task<bool> SherpaStt::ensureReady() {
    if (recognizer_ != nullptr) co_return true;
    if (failed_ || initializing_) co_return false;
    // Taken before the first await, while the object surely exists; afterwards it tells whether
    // members may still be used.
    const base::LifetimeGuard guard = lifetime_.guard();
    initializing_ = true;
    const bool downloaded = co_await ensureDownloaded();
    if (!guard) co_return false;
    if (!downloaded) {
        // Only initializing_ is cleared, so a later call tries the download again; a failed
        // creation below sets failed_ and ends all further attempts.
        initializing_ = false;
        co_return false;
    }
    if (recognizer_ != nullptr) {
        initializing_ = false;
        co_return true;
    }
    // The worker gets copies of the paths and uses no member, so it can finish even when this
    // object is gone.
    QFuture<const SherpaOnnxOfflineRecognizer*> future =
        QtConcurrent::run(&base::workerPool(), &createSenseVoiceRecognizer, modelPath(), tokensPath());
    const SherpaOnnxOfflineRecognizer* recognizer = co_await future;
    // Nobody else owns the new recognizer at this point, so it would leak if it were not destroyed
    // here.
    if (!guard) {  // its owner went away meanwhile
        if (recognizer != nullptr) speech::SpeechLibrary::instance()->destroyOfflineRecognizer(recognizer);
        co_return false;
    }
    initializing_ = false;
    if (recognizer == nullptr) {
        failed_ = true;
        core::diagLog("SherpaStt: recognizer creation failed");
        co_return false;
    }
    recognizer_ = recognizer;
    progress_.setValue(1.0);
    co_return true;
}

QCoro::Task<bool> SherpaStt::ensureDownloaded() {
    if (recognizer_ != nullptr) co_return true;
    std::shared_ptr<base::SharedResult<bool>> result = downloadInFlight_;
    if (!result) {
        result = std::make_shared<base::SharedResult<bool>>();
        // Stored before runDownload starts, because a run that finishes at once resets
        // downloadInFlight_; the local pointer still holds the finished result for the await
        // below.
        downloadInFlight_ = result;
        runDownload(result);  // may finish before it returns
    }
    const bool ok = co_await *result;
    co_return ok;
}

QCoro::Task<> SherpaStt::runDownload(std::shared_ptr<base::SharedResult<bool>> result) {
    const base::LifetimeGuard guard = lifetime_.guard();
    QDir().mkpath(config_.modelFolder);
    // The tokens request has no progress function, so progress_ follows the model file alone.
    ModelFileRequest tokens{webUrl(config_.webBaseUrl, {"models", "sense-voice", "tokens.txt"}), tokensPath(),
                            config_.tokensPin, true, {}, 30'000};
    ModelFileResult outcome = co_await ensureModelFile(tokens);
    if (guard && outcome.ok) {
        ModelFileRequest model{webUrl(config_.webBaseUrl, {"models", "sense-voice", "model.int8.onnx"}),
                               modelPath(), config_.modelPin, true,
                               [this, guard](double value) {
                                   // A report may arrive after the object is gone, hence the
                                   // copied guard; the clamp keeps the published value within 0
                                   // and 1.
                                   if (guard) progress_.setValue(std::clamp(value, 0.0, 1.0));
                               },
                               30'000};
        outcome = co_await ensureModelFile(model);
    }
    if (guard && outcome.ok) {
        // Checked outside this process before the library ever loads them here.
        const QStringList files{modelPath(), tokensPath()};
        // The digests must stand in the same order as the files, model first; their order is also
        // part of the name under which the verdict is remembered.
        const QStringList digests{config_.modelPin.sha256, config_.tokensPin.sha256};
        const SpeechModelCheck check =
            co_await checkSpeechModel(SpeechModelKind::recognizer, files, digests, config_.modelFolder);
        if (!check.ok) outcome = {false, check.error};
    }
    if (guard) {
        lastError_ = outcome.error;
        if (outcome.ok)
            progress_.setValue(1.0);
        else
            core::diagLog("SherpaStt: model download failed: " + outcome.error);
        // Forgets the finished run, so that a call after a failure starts a new download instead
        // of joining this one.
        downloadInFlight_.reset();
    }
    // Stands outside the guard test: waiting callers must be released with false even when the
    // object went away.
    result->complete(guard && outcome.ok);
}

QCoro::Task<SttResult> SherpaStt::transcribeWav(QByteArray wav) {
    // Does not load the model by itself; ensureReady must have succeeded before.
    if (recognizer_ == nullptr) co_return SttResult{};
    QFuture<SttResult> future = QtConcurrent::run(&base::workerPool(), &recognizeWavNow, recognizer_, wav);
    SttResult result = co_await future;
    co_return result;
}

QCoro::Task<SttResult> SherpaStt::transcribe(std::vector<float> samples, int sampleRate) {
    if (recognizer_ == nullptr) co_return SttResult{};
    QFuture<SttResult> future = QtConcurrent::run(&base::workerPool(), &recognizeNow, recognizer_, std::move(samples), sampleRate);
    SttResult result = co_await future;
    co_return result;
}

}  // namespace voice
