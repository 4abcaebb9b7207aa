/*
 * Tests how AudioService loads, cross-fades, silences and stops background music. The fixture
 * supplies a real engine, a loader whose loads can be held back and released, and a clock that
 * advance moves forward, so overlapping requests and fades can be stepped through exactly. Most
 * tests request a track, move time on, and then read the voice volume, the number of active voices
 * and the track the service names. The service keeps the requested track apart from the current
 * one, and several tests depend on that difference.
 */
#include "support/service_fixture.h"

namespace {

using audio_test::kTrackA;
using audio_test::kTrackB;
using audio_test::kTrackC;
using audio_test::ServiceTest;
using game_audio::SoundCategory;

// Default master times default music volume, 0.198: the level a track reaches at the end of its
// fade-in.
constexpr float kTrackVolume = 0.33f * 0.6f;

class AudioServiceMusic : public ServiceTest {
protected:
    // The base must set up first, since startService needs the engine, loader and storage it
    // prepares.
    void SetUp() override {
        ServiceTest::SetUp();
        startService();
    }
    // Hands the task to finishNow, for tests in which the load is not held. Tests with overlapping
    // loads call service->playTrack directly.
    void playTrack(const QString& path) { audio_test::finishNow(service->playTrack(path)); }
    /// Tone of what plays, in upward zero crossings over the next 100 ms.
    int pitchOfNext100Ms() {
        return audio_test::upwardCrossings(audio_test::channel(renderer.render(100), 0));
    }
};

// The fade lasts 800 ms and is halfway at 400. During a change both voices play at once, one
// rising as the other falls, and the old one is stopped 50 ms after it has become silent.
TEST_F(AudioServiceMusic, crossFadeTimeline) {
    playTrack(kTrackA);
    const audio::Handle a = service->bgmHandle();
    ASSERT_TRUE(engine.isValidVoiceHandle(a));
    // Protection keeps a burst of effects from taking over the music voice.
    EXPECT_TRUE(engine.isVoiceProtected(a));
    EXPECT_EQ(voiceVolume(a), 0.0f);
    advance(400);
    EXPECT_NEAR(voiceVolume(a), kTrackVolume / 2, 1e-3);
    advance(400);
    EXPECT_NEAR(voiceVolume(a), kTrackVolume, 1e-6);

    playTrack(kTrackA);
    EXPECT_EQ(service->bgmHandle(), a) << "the track that plays is left alone";
    EXPECT_EQ(loader.musicLoads.size(), 1);

    playTrack(kTrackB);
    const audio::Handle b = service->bgmHandle();
    ASSERT_NE(b, a);
    advance(400);
    EXPECT_NEAR(voiceVolume(b), kTrackVolume / 2, 1e-3);
    EXPECT_NEAR(voiceVolume(a), kTrackVolume / 2, 1e-3);
    advance(400);
    EXPECT_NEAR(voiceVolume(b), kTrackVolume, 1e-6);
    EXPECT_EQ(voiceVolume(a), 0.0f);
    // 400 + 400 + 49 = 849 ms since the change, so the silent old voice still exists; one more
    // millisecond removes it.
    advance(49);
    EXPECT_TRUE(engine.isValidVoiceHandle(a));
    advance(1);
    EXPECT_FALSE(engine.isValidVoiceHandle(a)) << "stopped 850 ms after the cross-fade began";
    EXPECT_EQ(engine.activeVoiceCount(), 1);
    EXPECT_EQ(service->currentTrack(), kTrackB);

    // This is the second change to a different track, yet the load count stays at two: one for
    // each path.
    playTrack(kTrackA);
    EXPECT_EQ(loader.musicLoads.size(), 2) << "a track once loaded is kept";
}

struct OverlapCase {
    const char* label;
    bool laterLoadFinishesFirst;
};
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.label;
}

// AudioServiceMusic already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class AudioServiceOverlap : public AudioServiceMusic, public ::testing::WithParamInterface<OverlapCase> {};

