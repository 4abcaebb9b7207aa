// Speech synthesis through the real library with the stand-in models, recognised back; the worker's
// bounds; the PCM player on the audio engine.
#include <gtest/gtest.h>

#include <QDir>
#include <atomic>
#include <future>

#include "audio/offline_renderer.h"
#include "base/event_loop.h"
#include "base/manual_clock.h"
#include "base/qt_scheduler.h"
#include "services/voice/sentence_splitter.h"
#include "services/voice/sherpa_stt.h"
#include "services/voice/tovan/tovan_model_manager.h"
#include "services/voice/tovan/tovan_settings.h"
#include "services/voice/tovan/tovan_tts.h"
#include "services/voice/voice_recorder.h"
#include "storage/in_memory_key_value_store.h"
#include "support/missing_audio_device.h"
#include "support/speech_test_support.h"

using namespace speech_test;
using voice::TovanPcm;
using voice::TovanTts;
using voice::TovanTtsWorker;

namespace {

voice::TovanModelFiles standinFiles() {
    voice::TovanModelFiles files{standinSynthesizerDir(), {}};
    for (const QString& name : voice::TovanModelFiles::requiredNames())
        files.sha256ByName.insert(name, sha256Hex(fileBytes(QDir(standinSynthesizerDir()).filePath(name))));
    return files;
}

// Everything the front needs, on an engine that renders nowhere (or on the given output).
struct SpeechRig {
    explicit SpeechRig(audio::OutputFactory outputs = audio::OfflineOutput::factory(16000))
        : engine(std::move(outputs)), settings(store, false),
          tts(std::make_unique<TovanTtsWorker>(scheduler),
              std::make_unique<voice::TovanPcmPlayer>(engine, settings, scheduler, clock)) {}

    base::QtScheduler scheduler;
    base::SystemClock clock;
    audio::Engine engine;
    storage::InMemoryKeyValueStore store;
    voice::TovanSettings settings;
    // Built from the members above, so it must stay below them: they are constructed first and
    // destroyed after it.
    TovanTts tts;
};

class RecognitionRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.peer.serve("/models/sense-voice/tokens.txt", fileBytes(standinRecognizerDir() + "/tokens.txt"));
        host.peer.serve("/models/sense-voice/model.int8.onnx", fileBytes(standinRecognizerDir() + "/model.int8.onnx"));
        // Serves the default version, the same one standinManifestPin() assumes when it is called
        // without arguments.
        serveStandinSynthesizer(host.peer);
    }
    WebHostFixture host;
};

// Runs the whole chain: download the synthesizer, load it, make PCM, wrap that as WAV and
// transcribe it. Each stage is asserted before the next one uses its result, so a failure points
// at the stage that broke.
TEST_F(RecognitionRoundTripTest, synthesizedSentenceIsRecognisedBackFromItsWavClip) {
    voice::TovanModelManager manager(host.network, host.scheduler, {QUrl(host.peer.baseUrl()), host.supportDir(), standinManifestPin()});
    runTask(manager.ensureModel());
    ASSERT_TRUE(manager.ready());
    SpeechRig rig;
    ASSERT_TRUE(runTask(rig.tts.load(*manager.modelFiles())));
    const std::optional<TovanPcm> pcm = runTask(rig.tts.worker().generate("en", 3, "Hello hunter"));
    ASSERT_TRUE(pcm.has_value());
    ASSERT_EQ(pcm->sampleRate, 16000);

    voice::SherpaStt stt({QUrl(host.peer.baseUrl()), host.supportDir(),
                                        pinOf(fileBytes(standinRecognizerDir() + "/tokens.txt")),
                                        pinOf(fileBytes(standinRecognizerDir() + "/model.int8.onnx"))});
    ASSERT_TRUE(runTask(stt.ensureReady()));
    // The samples go in without resampling because wrapWav writes a 16 kHz header; the rate
    // asserted above makes that correct.
    const QByteArray wav = voice::VoiceRecorder::wrapWav(toPcm16(pcm->samples));
    const voice::SttResult heard = runTask(stt.transcribeWav(wav));
    EXPECT_EQ(heard.text, QStringLiteral("hello hunter"));
    EXPECT_EQ(heard.lang, QStringLiteral("ko"));  // the recognizer runs with Korean as its language
}

