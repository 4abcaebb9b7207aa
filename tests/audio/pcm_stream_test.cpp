/*
 * Checks a sound that is fed with samples while it plays. Samples are queued on the stream, a
 * voice in the offline engine takes them as frames are rendered, and the stream is finally marked
 * as ended. Until that mark an empty queue only means silence; after it, the voice ends once the
 * queue is drained. The order matters, since samples added after the mark are dropped.
 */
#include "audio/pcm_stream.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/audio_test_support.h"

namespace {

// Neighbouring samples differ by 0.0001 and none is zero for the starts used here, so a skipped,
// repeated or silent frame shows up in the comparison.
std::vector<float> ramp(std::size_t frames, float start) {
    std::vector<float> samples;
    for (std::size_t i = 0; i < frames; ++i) samples.push_back(start + 0.0001f * static_cast<float>(i));
    return samples;
}

TEST(PcmStream, voicePlaysExactlyWhatItIsFedAndWaitsInSilenceWhenStarved) {
    audio_test::OfflineEngine e;
    auto stream = std::make_shared<audio::PcmStream>(44100, 1);
    const auto fed = ramp(1000, 0.1f);
    stream->addSamples(fed);
    const auto h = e.engine.play(stream);

    auto left = audio_test::channel(e.renderer.renderFrames(1500), 0);
    for (std::size_t i = 0; i < 1000; ++i) ASSERT_FLOAT_EQ(left[i], fed[i]) << "frame " << i;
    for (std::size_t i = 1001; i < 1500; ++i) ASSERT_EQ(left[i], 0.0f) << "frame " << i;
    EXPECT_TRUE(e.engine.isValidVoiceHandle(h)) << "a starved stream keeps its voice";

    const auto more = ramp(600, 0.5f);
    stream->addSamples(more);
    // Marked only after the last samples are queued; they must still play in full before the voice
    // ends.
    stream->markEnded();
    left = audio_test::channel(e.renderer.renderFrames(1024), 0);
    // The samples resume within the frames the voice had already taken while starved.
    const auto start = std::find(left.begin(), left.end(), more[0]) - left.begin();
    // If the first sample is not found, start is 1024 and the test stops here, before the loop
    // below could index past the buffer.
    ASSERT_LT(start, 4);
    for (std::size_t i = 0; i < more.size(); ++i) ASSERT_FLOAT_EQ(left[start + i], more[i]) << "frame " << i;
    EXPECT_FALSE(e.engine.isValidVoiceHandle(h)) << "ended and drained";
}

TEST(PcmStream, volumeChangeTakesEffectOnTheNextFramesPlayed) {
    audio_test::OfflineEngine e;
    auto stream = std::make_shared<audio::PcmStream>(44100, 1);
    stream->addSamples(std::vector<float>(4096, 0.5f));
    const auto h = e.engine.play(stream, 1.0f);
    EXPECT_FLOAT_EQ(e.renderer.renderFrames(512)[200], 0.5f);
    // Most of the 4096 frames are still queued, so the change has to apply as they are mixed: the
    // very next sample is 0.5 * 0.2 = 0.1.
    e.engine.setVolume(h, 0.2f);
    EXPECT_FLOAT_EQ(e.renderer.renderFrames(512)[0], 0.1f);
}

TEST(PcmStream, samplesAfterTheEndAreIgnoredAndAnEmptyEndedStreamEndsAtOnce) {
    audio_test::OfflineEngine e;
    auto stream = std::make_shared<audio::PcmStream>(16000, 1);
    stream->markEnded();
    stream->addSamples(std::vector<float>(100, 0.5f));
    EXPECT_EQ(stream->queuedFrames(), 0u);
    const auto h = e.engine.play(stream);
    EXPECT_EQ(audio_test::peak(e.renderer.renderFrames(256)), 0.0f);
    EXPECT_FALSE(e.engine.isValidVoiceHandle(h));
}

TEST(PcmStream, streamAtSixteenKilohertzKeepsItsPitch) {
    audio_test::OfflineEngine e;
    auto stream = std::make_shared<audio::PcmStream>(16000, 1);
    stream->addSamples(audio_test::sine(400, 1.0, 16000).samples);
    stream->markEnded();
    const auto h = e.engine.play(stream);
    // 1200 ms hold the whole one-second tone of 400 periods and leave 200 ms for the voice to end.
    const auto left = audio_test::channel(e.renderer.render(1200), 0);
    EXPECT_NEAR(audio_test::upwardCrossings(left), 400, 2);
    EXPECT_FALSE(e.engine.isValidVoiceHandle(h));
}

}  // namespace
