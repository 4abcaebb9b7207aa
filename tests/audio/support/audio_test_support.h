#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/engine.h"
#include "audio/offline_renderer.h"
#include "audio/pcm.h"
#include "audio/sound.h"

namespace audio_test {

/// Path of an encoded fixture made at build time ("tone_440.ogg", "blip.mp3", ...).
std::string fixture(const std::string& name);

/// A mono or stereo sine of `frequency` Hz and amplitude `amplitude`.
audio::Pcm sine(double frequency, double seconds, int rate = 44100, int channels = 1, double amplitude = 0.5);
/// `frames` mono frames of one constant value.
audio::Pcm constant(float value, std::size_t frames, int rate = 44100);
std::shared_ptr<const audio::Sound> sampleSound(audio::Pcm pcm);

/// One channel (0 left, 1 right) of interleaved stereo frames.
std::vector<float> channel(const std::vector<float>& stereo, int index);
/// Sign changes from negative to non-negative, i.e. about one per period of a tone.
int upwardCrossings(const std::vector<float>& samples);
float peak(const std::vector<float>& samples);
/// The longest run of samples whose magnitude stays below `threshold`.
std::size_t longestQuietRun(const std::vector<float>& samples, float threshold);

/// An engine on an offline output (44.1 kHz unless told), initialised, with its renderer.
struct OfflineEngine {
    explicit OfflineEngine(int rate = 44100);
    audio::Engine engine;
    audio::OfflineRenderer renderer;
};

}  // namespace audio_test
