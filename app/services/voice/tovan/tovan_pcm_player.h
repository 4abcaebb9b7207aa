#pragma once

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>
#include <vector>

#include "audio/engine.h"
#include "audio/pcm_stream.h"
#include "base/clock.h"
#include "base/subscription.h"

namespace voice {

class TovanSettings;

/// Plays generated speech through a streamed voice of the audio engine: the samples are fed in
/// 128 KiB slices with a turn of the event loop after each, at the speech settings' volume, which also
/// reaches a line already playing. A new clip or stop() replaces the one before.
class TovanPcmPlayer {
public:
    TovanPcmPlayer(audio::Engine& engine, TovanSettings& settings, base::Scheduler& scheduler,
                   const base::Clock& clock);
    ~TovanPcmPlayer();

    QCoro::Task<> ensureInit();
    /// Plays the clip and completes when it has ended, was replaced or stopped, or ran past its
    /// expected length plus 2 s: true when a voice played it, false when none did (no samples, or the
    /// engine gave no voice).
    QCoro::Task<bool> playAll(std::vector<float> samples, int sampleRate);
    QCoro::Task<> stop();

    std::optional<audio::Handle> currentHandle() const { return currentHandle_; }

    static constexpr std::size_t kSliceSamples = 131'072 / sizeof(float);

private:
    void stopNow();
    void applyVolumeToCurrent(double volume);

    audio::Engine& engine_;
    TovanSettings& settings_;
    base::Scheduler& scheduler_;
    const base::Clock& clock_;
    std::shared_ptr<audio::PcmStream> currentSource_;
    std::optional<audio::Handle> currentHandle_;
    base::Subscription volumeSubscription_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace voice