// The order of requests decides, not the order in which loads finish. When C finishes first, the
// late B must not replace it; when B finishes first, it may start but must give way to C.
TEST_P(AudioServiceOverlap, onlyTheLastRequestedTrackKeepsPlaying) {
    playTrack(kTrackA);
    advance(1000);
    loader.hold(kTrackB);
    loader.hold(kTrackC);
    // Neither task is waited for, because both loads are held and cannot finish yet.
    service->playTrack(kTrackB);
    service->playTrack(kTrackC);
    const bool swap = GetParam().laterLoadFinishesFirst;
    loader.release(swap ? kTrackC : kTrackB);
    advance(100);
    loader.release(swap ? kTrackB : kTrackC);
    // Longer than the 850 ms a replaced voice may live, so a single voice must be left.
    advance(1000);

    EXPECT_EQ(service->currentTrack(), kTrackC);
    EXPECT_EQ(engine.activeVoiceCount(), 1);
    EXPECT_TRUE(engine.isValidVoiceHandle(service->bgmHandle()));
    // 880 Hz over 100 ms gives 88 upward crossings, with 2 allowed for the cut at the ends.
    EXPECT_NEAR(pitchOfNext100Ms(), 88, 2) << "the 880 Hz track plays";
}

INSTANTIATE_TEST_SUITE_P(Orders, AudioServiceOverlap,
                         ::testing::Values(OverlapCase{"earlier load finishes first", false},
                                           OverlapCase{"later load finishes first", true}));

TEST_F(AudioServiceMusic, stopDuringALoadStartsNothingWhenTheLoadFinishes) {
    loader.hold(kTrackB);
    service->playTrack(kTrackB);
    audio_test::finishNow(service->stopBgm());
    loader.release(kTrackB);
    advance(1000);
    EXPECT_EQ(engine.activeVoiceCount(), 0);
    EXPECT_EQ(service->currentTrack(), std::nullopt);
    // Stopping clears the current track but not the request, which the entry music switch can
    // replay later.
    EXPECT_EQ(service->requestedTrack(), kTrackB);
}

// A failed load must leave the old track, its voice and its name untouched, and must not be
// remembered as a result.
TEST_F(AudioServiceMusic, trackThatFailsToLoadIsNotBelievedToPlayAndLoadsAgainLater) {
    const QString missing = QStringLiteral("assets/background_music/edit_screen.ogg");
    playTrack(kTrackA);
    const audio::Handle a = service->bgmHandle();
    playTrack(missing);
    EXPECT_EQ(log.matching("[AudioService] BGM crossfade 경고: ").size(), 1);
    EXPECT_EQ(service->currentTrack(), kTrackA) << "the old track keeps playing and is named";
    EXPECT_EQ(service->bgmHandle(), a);
    EXPECT_TRUE(engine.isValidVoiceHandle(a));

    // Once the file exists the same request succeeds. That works only if the failure was not kept
    // and the path was not taken for the current track.
    placeAsset(missing, "tone_880.ogg");
    playTrack(missing);
    EXPECT_EQ(service->currentTrack(), missing);
    EXPECT_NE(service->bgmHandle(), a);
    advance(900);
    EXPECT_EQ(engine.activeVoiceCount(), 1);
    EXPECT_NEAR(pitchOfNext100Ms(), 88, 2);
}

TEST_F(AudioServiceMusic, firstTrackThatFailsToLoadLeavesNoTrackNamed) {
    playTrack(QStringLiteral("assets/background_music/nothing_here.ogg"));
    EXPECT_EQ(service->currentTrack(), std::nullopt);
    // Handle 0 means that there is no voice.
    EXPECT_EQ(service->bgmHandle(), 0u);
}

// Muting comes 300 ms into the fade-in. The 1000 ms that follow would finish the 800 ms fade, so a
// volume still at 0 shows that the fade was cancelled and not just overridden once. Unmuting jumps
// to the full level without a new fade.
TEST_F(AudioServiceMusic, mutedMusicRunsSilentlyAndUnmutingRestoresItAtOnce) {
    playTrack(kTrackA);
    advance(300);
    service->setMuted(true);
    EXPECT_EQ(voiceVolume(service->bgmHandle()), 0.0f);
    advance(1000);
    EXPECT_EQ(voiceVolume(service->bgmHandle()), 0.0f) << "muting ended the fade-in";
    EXPECT_TRUE(engine.isValidVoiceHandle(service->bgmHandle()));
    service->setMuted(false);
    EXPECT_NEAR(voiceVolume(service->bgmHandle()), kTrackVolume, 1e-6);
}

