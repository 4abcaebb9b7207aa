/*
 * Feeds one mono clip at a time into a streamed engine voice and waits between short sleeps until
 * it is over. playAll, stop and the destructor all go through stopNow, which clears
 * currentSource_; a playAll still suspended compares that field with its own source after each
 * sleep and so learns that it was replaced. The alive_ token does the same for the player itself:
 * after a sleep the coroutine tests its weak pointer before it touches a member.
 */
#include "services/voice/tovan/tovan_pcm_player.h"

#include <cmath>
#include <span>
#include <string>

#include "services/diagnostics_log.h"
#include "services/voice/tovan/tovan_settings.h"

namespace voice {

TovanPcmPlayer::TovanPcmPlayer(audio::Engine& engine, TovanSettings& settings, base::Scheduler& scheduler,
                               const base::Clock& clock)
    : engine_(engine), settings_(settings), scheduler_(scheduler), clock_(clock) {
    volumeSubscription_ = settings_.volume().listen([this](const double& volume) { applyVolumeToCurrent(volume); });
}

TovanPcmPlayer::~TovanPcmPlayer() {
    *alive_ = false;
    stopNow();
}

QCoro::Task<> TovanPcmPlayer::ensureInit() {
    if (engine_.isInitialized()) co_return;
    std::string error;
    if (!engine_.init(error)) core::diagLog("TovanPcmPlayer init EXC: " + QString::fromStdString(error));
}

void TovanPcmPlayer::stopNow() {
    // Both fields are emptied before the engine is called, and with nothing playing the engine is
    // not called at all.
    const auto source = std::exchange(currentSource_, nullptr);
    const auto handle = std::exchange(currentHandle_, std::nullopt);
    if (source && handle) engine_.stop(*handle);
}

QCoro::Task<> TovanPcmPlayer::stop() {
    stopNow();
    co_return;
}

QCoro::Task<bool> TovanPcmPlayer::playAll(std::vector<float> samples, int sampleRate) {
    const std::weak_ptr<bool> alive = alive_;
    co_await ensureInit();
    stopNow();
    if (samples.empty() || sampleRate <= 0) co_return false;

    auto source = std::make_shared<audio::PcmStream>(sampleRate, 1);
    currentSource_ = source;
    const audio::Handle handle = engine_.play(source, static_cast<float>(settings_.volume().value()));
    if (handle == 0) {
        core::diagLog("TovanPcmPlayer playAll EXC: no voice");
        currentSource_.reset();
        co_return false;
    }
    currentHandle_ = handle;

    bool pushed = false;
    const std::span<const float> all(samples);
    // 100,000 samples go in as three slices of 32,768 and a last one of 1,696.
    for (std::size_t at = 0; at < all.size(); at += kSliceSamples) {
        source->addSamples(all.subspan(at, std::min(kSliceSamples, all.size() - at)));
        pushed = true;
        co_await base::sleep(scheduler_, 0);
        // The weak pointer is tested first, since currentSource_ can no longer be read once the
        // player is gone.
        if (alive.expired() || currentSource_ != source) break;
    }
    if (alive.expired()) co_return true;
    if (pushed && currentSource_ == source) source->markEnded();

    // 48,000 samples at 24,000 Hz give 2,000 ms, so the wait below gives up once more than 4,000
    // ms have passed.
    const auto expectedMs = static_cast<std::int64_t>(
        std::llround(static_cast<double>(samples.size()) / sampleRate * 1000.0));
    core::diagLog(QStringLiteral("TovanPcmPlayer playAll: 재생 시작 %1ms 예상").arg(expectedMs));
    const std::int64_t deadline = clock_.monotonicMs() + expectedMs + 2000;
    while (!alive.expired() && currentSource_ == source) {
        if (!engine_.isInitialized()) {
            core::diagLog("TovanPcmPlayer playAll wait EXC: engine not initialised");
            break;
        }
        if (!engine_.isValidVoiceHandle(handle)) break;
        if (clock_.monotonicMs() > deadline) {
            core::diagLog(QStringLiteral("TovanPcmPlayer playAll: 상한 초과(%1ms) — 대기 종료").arg(expectedMs + 2000));
            break;
        }
        co_await base::sleep(scheduler_, 50);
    }
    if (!alive.expired()) core::diagLog("TovanPcmPlayer playAll: 재생 완료");
    co_return true;
}

void TovanPcmPlayer::applyVolumeToCurrent(double volume) {
    // playAll leaves the handle set when a clip ends by itself, so it may name a finished voice
    // here.
    if (currentHandle_ && engine_.isValidVoiceHandle(*currentHandle_))
        engine_.setVolume(*currentHandle_, static_cast<float>(volume));
}

}  // namespace voice
