/*
 * Drives the model downloads for speech recognition and synthesis and reports them as one status
 * and one progress value. start runs the two in sequence and sets the final status from both
 * results; retry re-arms start after an error. Independently of that, each progress change of
 * either side goes through recompute into the combined value. The lifetime guard is tested after
 * every wait in start, because the object may be gone by then.
 */
#include "services/voice/eluma_model_bootstrap.h"

#include <algorithm>
#include <cmath>

#include "services/diagnostics_log.h"
#include "services/voice/sherpa_stt.h"
#include "services/voice/tovan/tovan_model_manager.h"

namespace voice {
namespace {

// NaN is caught first because std::clamp would pass it through, and it would then spoil the
// weighted sum.
double unit(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); }

}  // namespace

QString elumaBootStatusName(ElumaBootStatus status) {
    switch (status) {
        case ElumaBootStatus::idle: return QStringLiteral("ElumaBootStatus.idle");
        case ElumaBootStatus::downloading: return QStringLiteral("ElumaBootStatus.downloading");
        case ElumaBootStatus::ready: return QStringLiteral("ElumaBootStatus.ready");
        case ElumaBootStatus::error: return QStringLiteral("ElumaBootStatus.error");
    }
    return {};
}

ElumaModelBootstrap::ElumaModelBootstrap(SherpaStt& stt, TovanModelManager& tovan, base::Scheduler& scheduler)
    : stt_(stt), tovan_(tovan), scheduler_(scheduler) {
    sttProgress_ = stt_.progress().listen([this](const double&) { recompute(); });
    tovanProgress_ = tovan_.progress().listen([this](const double&) { recompute(); });
    // Picks up progress that was already there before the two subscriptions existed.
    recompute();
}

double ElumaModelBootstrap::combineProgress(double recognition, double synthesis) {
    // With recognition at 1.0 and synthesis at 0.5 this gives 0.62 + 0.19 = 0.81, which percentInt
    // shows as 81.
    return std::clamp(0.62 * unit(recognition) + 0.38 * unit(synthesis), 0.0, 1.0);
}

void ElumaModelBootstrap::recompute() {
    combined_.setValue(combineProgress(stt_.progress().value(), tovan_.progress().value()));
}

int ElumaModelBootstrap::percentInt() const {
    return std::clamp(static_cast<int>(std::lround(combined_.value() * 100.0)), 0, 100);
}

QCoro::Task<> ElumaModelBootstrap::start(bool immediate) {
    if (started_) co_return;
    // Set before the first wait, so a second call during the 4 s delay returns at once.
    started_ = true;
    const base::LifetimeGuard guard = lifetime_.guard();
    if (!immediate) {
        co_await base::sleep(scheduler_, 4000);
        if (!guard) co_return;
    }
    status_.setValue(ElumaBootStatus::downloading);
    const bool stt = co_await stt_.ensureDownloaded();
    if (!guard) co_return;
    // Runs even when the recognizer failed, so one attempt can report both problems.
    co_await tovan_.ensureModel();
    if (!guard) co_return;
    const bool tts = tovan_.ready();
    QStringList problems;
    if (!stt)
        problems << (stt_.lastError().isEmpty() ? QStringLiteral("speech recognition is not ready") : stt_.lastError());
    if (!tts) problems << (tovan_.error().isEmpty() ? QStringLiteral("speech synthesis is not ready") : tovan_.error());
    error_ = problems.join(QStringLiteral("; "));  // set before the status, whose listeners may read it
    status_.setValue(stt && tts ? ElumaBootStatus::ready : ElumaBootStatus::error);
    core::diagLog(QStringLiteral("ElumaModelBootstrap: STT=%1 TTS=%2 → %3")
                      .arg(stt ? "true" : "false", tts ? "true" : "false", elumaBootStatusName(status_.value())));
    if (!error_.isEmpty()) core::diagLog(QStringLiteral("ElumaModelBootstrap error: ") + error_);
}

QCoro::Task<> ElumaModelBootstrap::retry() {
    if (status_.value() == ElumaBootStatus::ready || status_.value() == ElumaBootStatus::downloading) co_return;
    // start returns at once while this is set, so it must be cleared before the new attempt.
    started_ = false;
    error_.clear();
    status_.setValue(ElumaBootStatus::idle);
    co_await start(true);
}

}  // namespace voice