TEST(SynthesisTest, chineseHasNoVoiceSoSpeakReportsNothingPlayed) {
    SpeechRig rig;
    ASSERT_TRUE(runTask(rig.tts.load(standinFiles())));
    EXPECT_FALSE(runTask(rig.tts.worker().generate("zh", 3, "你好")).has_value());
    // Checked at both levels: the worker yields no PCM, and the front turns that into false.
    EXPECT_FALSE(runTask(rig.tts.speak(QString::fromUtf8("你好"), "zh", 3)));
    EXPECT_TRUE(runTask(rig.tts.worker().generate("en", 3, "ready")).has_value());  // the worker carries on
}

TEST(SynthesisTest, speakBeforeLoadAndTextWithoutWordsPlayNothing) {
    SpeechRig rig;
    EXPECT_FALSE(runTask(rig.tts.speak("hello", "en", 3)));
    ASSERT_TRUE(runTask(rig.tts.load(standinFiles())));
    // The models are loaded by now, so this false is due to the text, unlike the one before the
    // load.
    EXPECT_FALSE(runTask(rig.tts.speak("** **", "en", 3)));
}

TEST(SynthesisTest, aLineNoVoicePlayedIsNotSpoken) {
    SpeechRig rig([] { return std::make_unique<testing_support::MissingAudioDevice>(); });
    ASSERT_TRUE(runTask(rig.tts.load(standinFiles())));
    // Generating the sentences directly first shows that synthesis works for them. The false
    // results below therefore come from playback on the missing device.
    for (const char* sentence : {"hello hunter", "hello hunter.", "ready now."})
        ASSERT_TRUE(runTask(rig.tts.worker().generate("en", 3, sentence)).has_value()) << sentence << ": the voice is made";
    EXPECT_FALSE(runTask(rig.tts.speak("hello hunter", "en", 3))) << "one sentence";
    EXPECT_FALSE(runTask(rig.tts.speak("hello hunter. ready now.", "en", 3))) << "two sentences, one clip";
}

TEST(SynthesisTest, modelFileThatFailsItsDigestIsNeverLoaded) {
    voice::TovanModelFiles files = standinFiles();
    // One altered entry among otherwise correct digests is enough to fail the whole load.
    files.sha256ByName["voice.bin"] = QString(64, '0');
    SpeechRig rig;
    EXPECT_FALSE(runTask(rig.tts.load(files)));
    // Even correct files are refused now: the first failed load is final for this rig, and a new
    // attempt needs a new one.
    EXPECT_FALSE(runTask(rig.tts.load(standinFiles())));  // one worker per run
    EXPECT_FALSE(rig.tts.loaded());
}

// A synthesizer that blocks until released, and counts how often it was made.
struct StuckSynthesizer final : voice::TovanSynthesizer {
    // A shared_future can be copied, so each synthesizer the factory makes would wait for the same
    // release.
    explicit StuckSynthesizer(std::shared_future<void> release) : release(std::move(release)) {}
    bool load(const voice::TovanModelFiles&, QString*) override { return true; }
    TovanPcm generate(const QString& text, const QString&, int) override {
        // Only this text blocks. Any other returns at once with 160 samples, which is 10 ms at 16
        // kHz.
        if (text == "hang") release.wait();
        return {16000, std::vector<float>(160, 0.1f)};
    }
    std::shared_future<void> release;
};

TEST(SynthesisWorkerTest, hungSynthesisEndsInATimeOutAndTheCallerGetsNone) {
    base::QtScheduler scheduler;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> made = 0;
    TovanTtsWorker worker(
        scheduler,
        [&] {
            // Counted in the factory, not in the synthesizer, and atomic so that the count may be
            // raised on another thread than the one reading it.
            ++made;
            return std::make_unique<StuckSynthesizer>(released);
        },
        {5'000, 2'000});
    auto first = worker.spawn({});
    // Requested before the first spawn is awaited. Both must succeed, yet the factory may run only
    // once.
    auto second = worker.spawn({});
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_TRUE(runTask(std::move(second)));
    EXPECT_EQ(made.load(), 1);

    EXPECT_FALSE(runTask(worker.generate("en", 3, "hang")).has_value());
    // Released only after the empty result has been seen, so that result cannot come from a
    // synthesis that finished. The next call then shows that the worker is still usable after a
    // time-out.
    release.set_value();
    EXPECT_TRUE(runTask(worker.generate("en", 3, "after")).has_value());
}

