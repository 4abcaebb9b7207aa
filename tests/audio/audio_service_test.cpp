/*
 * Tests sound effects, start-up and the saving of settings in AudioService. Effects are checked by
 * the voices that appear in the engine: whether a cue passes muting, the volume floor and the
 * throttle, and how loud it is after master, category and distance. Footsteps take the same way
 * through the service. The start-up tests cover stored settings, missing files and an engine
 * without a device, and the last ones step the clock through the delay that merges changes into
 * one write.
 */
#include "support/missing_audio_device.h"
#include "support/service_fixture.h"

namespace {

using audio_test::ServiceTest;
using game_audio::ActorState;
using game_audio::AudioCue;
using game_audio::PlayOptions;
using game_audio::SoundCategory;

class AudioServiceEffects : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The files must be in place before the service starts, because it loads its effects while
        // initialising.
        placeAllEffects();
        startService();
    }
    /// Volumes of the voices that are playing.
    std::vector<float> playing() const {
        // An empty result means that no voice was started, which is how the tests recognise a
        // dropped effect.
        std::vector<float> volumes;
        for (audio::Handle h : engine.activeHandles()) volumes.push_back(voiceVolume(h));
        return volumes;
    }
};

// One request and the volume its voice must have. No expected value means that no voice may be
// started, which is different from a voice at volume 0.
struct LoudnessCase {
    const char* label;
    AudioCue cue;
    PlayOptions options;
    std::optional<float> expected;  // nullopt: nothing plays
};
void PrintTo(const LoudnessCase& c, std::ostream* os) {
    *os << c.label;
}

class AudioServiceLoudness : public AudioServiceEffects,
                             public ::testing::WithParamInterface<LoudnessCase> {};

TEST_P(AudioServiceLoudness, volumeIsCueTimesMasterTimesCategoryTimesDistance) {
    const LoudnessCase& c = GetParam();
    service->play(c.cue, c.options);
    const auto volumes = playing();
    // A dropped cue must leave no voice at all, so the check stops here before reading an element
    // that does not exist.
    if (!c.expected) {
        EXPECT_TRUE(volumes.empty());
        return;
    }
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_NEAR(volumes[0], *c.expected, 1e-6);
}

// A mob hit has cue volume 0.5, so at the default settings it plays at 0.5 x 0.33 x 1.0 = 0.165.
// Distance scales this by (1 - d / 760) squared: 380 px gives 0.25 and so 0.04125, and from 760 px
// on nothing is left. At 610 px the factor is about 0.039, which with master is about 0.013 before
// the cue's own volume, and the result falls under the floor of 0.01. The crit gives 0.95 x 0.33 =
// 0.3135.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioServiceLoudness,
    ::testing::Values(
        LoudnessCase{"mob hit at 380 px", AudioCue::mobHit, {.distancePx = 380}, 0.04125f},
        LoudnessCase{"mob hit at 0 px", AudioCue::mobHit, {.distancePx = 0}, 0.165f},
        LoudnessCase{"mob hit without distance", AudioCue::mobHit, {}, 0.165f},
        LoudnessCase{"mob hit at 760 px", AudioCue::mobHit, {.distancePx = 760}, std::nullopt},
        LoudnessCase{"mob hit at 2000 px", AudioCue::mobHit, {.distancePx = 2000}, std::nullopt},
        LoudnessCase{
            "far enough to fall under the floor", AudioCue::uiClick, {.distancePx = 610}, std::nullopt},
        LoudnessCase{"crit of the fourth set", AudioCue::critHit, {.setIndex = 4}, 0.3135f},
        LoudnessCase{"music cue has no file", AudioCue::bgmField, {}, std::nullopt}));

// A pan of -5 must act as hard left: exact silence on the right and an audible signal on the left.
TEST_F(AudioServiceEffects, panIsClampedToTheSides) {
    service->play(AudioCue::uiClick, {.panX = -5});
    const auto out = renderer.renderFrames(200);
    EXPECT_EQ(audio_test::peak(audio_test::channel(out, 1)), 0.0f);
    EXPECT_GT(audio_test::peak(audio_test::channel(out, 0)), 0.01f);
}

// The floor itself counts as silent. The clock does not move between the two requests, so a
// cooldown started by the first would refuse the second.
TEST_F(AudioServiceEffects, volumeOfExactlyTheFloorPlaysNothingAndStartsNoCooldown) {
    service->setVolume(SoundCategory::master, 0.02);  // mob hit: 0.5 x 0.02 x 1 = 0.01
    service->play(AudioCue::mobHit);
    EXPECT_TRUE(playing().empty());
    service->setVolume(SoundCategory::master, 1.0);
    service->play(AudioCue::mobHit);
    EXPECT_EQ(playing().size(), 1u) << "no cooldown was started by the silent request";
}

