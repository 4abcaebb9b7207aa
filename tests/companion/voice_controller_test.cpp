// The companion's voice turn under the manual clock with scripted microphone levels: end of turn, the
// silence, no-speech and maximum-turn limits, the echo guard, continuous re-listening and speaking.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "base/event_loop.h"
#include "base/manual_clock.h"
#include "scripted_speech.h"
#include "services/voice/eluma_voice_controller.h"
#include "storage/in_memory_key_value_store.h"

using companion::ElumaVoiceController;
using companion::ElumaVoiceState;
using companion::MicPermissionState;
using companion::VoiceCommandResult;
using companion_test::ScriptedSpeech;

namespace {

// Chunk counts below turn into time through this: 8 chunks are 800 ms.
constexpr int kChunkMs = 100;
// Loud and quiet lie on either side of 0.18, the level the last turn case treats as just voiced.
constexpr double kLoud = 0.5;
constexpr double kQuiet = 0.05;

class VoiceControllerTest : public ::testing::Test {
protected:
    // Spins the event loop until the task ends and hands back its value. The optional spares T a
    // default constructor, and the closure lives until waitFor() returns, so its captured
    // references stay valid. The manual clock stands still meanwhile, so a task that waits for a
    // timer can't be run this way.
    template <typename T>
    static T run(QCoro::Task<T> task) {
        std::optional<T> out;
        QCoro::waitFor([&]() -> QCoro::Task<> { out.emplace(co_await std::move(task)); }());
        return *out;
    }
    static void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

    // Returns whether listening began. The callbacks run later, when a turn is understood: the
    // first stores the intents and answers with `result`, the second stores a name, or an empty
    // string when there is none.
    bool listen() {
        return run(controller.listenAndAutoConverse(
            QStringLiteral("c1"), QStringLiteral("[현재 상태] 이름:하루 레벨:12"), {}, QStringLiteral("ko"),
            [this](const std::vector<game::VoiceIntent>& intents) {
                executed.push_back(intents);
                return result;
            },
            [this](const std::optional<QString>& name) { callNames.append(name.value_or(QString())); }));
    }
    /// One captured chunk of the given level, then the time of one chunk.
    void chunk(double level) {
        // Posted work is flushed before the clock moves, so the level is handled at the chunk's
        // start time, and again afterwards for whatever the timers posted.
        speech.levelSource.add(level);
        base::flushPostedEvents();
        clock.advance(kChunkMs);
        base::flushPostedEvents();
    }
    void chunks(int count, double level) {
        for (int i = 0; i < count; ++i) chunk(level);
    }
    // Posted work may post more, so several passes are made. The clock doesn't move, so no time
    // limit can expire here.
    void settle() {
        for (int i = 0; i < 5; ++i) base::flushPostedEvents();
    }

