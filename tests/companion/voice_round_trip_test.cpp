// The companion end to end: a request recorded with the synthesizer is played into the microphone
// (SDL's capture, fed from a file by its disk driver), the dock's tap starts the continuous
// conversation, the turn ends on the voice-activity levels, the recognizer hears it, the fast path
// routes it, the game carries it out (the zone peer sees the command) and the companion answers in
// speech; the next turn follows by itself.
//
// The stand-in models carry only the letters a-z and the space, so the requests are English words the
// fast path knows; the recognizer still reports its configured language, Korean, and the answers follow
// it. The stand-in voice is a row of tones, which the voice-activity detector takes for speech only now
// and then (a turn would end at a random letter), so the web host leaves the detector out here: the
// recorder then passes the plain loudness of each chunk, as it does until its detector is ready.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "audio/engine.h"
#include "base/qt_scheduler.h"
#include "features/game/hud/companion_game_bridge.h"
#include "features/game/hud/global_voice_mic_dock.h"
#include "features/game/hud/pulsing_mic_button.h"
#include "hud/hud_fixture.h"
#include "services/voice/deepseek_chat.h"
#include "services/voice/deepseek_config.h"
#include "services/voice/eluma_voice_controller.h"
#include "services/voice/speech_model_pins.h"
#include "services/voice/speech_services.h"
#include "services/voice/speech_services_companion.h"
#include "services/voice/tovan/tovan_tts.h"
#include "storage/in_memory_key_value_store.h"
#include "web_host/web_host_peer.h"

namespace {

using companion::ElumaVoiceState;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// 16-bit little-endian PCM of float samples.
QByteArray pcm16(const std::vector<float>& samples) {
    QByteArray out(static_cast<qsizetype>(samples.size() * 2), '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto value = static_cast<qint16>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        out[static_cast<qsizetype>(2 * i)] = static_cast<char>(value & 0xFF);
        out[static_cast<qsizetype>(2 * i + 1)] = static_cast<char>((value >> 8) & 0xFF);
    }
    return out;
}

/// Whether some 16-bit sample of the PCM bytes is louder than about -40 dBFS.
bool hasSound(const QByteArray& pcm) {
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2) {
        const auto sample = static_cast<qint16>(static_cast<quint8>(pcm[i]) | (static_cast<quint8>(pcm[i + 1]) << 8));
        if (std::abs(sample) > 330) return true;
    }
    return false;
}

