/*
 * Makes test signals and measures rendered output for the audio tests. Generators fill interleaved
 * float samples, and the measuring functions scan a sample vector once, giving zero for an empty
 * one.
 */
#include "support/audio_test_support.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audio_test {

std::string fixture(const std::string& name) {
    return std::string(VIRNAK_AUDIO_FIXTURE_DIR) + "/" + name;
}

audio::Pcm sine(double frequency, double seconds, int rate, int channels, double amplitude) {
    audio::Pcm pcm{rate, channels, {}};
    // The cast drops a fractional frame: 0.5 s at 44100 Hz gives 22050 frames, 0.00001 s gives
    // none.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto value =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate));
        // Each channel gets the same value, so a stereo sine is identical left and right.
        for (int c = 0; c < channels; ++c) pcm.samples.push_back(value);
    }
    return pcm;
}

audio::Pcm constant(float value, std::size_t frames, int rate) {
    return audio::Pcm{rate, 1, std::vector<float>(frames, value)};
}

std::shared_ptr<const audio::Sound> sampleSound(audio::Pcm pcm) {
    return std::make_shared<audio::SampleSound>(std::move(pcm));
}

std::vector<float> channel(const std::vector<float>& stereo, int index) {
    std::vector<float> out;
    // Steps over whole stereo frames: index 1 on L0 R0 L1 R1 gives R0 R1.
    for (std::size_t i = static_cast<std::size_t>(index); i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
}

int upwardCrossings(const std::vector<float>& samples) {
    int count = 0;
    // Starting at 1 gives each sample a predecessor. The run -0.1, 0, 0.2 counts once, at the
    // zero.
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) ++count;
    return count;
}

float peak(const std::vector<float>& samples) {
    float best = 0;
    for (float s : samples) best = std::max(best, std::abs(s));
    return best;
}

std::size_t longestQuietRun(const std::vector<float>& samples, float threshold) {
    std::size_t best = 0;
    std::size_t run = 0;
    for (float s : samples) {
        // A sample equal to the threshold is not quiet and resets the run.
        run = std::abs(s) < threshold ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

OfflineEngine::OfflineEngine(int rate) : engine(audio::OfflineOutput::factory(rate)), renderer(engine) {
    std::string error;
    engine.init(error);
}

}  // namespace audio_test
