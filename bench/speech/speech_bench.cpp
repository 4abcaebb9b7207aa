// Speech costs on the real library with the stand-in models.
// - BM_VoiceActivityOn10Seconds: feeding 10 s of audio to the voice-activity detector in 32 ms chunks;
//   real_time_fraction is the time spent over the 10 s of audio.
// - BM_UiThreadWhileModelsLoadAndSpeak: the recognizer and the synthesizer are created, a sentence is
//   synthesized and recognised, while a 1 ms timer runs on the UI thread; max_stall_ms is the longest gap
//   between two of its ticks (the UI thread must never wait for the speech work).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <numbers>

#include "audio/engine.h"
#include "audio/offline_renderer.h"
#include "base/qt_scheduler.h"
#include "services/voice/sherpa_stt.h"
#include "services/voice/sherpa_vad.h"
#include "services/voice/tovan/tovan_settings.h"
#include "services/voice/tovan/tovan_tts.h"
#include "storage/in_memory_key_value_store.h"
#include "support/bench_support.h"

namespace {

// Blocks until the task ends while a nested event loop keeps turning, so timers on this thread
// still fire during the wait; the stall measurement below depends on that.
template <typename T>
T run(QCoro::Task<T> task) {
    // The optional lets T go without a default constructor. The coroutine lambda below captures by
    // reference, and its temporary closure lives until waitFor returns.
    std::optional<T> result;
    QCoro::waitFor([&]() -> QCoro::Task<> { result.emplace(co_await std::move(task)); }());
    return std::move(*result);
}

// A file that cannot be opened gives empty bytes and no error, so its pin would carry size 0.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pin is worked out from the bytes themselves, so it fits whichever model files the build
// points at.
voice::ModelFilePin pinOf(const QByteArray& bytes) {
    return {bytes.size(), QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())};
}

// Copies a model file into the folder and returns its pin.
voice::ModelFilePin place(const QString& from, const QString& to) {
    // The pin describes the source bytes, not the copy read back, so a failed or short write
    // leaves a file that does not match its pin.
    const QByteArray bytes = bytesOf(from);
    QFile out(to);
    if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    return pinOf(bytes);
}

// Makes 16-bit mono samples at 16 kHz: 10 s gives 160,000 samples, or 320,000 bytes.
QByteArray speechLikePcm(double seconds) {
    QByteArray pcm;
    const auto n = static_cast<std::size_t>(seconds * 16000);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / 16000;
        // Each second has 0.6 s of tone and 0.4 s of silence, so the detector meets both.
        const double envelope = std::fmod(t, 1.0) < 0.6 ? 0.3 : 0.0;
        // The 3 Hz swell runs from 0.5 to 1.5; dividing by 1.5 keeps the peak at 0.3 * 32767,
        // about 9830, well inside qint16.
        const auto sample = static_cast<qint16>(envelope * 32767 * std::sin(2 * std::numbers::pi * 180 * t) *
                                                (1 + 0.5 * std::sin(2 * std::numbers::pi * 3 * t)) / 1.5);
        pcm.append(reinterpret_cast<const char*>(&sample), 2);
    }
    return pcm;
}

// The detector is created once, outside the loop, so loading the model is not part of the figure.
void BM_VoiceActivityOn10Seconds(benchmark::State& state) {
    QTemporaryDir folder;
    QNetworkAccessManager network;
    const auto pin = place(VIRNAK_SPEECH_VAD_MODEL, folder.filePath("silero_vad.onnx"));
    voice::SherpaVad vad({QUrl("http://127.0.0.1:1"), folder.path(), pin});
    if (!run(vad.ensureReady())) {
        state.SkipWithError("voice-activity detector not created");
        return;
    }
    const QByteArray pcm = speechLikePcm(10.0);
    QElapsedTimer timer;
    qint64 spentNs = 0;
    for (auto _ : state) {
        // Clears what the previous pass left in the detector, before the timer starts, so the
        // fraction leaves this call out.
        vad.reset();
        timer.start();
        // 1024 bytes are 512 samples, which is 32 ms. The 320,000 bytes make 313 calls, the last
        // with the 512 bytes that remain, since mid stops at the end.
        for (qsizetype at = 0; at < pcm.size(); at += 1024) benchmark::DoNotOptimize(vad.feedPcm16(pcm.mid(at, 1024)));
        spentNs += timer.nsecsElapsed();
    }
    // Nanoseconds per pass over 10 s in nanoseconds: 50 ms a pass gives 5e7 / 1e10 = 0.005.
    state.counters["real_time_fraction"] = static_cast<double>(spentNs) / state.iterations() / 10e9;
}

// Everything is built anew in each iteration, so each one includes loading the models; the worst
// gap of all iterations is reported.
void BM_UiThreadWhileModelsLoadAndSpeak(benchmark::State& state) {
    const QString standin = QStringLiteral(VIRNAK_SPEECH_STANDIN_DIR);
    double worstMs = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        QNetworkAccessManager network;
        voice::SherpaStt stt({QUrl("http://127.0.0.1:1"), folder.path(),
                                       place(standin + "/sense-voice/tokens.txt", folder.filePath("sense-voice-tokens.txt")),
                                       place(standin + "/sense-voice/model.int8.onnx", folder.filePath("sense-voice.int8.onnx"))});
        voice::TovanModelFiles files{standin + "/tovan", {}};
        for (const QString& name : voice::TovanModelFiles::requiredNames())
            files.sha256ByName.insert(name, pinOf(bytesOf(files.dir + "/" + name)).sha256);
        // These are declared before tts and so are destroyed after it.
        base::QtScheduler scheduler;
        base::SystemClock clock;
        audio::Engine engine(audio::OfflineOutput::factory(16000));
        storage::InMemoryKeyValueStore store;
        voice::TovanSettings settings(store, false);
        voice::TovanTts tts(std::make_unique<voice::TovanTtsWorker>(scheduler),
                            std::make_unique<voice::TovanPcmPlayer>(engine, settings, scheduler, clock));

        QElapsedTimer sinceTick;
        double longestMs = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        // The gap is taken from the previous tick, so anything that holds this thread up shows as
        // one long gap at the next tick.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestMs = std::max(longestMs, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        // Started before the ticker, so the first gap counts from here.
        sinceTick.start();
        ticker.start(1);

        // The ticker fires while run turns the event loop. The synthesizer is loaded only if the
        // recognizer is ready.
        const bool ready = run(stt.ensureReady()) && run(tts.load(files));
        const std::optional<voice::TovanPcm> pcm = run(tts.worker().generate("en", 3, "hello hunter"));
        const voice::SttResult heard = pcm ? run(stt.transcribe(pcm->samples, pcm->sampleRate)) : voice::SttResult{};
        ticker.stop();
        // Checked after the ticker stops. The sentence must come back word for word, so a run
        // whose speech work failed reports no stall figure.
        if (!ready || heard.text != QStringLiteral("hello hunter")) {
            state.SkipWithError("speech round trip failed");
            return;
        }
        worstMs = std::max(worstMs, longestMs);
    }
    state.counters["max_stall_ms"] = worstMs;
}

BENCHMARK(BM_VoiceActivityOn10Seconds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiThreadWhileModelsLoadAndSpeak)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Set before the application and any speech object exist; a value already in the environment
    // wins over the build's path.
    if (!qEnvironmentVariableIsSet("VIRNAK_SPEECH_LIBRARY")) qputenv("VIRNAK_SPEECH_LIBRARY", VIRNAK_SPEECH_LIBRARY_PATH);
    QCoreApplication app(argc, argv);
    return bench_support::runBenchmarks(argc, argv);
}