class VoiceRoundTrip : public hud_test::HudOverZonePeer {
protected:
    void SetUp() override {
        // The disk driver reads the microphone from this file and writes the speaker to the other.
        micFile = qEnvironmentVariable("SDL_DISKAUDIOFILEIN");
        speakerFile = qEnvironmentVariable("SDL_DISKAUDIOFILE");
        ASSERT_EQ(qEnvironmentVariable("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        ASSERT_FALSE(micFile.isEmpty());
        ASSERT_FALSE(speakerFile.isEmpty());
        QDir().mkpath(QFileInfo(micFile).path());
        writeMicrophone({});
        HudOverZonePeer::SetUp();
        if (HasFatalFailure()) return;

        ASSERT_TRUE(web.listen());
        ASSERT_TRUE(web.serveDirectory(QStringLiteral(VIRNAK_SPEECH_WEBROOT)));
        web.remove(QStringLiteral("/models/silero-vad/silero_vad.onnx"));
        voice::SpeechModelPins pins;
        pins.apply(fileBytes(QStringLiteral(VIRNAK_SPEECH_LOCAL_PINS)));
        speech = std::make_unique<voice::SpeechServices>(voice::SpeechServices::Dependencies{
            network, engine, preferences, scheduler, systemClock, QUrl(web.baseUrl()), support.path(), pins, false});
        companionSpeech = std::make_unique<voice::SpeechServicesCompanion>(*speech);
        voiceController = std::make_unique<companion::ElumaVoiceController>(companion::ElumaVoiceController::Dependencies{
            *companionSpeech, preferences, scheduler, systemClock, assistantOn, QStringLiteral("en")});
        stateLog = voiceController->state().listen([this](ElumaVoiceState state) { states.push_back(state); });

        zone::InventoryState inventory;
        inventory.ready = true;
        inventory.hpPotions = 3;
        game->inventory.setValue(inventory);

        auto started = speech->bootstrap().start(true);
        ASSERT_TRUE(runUntil([this] { return speech->bootstrap().status().value() == voice::ElumaBootStatus::ready; }))
            << "the speech models came from the web host";
        ASSERT_TRUE(runUntil([this] { return speech->models().ready(); }));
        ASSERT_TRUE(finish(speech->tts().load(*speech->models().modelFiles())));

        dock = std::make_unique<hud::GlobalVoiceMicDock>(
            hud::VoiceMicDeps{*voiceController, speech->bootstrap().status(), speech->bootstrap().combinedProgress(),
                              [this](bool immediate) { auto again = speech->bootstrap().start(immediate); },
                              [this] { speech->bootstrap().retry(); }, assistantOn, panelOpen,
                              [this]() -> std::optional<hud::MicGame> { return hud::micGameOf(*game); },
                              [](std::function<void()>) { return base::Subscription(); },
                              [] { return std::optional<nakama::Session>(); },
                              [] { return static_cast<nakama::NakamaClient*>(nullptr); },
                              [] { return QStringLiteral("en"); }, [this] { return navigator.get(); }, systemClock,
                              scheduler},
            navigator.get());
        dock->show();
        frames(2);
    }

    void TearDown() override {
        dock.reset();
        if (voiceController) {
            voiceController->cancelListening();
            finish(voiceController->stopSpeaking());
        }
        // Every recording asks for the detector the web host leaves out; that request ends before the host.
        if (speech) finish(speech->vad().ensureDownloaded());
        stateLog.cancel();
        voiceController.reset();
        companionSpeech.reset();
        speech.reset();
        HudOverZonePeer::TearDown();
    }

    /// Runs a task to its end while the zone side keeps running.
    template <typename T>
    T finish(QCoro::Task<T> task) {
        std::optional<T> result;
        auto waiter = [](QCoro::Task<T> t, std::optional<T>& out) -> QCoro::Task<> { out.emplace(co_await std::move(t)); };
        auto running = waiter(std::move(task), result);
        runUntil([&] { return result.has_value(); });
        return result.value_or(T{});
    }
    void finish(QCoro::Task<> task) {
        bool done = false;
        auto waiter = [](QCoro::Task<> t, bool& out) -> QCoro::Task<> {
            co_await std::move(t);
            out = true;
        };
        auto running = waiter(std::move(task), done);
        runUntil([&] { return done; });
    }

    /// What the microphone hears from its next opening: half a second of silence, then the request
    /// as the synthesizer says it (silence after the file ends).
    void writeMicrophone(const QByteArray& request) {
        QFile file(micFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(16000, '\0'));
        file.write(request);
    }
    QByteArray record(const QString& text) {
        const std::optional<voice::TovanPcm> pcm =
            finish(speech->tts().worker().generate(QStringLiteral("en"), speech->settings().effectiveElumaSid(), text));
        EXPECT_TRUE(pcm.has_value());
        if (!pcm) return {};
        EXPECT_EQ(pcm->sampleRate, 16000);
        return pcm16(pcm->samples);
    }

    /// Runs the zone side (16 ms of zone time per turn) and the loop until `done`, in at most 60 s of
    /// real time; the speech runs on the real clock meanwhile.
    bool runUntil(const std::function<bool()>& done) {
        QElapsedTimer real;
        real.start();
        while (!done()) {
            if (real.elapsed() > 60000) return false;
            frames(1);
            QThread::msleep(2);
        }
        return true;
    }

    bool heard(const QString& kind) { return !peer.receivedOfKind(kind).isEmpty(); }

    QString micFile;
    QString speakerFile;
    base::SystemClock systemClock;
    base::QtScheduler scheduler;
    audio::Engine engine;
    storage::InMemoryKeyValueStore preferences;
    QNetworkAccessManager network;
    // The chat-completion service stays unconfigured: these requests never need it.
    companion::DeepseekConfig chatSettings{systemClock, true};
    companion::ChatCompletionClient chat{network, chatSettings, scheduler, systemClock};
    QTemporaryDir support;
    testpeers::WebHostPeer web;
    base::ValueNotifier<bool> assistantOn{true};
    base::ValueNotifier<bool> panelOpen{false};
    std::unique_ptr<voice::SpeechServices> speech;
    std::unique_ptr<voice::SpeechServicesCompanion> companionSpeech;
    std::unique_ptr<companion::ElumaVoiceController> voiceController;
    std::unique_ptr<hud::GlobalVoiceMicDock> dock;
    base::Subscription stateLog;
    std::vector<ElumaVoiceState> states;
};

TEST_F(VoiceRoundTrip, spokenRequestsAreHeardCarriedOutInTheZoneAndAnsweredInSpeech) {
    writeMicrophone(record(QStringLiteral("use a potion")));
    ASSERT_TRUE(dock->micShown());
    QTest::mouseClick(dock->button(), Qt::LeftButton);
    frames(2);
    EXPECT_EQ(voiceController->state().value(), ElumaVoiceState::listening);

    ASSERT_TRUE(runUntil([this] { return heard(QStringLiteral("USEITEM")); })) << "the potion request reached the zone";
    EXPECT_EQ(peer.receivedOfKind(QStringLiteral("USEITEM")).first().line.section(QLatin1Char(' '), 2),
              QStringLiteral("potion_hp"));
    // The next request waits in the microphone for the turn that follows by itself.
    writeMicrophone(record(QStringLiteral("start auto hunt")));
    ASSERT_TRUE(runUntil([this] {
        return std::find(states.begin(), states.end(), ElumaVoiceState::speaking) != states.end() &&
               voiceController->state().value() != ElumaVoiceState::speaking;
    })) << "the companion answered in speech";
    EXPECT_TRUE(voiceController->lastReply().contains(QStringLiteral("물약"))) << voiceController->lastReply().toStdString();

    std::vector<double> levels;
    auto levelLog = voiceController->level().listen([&](double v) { levels.push_back(v); });
    const bool hunted = runUntil([this] { return heard(QStringLiteral("AUTO")); });
    if (!hunted) {
        QStringList trace;
        for (ElumaVoiceState st : states) trace << companion::elumaVoiceStateName(st);
        int voiced = 0;
        for (double v : levels) voiced += v >= 0.18 ? 1 : 0;
        ADD_FAILURE() << "states " << trace.join(',').toStdString() << " continuous " << voiceController->continuous()
                      << " listening " << voiceController->isListening() << " levels " << levels.size() << " voiced "
                      << voiced;
    }
    ASSERT_TRUE(hunted) << "the hunting request reached the zone";
    EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::magnetic);
    // The answer is spoken, and the conversation listens again by itself.
    ASSERT_TRUE(runUntil([this] {
        return std::count(states.begin(), states.end(), ElumaVoiceState::speaking) >= 2 &&
               voiceController->state().value() == ElumaVoiceState::listening;
    })) << "the second answer was spoken and the next turn began";
    EXPECT_TRUE(voiceController->continuous());
    EXPECT_TRUE(hasSound(fileBytes(speakerFile))) << "the speaker played the companion's lines";
}

}  // namespace