TEST_F(AudioServiceMusic, trackStartedWhileMutedOrSuppressedFadesToSilence) {
    service->setSuppressed(true);
    playTrack(kTrackA);
    advance(900);
    EXPECT_EQ(voiceVolume(service->bgmHandle()), 0.0f);
    service->setSuppressed(false);
    EXPECT_NEAR(voiceVolume(service->bgmHandle()), kTrackVolume, 1e-6);
}

TEST_F(AudioServiceMusic, raisingTheMusicVolumeActsAtOnce) {
    playTrack(kTrackA);
    advance(900);
    service->setVolume(SoundCategory::bgm, 1.0);
    EXPECT_NEAR(voiceVolume(service->bgmHandle()), 0.33f, 1e-6);
    service->setVolume(SoundCategory::master, 3.0);
    EXPECT_NEAR(voiceVolume(service->bgmHandle()), 1.0f, 1e-6);
}

// While the switch is off a request is only remembered. Turning it on plays that request, and
// turning it off stops the music.
TEST_F(AudioServiceMusic, entryMusicSwitchRemembersAndReplaysTheRequestedTrack) {
    service->setEntryBgmEnabled(false);
    playTrack(kTrackB);
    EXPECT_EQ(engine.activeVoiceCount(), 0);
    EXPECT_EQ(service->requestedTrack(), kTrackB);
    service->setEntryBgmEnabled(true);
    EXPECT_EQ(service->currentTrack(), kTrackB);
    EXPECT_TRUE(engine.isValidVoiceHandle(service->bgmHandle()));

    audio_test::finishNow(service->stopBgm());
    EXPECT_EQ(engine.activeVoiceCount(), 0);
    EXPECT_EQ(service->currentTrack(), std::nullopt);
    // The switch is already on here; setting it again still restarts the music that stopBgm ended.
    service->setEntryBgmEnabled(true);
    EXPECT_EQ(service->currentTrack(), kTrackB) << "the last requested track plays again";

    service->setEntryBgmEnabled(false);
    EXPECT_EQ(engine.activeVoiceCount(), 0);
}

// Forty effects and the music exceed the limit of 32 active voices that the service sets, so some
// voices must give way, but not this one.
TEST_F(AudioServiceMusic, musicVoiceSurvivesAFightOfEffects) {
    placeAllEffects();
    playTrack(kTrackA);
    for (int i = 0; i < 40; ++i) engine.play(audio_test::sampleSound(audio_test::constant(0.01f, 44100)));
    EXPECT_TRUE(engine.isValidVoiceHandle(service->bgmHandle()));
}

TEST_F(ServiceTest, trackRequestedDuringStartWaitsForItAndEffectsAreDropped) {
    placeAllEffects();
    // One held file is enough to keep initialize pending, which is why the call below is not
    // waited for.
    loader.hold("sfx/ui/click.mp3");
    makeService();
    service->initialize();
    service->playTrack(kTrackA);
    service->play(game_audio::AudioCue::uiOpen);
    EXPECT_FALSE(service->ready());
    EXPECT_EQ(engine.activeVoiceCount(), 0);
    loader.release("sfx/ui/click.mp3");
    EXPECT_TRUE(service->ready());
    EXPECT_EQ(service->currentTrack(), kTrackA);
    // The one voice is the music: the effect asked for during the start was dropped, not queued.
    EXPECT_EQ(engine.activeVoiceCount(), 1);
}

}  // namespace

namespace {

// Runs the service with real background loading, so it needs QCoro::waitFor, which keeps the event
// loop turning until the worker's results arrive.
TEST_F(ServiceTest, startsAndPlaysWithTheWorkerThreadLoader) {
    placeAllEffects();
    game_audio::ThreadedSoundLoader threaded;
    service = std::make_unique<game_audio::AudioService>(
        game_audio::AudioServiceDeps{engine, threaded, storage, clock, clock, assets.path(), 7});
    QCoro::waitFor(service->initialize());
    ASSERT_TRUE(service->ready());
    EXPECT_TRUE(log.matching("SFX 로드 실패").isEmpty());
    service->play(game_audio::AudioCue::uiClick);
    EXPECT_EQ(engine.activeVoiceCount(), 1);
    QCoro::waitFor(service->playTrack(kTrackC));
    EXPECT_EQ(service->currentTrack(), kTrackC);
    EXPECT_TRUE(engine.isValidVoiceHandle(service->bgmHandle()));
    // The loader is a local of this test while service belongs to the fixture, so the service must
    // be destroyed here, before the loader it was given.
    service.reset();
}

}  // namespace
