/*
 * Exercises the mixing engine without a sound device, by rendering its output into memory and
 * examining the samples. A test starts sounds on an engine with an offline output, asks the
 * renderer for a stretch of time or a number of frames, and then looks at levels, zero crossings
 * or the validity of voice handles. Because the mix advances only when rendered, fades and endings
 * can be checked at chosen frames. Constant sounds make a level readable straight from the output,
 * while sine tones reveal gaps and changes of pitch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/audio_test_support.h"

namespace {

using audio_test::OfflineEngine;
using audio_test::sampleSound;

constexpr int kRate = 44100;

TEST(AudioEngine, fadeMovesLinearlyAndReachesItsTargetAtItsDuration) {
    OfflineEngine e;
    // Full-scale constant input makes each output sample equal to the voice's volume. Looping
    // keeps the voice alive for as long as the test renders.
    const auto h = e.engine.play(sampleSound(audio_test::constant(1.0f, kRate)), 0.0f, 0.0f, true);
    e.engine.fadeVolume(h, 0.8f, 0.5);

    // 250 ms is half of the 0.5 s fade from 0 to 0.8, so the last sample should be near 0.4 and
    // the middle one near 0.2. The next 250 ms finish the fade.
    const auto first = audio_test::channel(e.renderer.render(250), 0);
    EXPECT_NEAR(first.back(), 0.4f, 0.001f);
    EXPECT_NEAR(first[first.size() / 2], 0.2f, 0.001f);
    const auto second = audio_test::channel(e.renderer.render(250), 0);
    EXPECT_NEAR(second.back(), 0.8f, 0.001f);
    EXPECT_FLOAT_EQ(*e.engine.volume(h), 0.8f);
    // It stays at the target after the fade.
    EXPECT_FLOAT_EQ(audio_test::channel(e.renderer.render(100), 0).back(), 0.8f);
}

TEST(AudioEngine, settingTheVolumeEndsAFadeAndActsAtOnce) {
    OfflineEngine e;
    const auto h = e.engine.play(sampleSound(audio_test::constant(1.0f, kRate)), 1.0f, 0.0f, true);
    e.engine.fadeVolume(h, 0.0f, 1.0);
    // Leaves the one-second fade about a tenth done, at a volume near 0.9, when the direct setting
    // arrives.
    e.renderer.render(100);
    e.engine.setVolume(h, 0.3f);
    // Both ends of the stretch are checked: the first sample shows that the setting acts at once,
    // the last that the old fade no longer pulls the volume down.
    const auto left = audio_test::channel(e.renderer.render(300), 0);
    EXPECT_FLOAT_EQ(left.front(), 0.3f);
    EXPECT_FLOAT_EQ(left.back(), 0.3f);
}

TEST(AudioEngine, protectedVoiceSurvivesFortyOneShotsWhileUnprotectedOnesAreTaken) {
    OfflineEngine e;
    ASSERT_EQ(e.engine.maxActiveVoiceCount(), 32);
    const auto music = e.engine.play(sampleSound(audio_test::constant(0.1f, kRate)), 1.0f, 0.0f, true);
    e.engine.setProtectVoice(music, true);
    std::vector<audio::Handle> shots;
    for (int i = 0; i < 40; ++i)
        shots.push_back(e.engine.play(sampleSound(audio_test::constant(0.1f, kRate))));

    EXPECT_TRUE(e.engine.isValidVoiceHandle(music));
    EXPECT_EQ(e.engine.activeVoiceCount(), 32);
    // The music holds one of the 32 voices, which leaves 31 for the shots. Shots 31 to 39 each
    // take the oldest unprotected voice, so shots 0 to 8 are lost and those from 9 on survive.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(e.engine.isValidVoiceHandle(shots[i]), i >= 9) << "shot " << i;

    e.engine.setProtectVoice(music, false);
    e.engine.play(sampleSound(audio_test::constant(0.1f, kRate)));
    EXPECT_FALSE(e.engine.isValidVoiceHandle(music)) << "unprotected, it is the oldest";
}

TEST(AudioEngine, aNewSoundFindsNoVoiceWhenEveryVoiceIsProtected) {
    OfflineEngine e;
    e.engine.setMaxActiveVoiceCount(2);
    for (int i = 0; i < 2; ++i)
        e.engine.setProtectVoice(e.engine.play(sampleSound(audio_test::constant(0.1f, 100)), 1, 0, true),
                                 true);
    // Handle 0 means that no voice was given. The request is dropped and the two protected voices
    // play on.
    EXPECT_EQ(e.engine.play(sampleSound(audio_test::constant(0.1f, 100))), 0u);
    EXPECT_EQ(e.engine.activeVoiceCount(), 2);
}

TEST(AudioEngine, handleTurnsInvalidAfterStopAndAfterItsNaturalEnd) {
    OfflineEngine e;
    const auto stopped = e.engine.play(sampleSound(audio_test::constant(0.5f, kRate)));
    // 441 frames last 10 ms at 44.1 kHz, so this voice ends within the 20 ms rendered below, while
    // the other would last a second if it were not stopped.
    const auto ending = e.engine.play(sampleSound(audio_test::constant(0.5f, 441)));
    EXPECT_TRUE(e.engine.isValidVoiceHandle(stopped));
    EXPECT_TRUE(e.engine.isValidVoiceHandle(ending));
    EXPECT_FALSE(e.engine.isValidVoiceHandle(0));

    e.engine.stop(stopped);
    EXPECT_FALSE(e.engine.isValidVoiceHandle(stopped));
    e.engine.setVolume(stopped, 1.0f);  // a stale handle is ignored
    const auto left = audio_test::channel(e.renderer.render(20), 0);
    EXPECT_FALSE(e.engine.isValidVoiceHandle(ending));
    // The stopped voice adds nothing, so the output is the short sound alone: index 440 is its
    // last frame and 441 the first one after it.
    EXPECT_FLOAT_EQ(left[440], 0.5f);
    EXPECT_FLOAT_EQ(left[441], 0.0f) << "the voice plays exactly its frames";
    EXPECT_EQ(e.engine.activeVoiceCount(), 0);
}

TEST(AudioEngine, playingBeforeInitOrAfterDeinitGivesNoVoice) {
    audio::Engine engine(audio::OfflineOutput::factory());
    EXPECT_FALSE(engine.isInitialized());
    // An engine that has not been initialized refuses with handle 0 and does not queue the sound
    // for later.
    EXPECT_EQ(engine.play(sampleSound(audio_test::constant(0.5f, 10))), 0u);
    std::string error;
    ASSERT_TRUE(engine.init(error));
    const auto h = engine.play(sampleSound(audio_test::constant(0.5f, 10)));
    EXPECT_TRUE(engine.isValidVoiceHandle(h));
    // Shutting down ends the voices as well, so handles from before become invalid.
    engine.deinit();
    EXPECT_FALSE(engine.isValidVoiceHandle(h));
}

TEST(AudioEngine, globalVolumeZeroSilencesEveryVoice) {
    OfflineEngine e;
    for (float pan : {-1.0f, 0.0f, 1.0f})
        e.engine.play(sampleSound(audio_test::sine(440, 1.0)), 1.0f, pan, true);
    e.engine.setGlobalVolume(0.0f);
    EXPECT_EQ(audio_test::peak(e.renderer.render(100)), 0.0f);
    e.engine.setGlobalVolume(1.0f);
    // The looping voices are audible again without being restarted, so a global volume of zero
    // mutes them but does not end them.
    EXPECT_GT(audio_test::peak(e.renderer.render(100)), 0.4f);
}

TEST(AudioEngine, sumIsClippedToFullScale) {
    OfflineEngine e;
    // Four voices at 0.5 add up to 2.0, which has to come out as 1.0.
    for (int i = 0; i < 4; ++i) e.engine.play(sampleSound(audio_test::constant(0.5f, kRate)));
    EXPECT_FLOAT_EQ(audio_test::peak(e.renderer.render(10)), 1.0f);
}

// A pan position and the levels expected on the two sides for a mono input of 0.5.
struct PanCase {
    float pan;
    float left;
    float right;
};

void PrintTo(const PanCase& c, std::ostream* os) {
    *os << "pan " << c.pan;
}

class EnginePan : public ::testing::TestWithParam<PanCase> {};

TEST_P(EnginePan, panWeighsTheTwoSides) {
    OfflineEngine e;
    e.engine.play(sampleSound(audio_test::constant(0.5f, kRate)), 1.0f, GetParam().pan);
    // Output frames are interleaved, so the first two values are the left and right sample of
    // frame 0.
    const auto out = e.renderer.renderFrames(10);
    EXPECT_FLOAT_EQ(out[0], GetParam().left);
    EXPECT_FLOAT_EQ(out[1], GetParam().right);
}

// Only the side the sound moves away from is lowered, by 1 - |pan|: pan 0.5 gives 0.5 * (1 - 0.5)
// = 0.25 on the left and the full 0.5 on the right. Values out of range are clamped, so -3 acts
// like -1.
INSTANTIATE_TEST_SUITE_P(Cases, EnginePan,
                         ::testing::Values(PanCase{0.0f, 0.5f, 0.5f}, PanCase{1.0f, 0.0f, 0.5f},
                                           PanCase{-1.0f, 0.5f, 0.0f}, PanCase{0.5f, 0.25f, 0.5f},
                                           PanCase{-3.0f, 0.5f, 0.0f}));

TEST(AudioEngine, loopOfAConstantSoundHasNoDipAtItsSeam) {
    OfflineEngine e;
    e.engine.play(sampleSound(audio_test::constant(0.5f, 1000)), 1.0f, 0.0f, true);
    // 5000 frames of a 1000-frame loop pass the seam several times, first at frame 1000.
    const auto left = audio_test::channel(e.renderer.renderFrames(5000), 0);
    for (std::size_t i = 0; i < left.size(); ++i) ASSERT_FLOAT_EQ(left[i], 0.5f) << "frame " << i;
}

TEST(AudioEngine, loopOfWholePeriodsContinuesTheWaveAcrossTheSeam) {
    OfflineEngine e;
    // 100 Hz at 44.1 kHz: 441 frames per period, ten periods per loop.
    e.engine.play(sampleSound(audio_test::sine(100, 0.1)), 1.0f, 0.0f, true);
    // Three full loops and 100 frames more, so the seams at 4410, 8820 and 13230 all fall inside
    // the stretch.
    const auto left = audio_test::channel(e.renderer.renderFrames(3 * 4410 + 100), 0);
    for (std::size_t i = 0; i < left.size(); ++i) {
        // The remainder maps a frame to its place in the loop: frame 4411 must equal frame 1. The
        // factor 0.5 is the amplitude of the test tone.
        const double expected =
            0.5 * std::sin(2 * std::numbers::pi * 100 * static_cast<double>(i % 4410) / kRate);
        ASSERT_NEAR(left[i], expected, 1e-5) << "frame " << i;
    }
}

TEST(AudioEngine, soundsAtAnotherRateAreConvertedToTheOutputRate) {
    OfflineEngine e;
    e.engine.play(sampleSound(audio_test::sine(441, 1.0, 22050, 2)), 1.0f, 0.0f, true);
    // One second of output. If the 22050 Hz frames were played one for one at 44100 Hz, the tone
    // would sound an octave higher and give about 882 crossings in place of 441.
    const auto out = e.renderer.render(1000);
    EXPECT_NEAR(audio_test::upwardCrossings(audio_test::channel(out, 0)), 441, 2);
    EXPECT_NEAR(audio_test::upwardCrossings(audio_test::channel(out, 1)), 441, 2);
    EXPECT_LT(audio_test::longestQuietRun(audio_test::channel(out, 0), 0.001f), 4u) << "no gap at the seam";
}

TEST(AudioEngine, streamedMusicLoopsWithoutAGap) {
    for (const char* name : {"tone_440.ogg", "tone_440.mp3"}) {
        SCOPED_TRACE(name);
        OfflineEngine e;
        std::string error;
        auto music = audio::StreamedSound::load(audio_test::fixture(name), error);
        ASSERT_TRUE(music) << error;
        const auto h = e.engine.play(music, 1.0f, 0.0f, true);
        // 2.5 s of a one-second file force the stream to restart twice, and 440 Hz over that time
        // gives 1100 crossings.
        const auto left = audio_test::channel(e.renderer.render(2500), 0);
        EXPECT_TRUE(e.engine.isValidVoiceHandle(h));
        EXPECT_NEAR(audio_test::upwardCrossings(left), 1100, 6);
        // A tone at 440 Hz is never near zero for more than a couple of frames; a gap at a seam would be.
        EXPECT_LT(audio_test::longestQuietRun(left, 0.01f), 5u);
    }
}

}  // namespace
