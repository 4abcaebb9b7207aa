#include "audio/offline_renderer.h"

#include <algorithm>

namespace audio {

OutputFactory OfflineOutput::factory(int sampleRate) {
    return [sampleRate] { return std::make_unique<OfflineOutput>(sampleRate); };
}

std::vector<float> OfflineRenderer::renderFrames(std::size_t frames) {
    std::vector<float> out(frames * 2);
    // In blocks, as a device pulls: voice changes between blocks land on block boundaries.
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(blockFrames_, frames - done);
        engine_.mix(out.data() + done * 2, n);
        done += n;
    }
    return out;
}

std::vector<float> OfflineRenderer::render(int ms) {
    const auto frames =
        static_cast<std::size_t>(std::max(0, ms)) * static_cast<std::size_t>(engine_.sampleRate()) / 1000;
    return renderFrames(frames);
}

}  // namespace audio