    base::ManualClock clock;
    ScriptedSpeech speech;
    storage::InMemoryKeyValueStore preferences;
    base::ValueNotifier<bool> assistantOn{true};
    // The one manual clock serves both as scheduler and as time source, so timers and measured
    // durations advance together.
    ElumaVoiceController controller{{speech, preferences, clock, clock, assistantOn, QStringLiteral("en")}};
    // Its message is what the controller speaks after a command, and so also the text the echo
    // guard must recognise when the microphone picks it up.
    VoiceCommandResult result{{}, true, QStringLiteral("HP 물약을 사용해서 체력이 회복됐어")};
    std::vector<std::vector<game::VoiceIntent>> executed;
    QStringList callNames;
};

// ---- end of turn ----

struct TurnCase {
    // Becomes the test's name suffix, so it may hold only letters, digits and underscores and must
    // be unique.
    const char* name;
    std::vector<std::pair<int, double>> runs;  // chunk count and level, in order
    int stopsExpected;    // the turn was ended and sent on
    int cancelsExpected;  // the turn was discarded
};

class EndOfTurnTest : public VoiceControllerTest, public ::testing::WithParamInterface<TurnCase> {};

// Runs stay short enough after an ended turn that the one-second wait before listening again
// doesn't expire, so each case sees a single recording.
TEST_P(EndOfTurnTest, endsTheTurnByTheLevelsOfItsChunks) {
    ASSERT_TRUE(listen());
    EXPECT_EQ(controller.state().value(), ElumaVoiceState::listening);
    for (const auto& [count, level] : GetParam().runs) chunks(count, level);
    settle();
    EXPECT_EQ(speech.stops, GetParam().stopsExpected);
    EXPECT_EQ(speech.cancels, GetParam().cancelsExpected);
}

// Four voiced chunks in a row start speech and 800 ms of silence ends it, so 9 quiet chunks send
// the turn and 7 don't. In the third case 6 and 7 quiet chunks add up to 1300 ms, but the voiced
// one between them restarts the count. Two runs of 3 voiced chunks never reach four in a row. The
// no-speech case feeds 3 + 1 + 296 = 300 chunks, or 30 s, and is cancelled, not sent.
INSTANTIATE_TEST_SUITE_P(
    Turns, EndOfTurnTest,
    ::testing::Values(
        TurnCase{"fourVoicedThenEightHundredMsOfSilence", {{4, kLoud}, {9, kQuiet}}, 1, 0},
        TurnCase{"silenceShorterThanTheLimitKeepsListening", {{4, kLoud}, {7, kQuiet}}, 0, 0},
        TurnCase{"aVoicedChunkRestartsTheSilence", {{4, kLoud}, {6, kQuiet}, {1, kLoud}, {7, kQuiet}}, 0, 0},
        TurnCase{"threeVoicedRunsNeverStartSpeech", {{3, kLoud}, {1, kQuiet}, {3, kLoud}, {20, kQuiet}}, 0, 0},
        TurnCase{"noSpeechForThirtySecondsCancels", {{3, kLoud}, {1, kQuiet}, {296, kQuiet}}, 0, 1},
        TurnCase{"speakingWithoutPauseIsCutAfterFifteenSeconds", {{150, kLoud}, {6, kLoud}}, 1, 0},
        TurnCase{"levelExactlyAtTheThresholdIsVoiced", {{4, 0.18}, {9, 0.0}}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// No level is fed at all: the limit runs on the clock alone. The 5 seconds afterwards are well
// beyond the one-second pause, so an unchanged start count shows that nothing listens again.
TEST_F(VoiceControllerTest, theNoSpeechTimeoutEndsContinuousMode) {
    ASSERT_TRUE(listen());
    clock.advance(30'000);
    settle();
    EXPECT_EQ(speech.cancels, 1);
    EXPECT_FALSE(controller.continuous());
    EXPECT_EQ(controller.state().value(), ElumaVoiceState::idle);
    clock.advance(5'000);
    EXPECT_EQ(speech.starts, 1);
}

TEST_F(VoiceControllerTest, aSpokenCommandIsCarriedOutAnsweredAndListeningResumesAfterOneSecond) {
    // Set before the turn ends, because transcribeWav() reads it only then.
    speech.heard = {QStringLiteral("ko"), QStringLiteral("물약 먹어")};
    ASSERT_TRUE(listen());
    chunks(4, kLoud);
    chunks(8, kQuiet);  // the turn ends with the last of them
    settle();
    // Fatal, as the lines below index into the list.
    ASSERT_EQ(executed.size(), 1u);
    ASSERT_EQ(executed[0].size(), 1u);
    EXPECT_EQ(executed[0][0].action, game::VoiceAction::potion);
    EXPECT_EQ(speech.spoken, QStringList{result.messages});
    EXPECT_EQ(speech.spokenLangs, QStringList{QStringLiteral("ko")});
    EXPECT_EQ(controller.state().value(), ElumaVoiceState::idle);
    // Measured from the end of the turn, because exactly 8 quiet chunks were fed; a ninth would
    // already have used up 100 ms of the second. The next millisecond completes it and restarts
    // the recorder.
    clock.advance(999);
    EXPECT_EQ(speech.starts, 1);
    clock.advance(1);
    settle();
    EXPECT_EQ(speech.starts, 2);
    EXPECT_EQ(controller.state().value(), ElumaVoiceState::listening);
}

// `heard` keeps its default empty text, so the turn is transcribed but nothing is answered, and
// continuous mode still carries on.
TEST_F(VoiceControllerTest, aBlankRecognitionListensAgainToo) {
    ASSERT_TRUE(listen());
    chunks(4, kLoud);
    chunks(9, kQuiet);
    settle();
    EXPECT_EQ(speech.transcriptions, 1);
    EXPECT_TRUE(speech.spoken.isEmpty());
    clock.advance(1000);
    settle();
    EXPECT_EQ(speech.starts, 2);
}

// The first turn leaves a reply behind; the second hears that reply with an added comma and
// exclamation mark. It must be neither executed nor answered, so both counts stay at 1 from the
// first turn.
TEST_F(VoiceControllerTest, hearingItsOwnReplyDropsTheTurnAndEndsContinuousMode) {
    speech.heard = {QStringLiteral("ko"), QStringLiteral("물약 먹어")};
    ASSERT_TRUE(listen());
    chunks(4, kLoud);
    chunks(9, kQuiet);
    clock.advance(1000);
    settle();
    ASSERT_EQ(speech.starts, 2);
    speech.heard = {QStringLiteral("ko"), QStringLiteral("HP 물약을 사용해서, 체력이 회복됐어!")};
    chunks(4, kLoud);
    chunks(9, kQuiet);
    settle();
    EXPECT_EQ(executed.size(), 1u);
    EXPECT_EQ(speech.spoken.size(), 1);
    EXPECT_FALSE(controller.continuous());
    clock.advance(2000);
    EXPECT_EQ(speech.starts, 2);
}

// Takes the refusals one at a time: permission denied, a recorder that won't start, then speech in
// progress. Each obstacle is removed before the next is set, so only one can explain the refusal.
TEST_F(VoiceControllerTest, listeningIsRefusedWhileBusyOrWithoutTheMicrophone) {
    speech.granted = false;
    EXPECT_FALSE(listen());
    EXPECT_EQ(controller.micPermission().value(), MicPermissionState::denied);
    EXPECT_FALSE(controller.continuous());
    speech.granted = true;
    speech.recorderStarts = false;
    EXPECT_FALSE(listen());
    EXPECT_EQ(controller.state().value(), ElumaVoiceState::idle);
    speech.recorderStarts = true;
    speech.holdPlayback = true;
    // holdPlayback leaves this task suspended, which keeps the controller in the speaking state
    // until stopSpeaking() releases the playback.
    auto speaking = controller.speak(QStringLiteral("잠깐만"));
    settle();
    ASSERT_EQ(controller.state().value(), ElumaVoiceState::speaking);
    EXPECT_FALSE(listen());
    run(controller.stopSpeaking());
    settle();
    EXPECT_EQ(controller.state().value(), ElumaVoiceState::idle);
}

// Changing the notifier is enough to cancel the recording; no call to the controller is made.
// While it is off, speak() returns false and no line reaches playback.
TEST_F(VoiceControllerTest, switchingTheAssistantOffCancelsListening) {
    ASSERT_TRUE(listen());
    assistantOn.setValue(false);
    settle();
    EXPECT_EQ(speech.cancels, 1);
    EXPECT_EQ(controller.state().value(), ElumaVoiceState::idle);
    EXPECT_FALSE(run(controller.speak(QStringLiteral("hello"))));
    EXPECT_TRUE(speech.spoken.isEmpty());
}

// ---- echo guard ----

struct EchoCase {
    const char* name;
    const char* heard;
    const char* reply;
    bool echo;
};

// isEchoOfReply() is static, so no controller or clock is needed.
class EchoGuardTest : public ::testing::TestWithParam<EchoCase> {};

TEST_P(EchoGuardTest, comparesNormalisedTexts) {
    EXPECT_EQ(ElumaVoiceController::isEchoOfReply(QString::fromUtf8(GetParam().heard), QString::fromUtf8(GetParam().reply)),
              GetParam().echo);
}

// Counted without spaces, the contained text has 8 units and passes, while 7 identical units are
// too few. In the bigram case each text has 10 units and 9 pairs, of which the first 7 are shared.
// Japanese normalises to nothing, and an empty text is no echo even of itself.
INSTANTIATE_TEST_SUITE_P(
    Texts, EchoGuardTest,
    ::testing::Values(EchoCase{"sameButSpacesAndCase", "Let's Go Hunting Now", "lets go hunting now!", true},
                      EchoCase{"contained", "사냥터로 이동할게", "좋아 사냥터로 이동할게 조심해", true},
                      EchoCase{"similarBigrams", "강남 사냥터로 가자 지금", "강남 사냥터로 가자 이제", true},
                      EchoCase{"sevenUnitsNeverEcho", "abcdefg", "abcdefg", false},
                      EchoCase{"japaneseNormalisesToNothing", "狩りに行きましょう今すぐ", "狩りに行きましょう今すぐ", false},
                      EchoCase{"different", "물약 몇 개 남았어", "강남 사냥터로 가자 이제", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- speaking ----

TEST_F(VoiceControllerTest, speakPlaysTheLineInTheResolvedLanguageAndReturnsToIdle) {
    // A blank line is refused before playback, so it leaves no entry in `spoken`.
    EXPECT_FALSE(run(controller.speak(QStringLiteral("   "))));
    EXPECT_TRUE(run(controller.speak(QStringLiteral(" Hello there "), 7)));
    EXPECT_EQ(speech.spoken, QStringList{QStringLiteral("Hello there")});
    EXPECT_EQ(speech.spokenLangs, QStringList{QStringLiteral("en")});
    EXPECT_EQ(speech.lastSid, 7);
    controller.setGameLang(QStringLiteral("ja"));
    // Without a sid, the fake's effectiveElumaSid() applies, hence the 3 below.
    EXPECT_TRUE(run(controller.speak(QStringLiteral("こんにちは"))));
    EXPECT_EQ(speech.spokenLangs.last(), QStringLiteral("ja"));
    EXPECT_EQ(speech.lastSid, 3);
    EXPECT_EQ(controller.state().value(), ElumaVoiceState::idle);
}

TEST_F(VoiceControllerTest, waitingForTheModelGivesUpWhenTheBootstrapFailed) {
    speech.ttsReady = false;
    speech.boot = voice::ElumaBootStatus::error;
    bool done = false;
    // Starts as true so that the false checked at the end must have been written by the coroutine.
    bool played = true;
    const auto speakWaiting = [&]() -> QCoro::Task<> {
        played = co_await controller.speak(QStringLiteral("hi"), std::nullopt, true);
        done = true;
    };
    // Started without run(), which would block while the clock stands still. The named lambda must
    // outlive the task, since the coroutine reaches its captures through it.
    auto task = speakWaiting();
    settle();
    clock.advance(150);
    settle();
    EXPECT_TRUE(done);
    EXPECT_FALSE(played);
}

TEST_F(VoiceControllerTest, waitingForTheModelSpeaksOnceItIsReady) {
    speech.ttsReady = false;
    speech.boot = voice::ElumaBootStatus::downloading;
    bool played = false;
    const auto speakWaiting = [&]() -> QCoro::Task<> {
        played = co_await controller.speak(QStringLiteral("hi"), std::nullopt, true);
    };
    auto task = speakWaiting();
    // 600 ms of downloading must not end the wait; the model turns ready only afterwards, and the
    // next 150 ms suffice to notice it.
    clock.advance(600);
    speech.ttsReady = true;
    clock.advance(150);
    settle();
    EXPECT_TRUE(played);
    EXPECT_EQ(speech.spoken, QStringList{QStringLiteral("hi")});
}

// ---- microphone permission ----

TEST_F(VoiceControllerTest, permissionReadsUnknownUntilTheMicrophoneWasEverRequested) {
    speech.granted = false;
    run(controller.refreshMicPermission());
    EXPECT_EQ(controller.micPermission().value(), MicPermissionState::unknown);
    // The refresh only checks (false) and doesn't ask the user, so a refusal still reads as
    // unknown. listen() then asks for real and stores the key, after which the same refusal reads
    // as denied.
    EXPECT_EQ(speech.permissionRequests, QList<bool>{false});
    EXPECT_FALSE(listen());
    EXPECT_EQ(preferences.contents().value(QStringLiteral("eluma_mic_requested_before")), QStringLiteral("true"));
    run(controller.refreshMicPermission());
    EXPECT_EQ(controller.micPermission().value(), MicPermissionState::denied);
}

TEST_F(VoiceControllerTest, aStoredRequestFromAnEarlierRunReadsAsDenied) {
    // Writing the key directly replaces a listen() in an earlier run.
    run(preferences.write(QStringLiteral("eluma_mic_requested_before"), QStringLiteral("true")));
    speech.granted = false;
    run(controller.refreshMicPermission());
    EXPECT_EQ(controller.micPermission().value(), MicPermissionState::denied);
    // A present grant outweighs the stored key.
    speech.granted = true;
    run(controller.refreshMicPermission());
    EXPECT_EQ(controller.micPermission().value(), MicPermissionState::granted);
    EXPECT_TRUE(controller.micGranted().value());
}

}  // namespace