// The plays come at 0, 50, 150 and 200 ms; the third finds the window full and the fourth opens a
// new one. Nothing is rendered in between, so voices started earlier are still counted.
TEST_F(AudioServiceEffects, threeCuesWithin150MsGiveTwoAndARefusedPlayKeepsTheCooldown) {
    service->play(AudioCue::uiClick);
    clock.advance(50);
    service->play(AudioCue::uiConfirm);
    clock.advance(100);
    service->play(AudioCue::uiCancel);
    EXPECT_EQ(engine.activeVoiceCount(), 2);
    clock.advance(50);
    service->play(AudioCue::uiError);
    EXPECT_EQ(engine.activeVoiceCount(), 3) << "200 ms after the first, a new window";

    engine.stopAll();
    // Moves past the window and the cooldowns of the first part, so that the second starts fresh.
    clock.advance(1000);
    service->play(AudioCue::pcDeath);  // cooldown 560 ms
    clock.advance(300);
    service->play(AudioCue::pcDeath);
    // 300 + 260 = 560 ms after the accepted play, but only 260 after the refused one, so this
    // passes only if the refusal left the cooldown alone.
    clock.advance(260);
    service->play(AudioCue::pcDeath);
    EXPECT_EQ(engine.activeVoiceCount(), 2);
}

// The global volume belongs to the whole engine, music included, so muting has to drop the effect
// before it reaches the engine.
TEST_F(AudioServiceEffects, mutedDropsEffectsWithoutTouchingTheGlobalVolume) {
    service->setMuted(true);
    service->play(AudioCue::uiClick);
    EXPECT_TRUE(playing().empty());
    EXPECT_EQ(engine.globalVolume(), 1.0f);
    service->toggleMuted();
    EXPECT_FALSE(service->muted().value());
    // The same cue at the same clock time as the muted one: it plays because the dropped request
    // used up no cooldown.
    service->play(AudioCue::uiClick);
    EXPECT_EQ(playing().size(), 1u);
}

// Both switches are set together and cleared together, so the test covers their joint effect and
// not which of them causes what.
TEST_F(AudioServiceEffects, listeningCompanionDropsEffectsAndSilencesTheEngine) {
    service->setSuppressed(true);
    service->setMicMute(true);
    service->play(AudioCue::uiClick);
    EXPECT_TRUE(playing().empty());
    EXPECT_EQ(engine.globalVolume(), 0.0f);
    service->setSuppressed(false);
    service->setMicMute(false);
    EXPECT_EQ(engine.globalVolume(), 1.0f);
    service->play(AudioCue::uiClick);
    EXPECT_EQ(playing().size(), 1u);
}

// Feeds the footstep timer through the service and counts the voices. The walk needs three frames
// of 0.15 s; later 0.35 s of walking plus one frame of running passes the 0.30 s of a run.
TEST_F(AudioServiceEffects, footstepsFollowTheWalkThenRunCadence) {
    for (int i = 0; i < 2; ++i) service->updateFootsteps(ActorState::walk, 0.15);
    EXPECT_EQ(engine.activeVoiceCount(), 0);
    service->updateFootsteps(ActorState::walk, 0.15);
    EXPECT_EQ(engine.activeVoiceCount(), 1) << "first step after 0.45 s";
    engine.stopAll();
    // Leaves the throttle's window and cooldown behind, so that only the step timer decides what
    // follows.
    clock.advance(1000);
    service->updateFootsteps(ActorState::walk, 0.35);
    service->updateFootsteps(ActorState::run, 1.0 / 60);
    ASSERT_EQ(engine.activeVoiceCount(), 1) << "a run step on the next frame";
    // Cue volume 0.3 times master 0.33, with the footstep category at 1.0.
    EXPECT_NEAR(voiceVolume(engine.activeHandles()[0]), 0.3 * 0.33, 1e-6);
    // If idle time counted, 0.29 + 0.29 would pass 0.30 and give a second step.
    service->updateFootsteps(ActorState::idle, 0.29);
    service->updateFootsteps(ActorState::run, 0.29);
    EXPECT_EQ(engine.activeVoiceCount(), 1) << "stopping reset the timer";
}

TEST_F(ServiceTest, nothingPlaysBeforeTheServiceIsReady) {
    placeAllEffects();
    makeService();
    service->play(AudioCue::uiClick);
    // A full second is enough for a run step, so the missing voice is due to the service not being
    // ready.
    service->updateFootsteps(ActorState::run, 1.0);
    EXPECT_EQ(engine.activeVoiceCount(), 0);
    EXPECT_FALSE(service->ready());
}

