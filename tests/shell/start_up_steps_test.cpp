/*
 * Runs the background start-up steps and the listening mute apart from the rest of the shell. The
 * first test hands startInBackground three coroutines, one held open by a promise, one that throws
 * and one that ends at once, and reads the outcome from a shared event list and the captured log.
 * The other tests feed a voice state notifier to muteWhileListening, hold the returned
 * subscription until the end, and read the effect from the audio service and its engine.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QTemporaryDir>
#include <QWidget>
#include <stdexcept>

#include "base/log.h"
#include "engine/app_binding.h"
#include "pump.h"
#include "services/secure_store.h"
#include "shell/app_services.h"
#include "shell/background_start.h"
#include "shell/listening_mute.h"
#include "shell/virnak_app.h"
#include "start_up.h"
#include "support/service_fixture.h"

namespace {

using companion::ElumaVoiceState;

QStringList startupLines(const base::LogCapture& log) {
    QStringList lines;
    // Keeps what follows the first "] ", so "[startup] broken failed: no store" becomes "broken
    // failed: no store".
    for (const QString& line : log.matching(QStringLiteral("[startup]"))) lines << line.section(QStringLiteral("] "), 1);
    return lines;
}

// A step that runs until `gate` finishes, marking when it starts and ends.
QCoro::Task<> gatedStep(QPromise<void>& gate, QStringList& events, QString name) {
    // The name is taken by value because the suspended coroutine outlives the temporary passed in;
    // gate and events are references and must live until the step ends.
    events << name + QStringLiteral(" started");
    co_await gate.future();
    events << name + QStringLiteral(" finished");
}

TEST(BackgroundStart, startsEveryStepInOrderWithoutWaitingAndSurvivesAFailingOne) {
    base::LogCapture log;
    QPromise<void> gate;
    gate.start();
    QStringList events;
    app::startInBackground({
        {QStringLiteral("slow"), [&] { return gatedStep(gate, events, QStringLiteral("slow")); }},
        {QStringLiteral("broken"),
         [&]() -> QCoro::Task<> {
             events << QStringLiteral("broken started");
             throw std::runtime_error("no store");
             // Never reached, but it makes the lambda a coroutine, so the exception is stored in
             // the task instead of leaving the call itself.
             co_return;
         }},
        {QStringLiteral("after"), [&]() -> QCoro::Task<> {
             events << QStringLiteral("after started");
             co_return;
         }},
    });
    // Returned while "slow" still runs: the caller (the first frame) never waits for a step.
    EXPECT_EQ(events, QStringList({"slow started", "broken started", "after started"}));
    EXPECT_EQ(startupLines(log), QStringList({"slow", "broken", "broken failed: no store", "after"}));

    gate.finish();
    // The slow step must end before the locals it refers to go out of scope.
    EXPECT_TRUE(engine_test::pumpUntil([&] { return events.last() == QStringLiteral("slow finished"); }));
    EXPECT_EQ(log.matching(QStringLiteral("failed")).size(), 1);
}

/// The real audio service under a fake voice state.
class ListeningMuteTest : public audio_test::ServiceTest {};

TEST_F(ListeningMuteTest, onlyListeningSilencesTheGame) {
    game_audio::AudioService& audio = startService();
    base::ValueNotifier<ElumaVoiceState> voiceState{ElumaVoiceState::idle};
    const base::Subscription mute = app::muteWhileListening(voiceState, audio);

    struct Case {
        ElumaVoiceState state;
        bool silenced;
    };
    // Each other state is entered from listening, so every false row proves that the sound comes
    // back.
    const Case cases[] = {
        {ElumaVoiceState::listening, true}, {ElumaVoiceState::thinking, false}, {ElumaVoiceState::listening, true},
        {ElumaVoiceState::speaking, false}, {ElumaVoiceState::listening, true}, {ElumaVoiceState::idle, false},
    };
    for (const Case& c : cases) {
        voiceState.setValue(c.state);
        SCOPED_TRACE(companion::elumaVoiceStateName(c.state).toStdString());
        EXPECT_EQ(audio.suppressed(), c.silenced);
        EXPECT_EQ(audio.micMuted(), c.silenced);
        EXPECT_EQ(engine.globalVolume(), c.silenced ? 0.0f : 1.0f);
    }
}

TEST_F(ListeningMuteTest, musicFadesOutWhileListeningAndComesBack) {
    game_audio::AudioService& audio = startService();
    base::ValueNotifier<ElumaVoiceState> voiceState{ElumaVoiceState::idle};
    const base::Subscription mute = app::muteWhileListening(voiceState, audio);
    audio_test::finishNow(audio.playTrack(audio_test::kTrackA));
    advance(900);
    const float playing = voiceVolume(audio.bgmHandle());
    ASSERT_GT(playing, 0.0f);

    voiceState.setValue(ElumaVoiceState::listening);
    advance(900);
    EXPECT_EQ(voiceVolume(audio.bgmHandle()), 0.0f);

    voiceState.setValue(ElumaVoiceState::idle);
    // The clock has not moved since the state changed, so the old volume must be back at once,
    // without a fade.
    EXPECT_NEAR(voiceVolume(audio.bgmHandle()), playing, 1e-6);
}

}  // namespace
