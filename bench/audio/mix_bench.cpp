// Mixing cost of a full engine: 32 voices (effects at the output rate, effects and music at other rates,
// some fading) for 10 s of audio, pulled in device-sized blocks. real_time_fraction is the time spent
// divided by the 10 s of audio produced.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/engine.h"
#include "audio/offline_renderer.h"
#include "audio/sound.h"

namespace {

std::shared_ptr<const audio::Sound> tone(double frequency, double seconds, int rate, int channels) {
    audio::Pcm pcm{rate, channels, {}};
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back(
                static_cast<float>(0.1 * std::sin(2 * std::numbers::pi * frequency * i / rate)));
    return std::make_shared<audio::SampleSound>(std::move(pcm));
}

void BM_Mix32VoicesFor10Seconds(benchmark::State& state) {
    constexpr int kRate = 44100;
    constexpr int kSeconds = 10;
    const std::vector<std::shared_ptr<const audio::Sound>> sounds = {
        tone(220, 1.3, 44100, 1), tone(330, 0.7, 22050, 1), tone(440, 2.1, 48000, 2),
        tone(550, 1.1, 44100, 2)};
    for (auto _ : state) {
        state.PauseTiming();
        audio::Engine engine(audio::OfflineOutput::factory(kRate));
        std::string error;
        engine.init(error);
        for (int i = 0; i < 32; ++i) {
            const auto h = engine.play(sounds[static_cast<std::size_t>(i) % sounds.size()], 0.5f,
                                       static_cast<float>(i % 5) / 2 - 1, true);
            if (i % 3 == 0) engine.fadeVolume(h, 1.0f, 8.0);
        }
        audio::OfflineRenderer renderer(engine, 1024);
        state.ResumeTiming();
        auto out = renderer.render(kSeconds * 1000);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["real_time_fraction"] =
        benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Mix32VoicesFor10Seconds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