// Only two of the effect files exist, one of each format, and the stored settings name only the
// master volume. Start-up must cope with both: volumes that are not stored keep their defaults,
// and missing files are logged without stopping the rest.
TEST_F(ServiceTest, initialisationAppliesStoredSettingsLoadsEachFileOnceAndLogsMissingOnes) {
    placeAsset("assets/audio/sfx/ui/click.mp3", "blip.mp3");
    placeAsset("assets/audio/sfx/skill/drone.ogg", "blip.ogg");
    storage.values.insert("sound_settings_v1",
                          R"({"version":1,"muted":false,"voiceAssistant":false,"volumes":{"master":0.5}})");
    startService();
    EXPECT_EQ(service->volume(SoundCategory::master).value(), 0.5);
    EXPECT_EQ(service->volume(SoundCategory::bgm).value(), 0.6);
    EXPECT_FALSE(service->voiceAssistantEnabled().value());
    EXPECT_EQ(engine.maxActiveVoiceCount(), 32);
    EXPECT_EQ(loader.effectLoads.size(), 159) << "a path that repeats is loaded once";
    // 159 distinct paths less the two files placed above.
    EXPECT_EQ(log.matching("[AudioService] SFX 로드 실패(").size(), 157);
    EXPECT_EQ(log.matching("[AudioService] SFX 로드 실패(sfx/mob/recon/attack_00.mp3): ").size(), 1);

    service->play(AudioCue::uiClick);
    service->play(AudioCue::uiConfirm);  // not loaded: nothing plays, though it took a place in the window
    // The two requests before it have filled the window, but a skill cue does not use it, so the
    // drone becomes the second voice.
    service->play(AudioCue::skillDrone);
    EXPECT_EQ(engine.activeVoiceCount(), 2);
    EXPECT_TRUE(storage.writes.isEmpty()) << "loading saves nothing";
}

// A missing device must not keep the service from becoming ready, or callers waiting for it would
// be stuck. It logs the cause, skips loading the effects and ignores later plays.
TEST_F(ServiceTest, engineThatCannotStartLeavesAReadyServiceWithoutSound) {
    audio::Engine broken([] {
        return std::make_unique<testing_support::MissingAudioDevice>();
    });
    placeAllEffects();
    service = std::make_unique<game_audio::AudioService>(
        game_audio::AudioServiceDeps{broken, loader, storage, clock, clock, assets.path(), 7});
    audio_test::finishNow(service->initialize());
    EXPECT_TRUE(service->ready());
    EXPECT_EQ(log.matching("[AudioService] 초기화 경고(사운드 비활성 가능): no audio device").size(), 1);
    EXPECT_TRUE(loader.effectLoads.isEmpty());
    service->play(AudioCue::uiClick);
    audio_test::finishNow(service->playTrack(audio_test::kTrackA));
    EXPECT_EQ(log.matching("[AudioService] BGM crossfade 경고: ").size(), 1);
    EXPECT_EQ(service->currentTrack(), std::nullopt) << "the service does not believe music plays";
    // The engine is a local of this test, so the service using it must be destroyed before the
    // test returns.
    service.reset();
}

// Every change restarts the 400 ms delay. With changes at 0, 300 and 600 ms, the write comes at
// 1000 and not at 400 or 700, and it holds all three values.
TEST_F(ServiceTest, burstOfChangesIsSavedOnce400MsAfterTheLastWithTheValuesOfThatMoment) {
    startService();
    service->setVolume(SoundCategory::master, 0.5);
    clock.advance(300);
    // Above the allowed range on purpose: the saved text below shows 1.0.
    service->setVolume(SoundCategory::bgm, 1.7);
    clock.advance(300);
    service->setMuted(true);
    clock.advance(399);
    EXPECT_TRUE(storage.writes.isEmpty());
    clock.advance(1);
    ASSERT_EQ(storage.writes.size(), 1);
    // Compares the exact text, so the order of the keys and the way numbers are written are fixed
    // too. The two raw strings join into one.
    EXPECT_EQ(storage.values.value("sound_settings_v1"),
              R"({"version":1,"muted":true,"voiceAssistant":true,"volumes":{"master":0.5,"bgm":1.0,)"
              R"("footstep":1.0,"attack":1.0,"effects":1.0}})");
    clock.advance(2000);
    EXPECT_EQ(storage.writes.size(), 1);
}

// Flushing writes at once, 100 ms into the delay, and also cancels the timer. Otherwise the same
// change would be written again at 400 ms.
TEST_F(ServiceTest, changeJustBeforeExitIsSavedWhenThePendingSaveIsFlushed) {
    startService();
    service->setVoiceAssistantEnabled(false);
    clock.advance(100);
    audio_test::finishNow(service->flushPendingSave());
    ASSERT_EQ(storage.writes.size(), 1);
    EXPECT_TRUE(storage.values.value("sound_settings_v1").contains(R"("voiceAssistant":false)"));
    clock.advance(1000);
    EXPECT_EQ(storage.writes.size(), 1) << "the flushed save does not run again";
    audio_test::finishNow(service->flushPendingSave());
    EXPECT_EQ(storage.writes.size(), 1) << "nothing pending, nothing written";
}

}  // namespace
