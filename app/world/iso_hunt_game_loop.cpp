// The game object's engine tick: the per-frame chores on real time, the fixed 1/60 s step of the
// component tree and the notifiers refreshed after each step; frame timings and statistics.
#include <QStringList>
#include <cmath>
#include <numbers>

#include "base/log.h"
#include "game_data/world_metrics.h"
#include "services/audio/audio_service.h"
#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/render/player_component.h"
#include "world/render/snapshot_interpolator.h"

namespace game {

namespace {

constexpr double kMemReportSec = 5;
constexpr double kCritZoomSec = 0.28;

// Server ticks (1/30 s) as whole seconds, rounded up.
int secondsFromTicks(int ticks) { return ticks > 0 ? (ticks + 29) / 30 : 0; }

}  // namespace

void IsoHuntGame::update(double dt) {
    updateLowSpecMode(dt);

    memReportTimer_ += dt;
    if (memReportTimer_ >= kMemReportSec) {
        memReportTimer_ = 0;
        base::logLine(QStringLiteral("mem"), debugMemoryReport());
    }

    if (selfState_) critPotionLeft_ = double(selfState_->critPotionTicks);

    if (critZoomProgress_ >= 0) {
        critZoomProgress_ += dt / kCritZoomSec;
        if (critZoomProgress_ >= 1) {
            camera().setZoom(critZoomBase_);
            critZoomProgress_ = -1;
        } else {
            const double p = critZoomProgress_;
            camera().setZoom(critZoomBase_ * (1 + 0.12 * (1 - p) * std::sin(p * std::numbers::pi * 6)));
        }
    }

    // At most one step per frame: time beyond one pending step is dropped, so a slow display slows
    // the tree's time instead of piling up catch-up steps.
    stepAccumulator_ += dt;
    if (stepAccumulator_ < kMinFrameTime) return;
    stepAccumulator_ -= kMinFrameTime;
    if (stepAccumulator_ > kMinFrameTime) stepAccumulator_ = kMinFrameTime;
    runFixedStep();
}

void IsoHuntGame::runFixedStep() {
    ++stepCount_;
    interpolator_->beginFrame();
    selfState_ = interpolator_->sampleSelf();
    selfRaw_ = interpolator_->latestSelfRaw();

    // The whole tree (world, camera, viewport) advances by one fixed step.
    processLifecycle();
    game2d::Game::update(kMinFrameTime);
    for (std::size_t i = 0; i < children().size(); ++i) children()[i]->updateTree(kMinFrameTime);

    if (pendingRestore_) tryApplyPendingRestore();
    refreshStepNotifiers();
}

void IsoHuntGame::refreshStepNotifiers() {
    const std::optional<zone::EntityState>& self = selfState_;
    hp.setValue(self ? self->hp : 0);
    maxHp.setValue(self ? self->maxHp : 200);
    runLowHpNarrationCheck(self);
    mp.setValue(self ? self->mp : 0);
    maxMp.setValue(self && self->maxMp >= 1 ? self->maxMp : 100);

    BuffTimers timers;
    if (selfRaw_) {
        timers.atkSec = secondsFromTicks(selfRaw_->atkBuffTicks);
        timers.critSec = secondsFromTicks(selfRaw_->critBuffTicks);
        timers.defSec = secondsFromTicks(selfRaw_->defBuffTicks);
        timers.hasteSec = secondsFromTicks(selfRaw_->hasteBuffTicks);
        timers.healCdSec = secondsFromTicks(selfRaw_->healCooldownTicks);
    }
    buffTimers.setValue(timers);

    const int shield = self ? secondsFromTicks(self->shieldTicks) : 0;
    if (shieldSec.value() == 0 && shield > 0 && game_audio::AudioService::hasInstance())
        game_audio::AudioService::instance().play(game_audio::AudioCue::shieldOn);
    shieldSec.setValue(shield);

    xpPct.setValue(core::xpProgressPct(totalXp, currentLevel));
    level.setValue(currentLevel);
    const int gate = core::WorldMetrics::instance().activeMap.readOnlyMaxLevel;
    dungeonReadOnly.setValue(lastProg.has_value() && gate >= 1 && currentLevel <= gate);
    xpReady.setValue(!(awaitingFirstProg && !lastProg));
    if (self) zoneKey.setValue(zoneTracker_.resolve(self->position));
    // Last, so that whoever shows the world on it finds every other notifier of this step set; and only
    // once the camera has come to the player too.
    if (self && player() && player()->serverDriven() && camera().visibleWorldRect().contains(player()->position()))
        selfPlaced.setValue(true);
}

void IsoHuntGame::updateLowSpecMode(double dt) {
    if (lowSpecController_.tick(dt, renderFps())) lowSpec.setValue(lowSpecController_.active());
}

void IsoHuntGame::onFrameTimings(const QList<game2d::FrameTiming>& records) { frameTimings_.add(records); }

QString IsoHuntGame::sessionElapsedStr() const {
    const std::int64_t seconds = std::max<std::int64_t>(0, (clock_.nowMs() - sessionStartMs_) / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

double IsoHuntGame::killsPerMinute() const {
    const std::int64_t seconds = (clock_.nowMs() - sessionStartMs_) / 1000;
    return seconds >= 10 ? double(killCount) * 60.0 / double(seconds) : 0.0;
}

int IsoHuntGame::streakCount() const { return clock_.nowMs() > streakExpiresAtMs ? 0 : streak; }

bool IsoHuntGame::autopilotEnabled() {
    const auto sample = interpolator_->sampleSelf();
    return sample ? sample->autopilot : true;
}

void IsoHuntGame::startCritZoomWobble() {
    critZoomBase_ = camera().zoom();
    critZoomProgress_ = 0;
}

}  // namespace game