// A synthesizer that records the length of every text it is given.
struct RecordingSynthesizer final : voice::TovanSynthesizer {
    // The list is shared because the synthesizer belongs to the worker, while the test reads the
    // lengths from outside.
    explicit RecordingSynthesizer(std::shared_ptr<std::vector<qsizetype>> lengths) : lengths(std::move(lengths)) {}
    bool load(const voice::TovanModelFiles&, QString*) override { return true; }
    TovanPcm generate(const QString& text, const QString&, int) override {
        lengths->push_back(text.size());
        return {16000, std::vector<float>(160, 0.1f)};
    }
    std::shared_ptr<std::vector<qsizetype>> lengths;
};

// The front speaks a bounded text only: a longer one never reaches the synthesizer, whose audio grows
// with the text, and the texts it does get are sentences within the splitter's bound.
TEST(SynthesisFrontTest, aTextPastTheBoundIsNeverSynthesised) {
    auto lengths = std::make_shared<std::vector<qsizetype>>();
    base::QtScheduler scheduler;
    base::SystemClock clock;
    audio::Engine engine(audio::OfflineOutput::factory(16000));
    storage::InMemoryKeyValueStore store;
    voice::TovanSettings settings(store, false);
    TovanTts tts(std::make_unique<TovanTtsWorker>(
                     scheduler, [lengths] { return std::make_unique<RecordingSynthesizer>(lengths); }),
                 std::make_unique<voice::TovanPcmPlayer>(engine, settings, scheduler, clock));
    // Empty model files are enough here, since RecordingSynthesizer accepts whatever it is given.
    ASSERT_TRUE(runTask(tts.load({})));

    EXPECT_FALSE(runTask(tts.speak(QString(20'000, u'!'), "en", 3)));
    // Nothing recorded means the long text was refused as a whole, not shortened and spoken in
    // part.
    EXPECT_TRUE(lengths->empty());

    // A text of exactly kMaxTextUnits is still spoken, so the bound is inclusive. It reaches the
    // synthesizer as two pieces, each within kMaxPending.
    EXPECT_TRUE(runTask(tts.speak(QString(TovanTts::kMaxTextUnits, u'!'), "en", 3)));
    EXPECT_EQ(lengths->size(), 2u);
    for (const qsizetype length : *lengths) EXPECT_LE(length, companion::SentenceSplitter::kMaxPending);
}

TEST(PauseJoinTest, chunksAreJoinedWithPausesOfTwoHundredEightyMilliseconds) {
    const std::vector<float> one{0.5f, 0.5f};
    // A single chunk comes back unchanged: pauses go between chunks, not after the last one.
    EXPECT_EQ(voice::concatPcmWithPauses({one}, 24000), one);
    const auto joined = voice::concatPcmWithPauses({one, {0.25f}}, 24000);
    // 280 ms at 24000 Hz are 6720 zero samples, placed between the two samples of the first chunk
    // and the one of the second.
    ASSERT_EQ(joined.size(), 2u + 6720u + 1u);
    EXPECT_EQ(joined[2], 0.0f);
    EXPECT_EQ(joined.back(), 0.25f);
    // A rate of 0 gives a pause of no samples, so the two chunks simply follow each other: 2 + 2.
    EXPECT_EQ(voice::concatPcmWithPauses({one, one}, 0).size(), 4u);
    EXPECT_TRUE(voice::concatPcmWithPauses({}, 16000).empty());
}

class PcmPlayerTest : public ::testing::Test {
protected:
    // The manual clock is passed as both scheduler and clock, so the player's time moves only when
    // a test advances it. Minutes of audio can then be played without waiting for them.
    PcmPlayerTest() : engine(audio::OfflineOutput::factory(16000)), renderer(engine), settings(store, false),
                      player(engine, settings, clock, clock) {}

    // Advances time and renders as a device would, one 10 ms step per turn, until `done`.
    template <typename Done>
    void play(Done done, const std::function<void(int step, const std::vector<float>&)>& each) {
        // The cap of 20,000 steps is 200 s of simulated time, so a player that never finishes
        // fails the test instead of hanging it. Time advances and posted events run before the
        // render, which lets the player react to a step before that step's audio is taken.
        for (int step = 0; step < 20'000 && !done(); ++step) {
            clock.advance(10);
            base::flushPostedEvents();
            each(step, renderer.render(10));
        }
    }

    base::ManualClock clock;
    audio::Engine engine;
    audio::OfflineRenderer renderer;
    storage::InMemoryKeyValueStore store;
    voice::TovanSettings settings;
    voice::TovanPcmPlayer player;
};

std::vector<float> tone(double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 16000));
    // The amplitude of 0.5 is the reference for the peaks expected in the tests.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(2 * M_PI * 440.0 * i / 16000.0);
    return samples;
}

// A QCoro task starts running when it is called, so playback is under way before the test first
// advances the clock. The samples are taken by value to live in the coroutine; player and finished
// are references and must outlive it.
QCoro::Task<> playThenMark(voice::TovanPcmPlayer& player, std::vector<float> samples, bool& finished) {
    co_await player.playAll(std::move(samples), 16000);
    finished = true;
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

TEST_F(PcmPlayerTest, longReplyStreamsInSlicesAndAVolumeChangeReachesItWhilePlaying) {
    const std::vector<float> reply = tone(30.0);  // 30 s: a dozen slices
    bool finished = false;
    auto task = playThenMark(player, reply, finished);
    std::vector<float> peaks;
    play([&] { return finished; }, [&](int step, const std::vector<float>& mixed) {
        if (step == 1) {
            EXPECT_LT(peakOf(mixed), 1.0f);
        }
        // Step 300 is about 3 s into the 30 s reply, so the new volume has to reach a line that is
        // already playing.
        if (step == 300) runTask(settings.setVolume(0.25));
        // Takes a peak at steps 25, 75, 125 and so on. That makes peaks[2] step 125, before the
        // change, and peaks[10] step 525, after it, where 0.5 * 0.25 gives 0.125. The 3000 steps
        // of a 30 s reply yield about 60 peaks.
        if (step % 50 == 25) peaks.push_back(peakOf(mixed));
    });
    EXPECT_TRUE(finished);
    ASSERT_GT(peaks.size(), 40u);
    EXPECT_NEAR(peaks[2], 0.5f, 0.1f);    // before the change
    EXPECT_NEAR(peaks[10], 0.125f, 0.05f);  // the same line, after it
    // Once playAll has returned, the engine must no longer know the voice, though the player still
    // holds its handle.
    EXPECT_FALSE(engine.isValidVoiceHandle(*player.currentHandle()));
}

TEST_F(PcmPlayerTest, stopWhileStreamingEndsFeedingAndWaiting) {
    bool finished = false;
    auto task = playThenMark(player, tone(30.0), finished);
    clock.advance(10);
    base::flushPostedEvents();
    // One 10 ms step has passed, so the stop arrives while nearly all of the reply is still
    // unplayed.
    runTask(player.stop());
    play([&] { return finished; }, [](int, const std::vector<float>&) {});
    EXPECT_TRUE(finished);
    // The wait must end promptly; playing the reply out would take the clock to about 30,000 ms.
    EXPECT_LT(clock.monotonicMs(), 1000);
    EXPECT_EQ(peakOf(renderer.render(100)), 0.0f);
}

TEST_F(PcmPlayerTest, clipThatNeverEndsIsGivenUpAfterItsLengthPlusTwoSeconds) {
    bool finished = false;
    auto task = playThenMark(player, tone(1.0), finished);
    // Nothing is rendered: the voice never plays out, so only the deadline ends the wait.
    for (int step = 0; step < 1000 && !finished; ++step) {
        clock.advance(10);
        base::flushPostedEvents();
    }
    EXPECT_TRUE(finished);
    // 1 s of clip plus 2 s of grace gives 3000 ms. The upper limit leaves 200 ms for the player to
    // notice the deadline.
    EXPECT_GE(clock.monotonicMs(), 3000);
    EXPECT_LT(clock.monotonicMs(), 3200);
}

}  // namespace
