/*
 * Moves, animates and labels the local player and sends out what the player does. Each update runs
 * in a fixed order: the route sets moveInput_, the speed is worked out, move() predicts a position
 * and pulls it toward the server's, and the animation, feedback and labels then read the result
 * before input, stuck recovery, auto-hunt and potions have their turn. Keys, analog input, routes
 * and the auto-hunt share moveInput_, moveTarget_, waypoints_, pathGoal_ and hunt_, so a new
 * source of movement has to cancel the others. position() and moveTarget_ lie in the screen plane,
 * waypoints_ and pathGoal_ in world centimetres.
 */
#include "world/render/player_component.h"

#include <QLineF>
#include <QVector2D>
#include <algorithm>
#include <cmath>

#include "game2d/canvas.h"
#include "game2d/effects.h"
#include "game_data/gear_catalog.h"
#include "game_data/gear_stats.h"
#include "game_data/world_metrics.h"
#include "services/audio/audio_service.h"
#include "services/settings/overhead_settings_controller.h"
#include "world/iso_hunt_game.h"
#include "world/pathfinding/poi.h"
#include "world/pathfinding/walkable_grid.h"
#include "world/render/actor_overhead.h"
#include "world/render/chat_bubble_component.h"
#include "world/render/direction8.h"
#include "world/render/pc_hp_bar_component.h"
#include "world/render/snapshot_interpolator.h"
#include "world/render/tile_bounds_debug_component.h"

namespace game {

namespace {

// Squared like the speeds it is compared with: 0.02 screen units per second, below which the body
// counts as standing.
constexpr double kStandingSpeedSq = 0.0004;
constexpr double kRunSpeedSq = 32400;  // 180 screen units per second

double lengthOf(QPointF v) { return std::hypot(v.x(), v.y()); }

// A zero vector stays zero instead of being divided by its length.
QPointF unit(QPointF v) {
    const double len = lengthOf(v);
    return len > 0 ? v / len : QPointF(0, 0);
}

double dot(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }

// Rounds halves away from zero, as the movement input does.
QPoint roundedInput(QPointF u) { return {int(std::lround(100 * u.x())), int(std::lround(100 * u.y()))}; }

// Falls back to the default settings while no controller exists.
game_settings::OverheadSettings overheadSettings() {
    using Controller = game_settings::OverheadSettingsController;
    return Controller::hasInstance() ? Controller::instance().value() : game_settings::OverheadSettings{};
}

}  // namespace

// appearanceKind_ copies the member because the parameter has been moved from by then, so
// genderKind_ must be declared before it.
PlayerComponent::PlayerComponent(ActorAnimationSet::Ptr animSet, QString genderKind, QPointF position)
    : animSet_(std::move(animSet)), genderKind_(std::move(genderKind)), appearanceKind_(genderKind_) {
    setSize(QSizeF(128, 128));
    setAnchor(QPointF(0.5, 0.85));
    setPosition(position);
    moveSpeed_ = core::WorldMetrics::instance().walkSpeedCmPerSec;
}

PlayerComponent::~PlayerComponent() = default;

// Null when findGame() gives nothing or a game of another type. update() checks this once, and the
// steps it calls rely on that check.
IsoHuntGame* PlayerComponent::game() const { return dynamic_cast<IsoHuntGame*>(findGame()); }

QCoro::Task<> PlayerComponent::onLoad() {
    applyAnimation(ActorState::idle, false);
    hpBar_ = add(std::make_unique<PcHpBarComponent>(QPointF(42, -14)));
    // Level 0 leaves the "Lv" part out until a level is known.
    auto label = std::make_unique<game2d::TextComponent>(formatPcLabel(0), overheadLabelStyle(QColor::fromRgba(0xFFFFCC66)));
    label->setPosition(QPointF(64, 8));
    label->setAnchor(QPointF(0.5, 1.0));
    label_ = add(std::move(label));
    auto streak = std::make_unique<game2d::TextComponent>(QString(), overheadLabelStyle(QColor::fromRgba(0xFF66FFFF)));
    streak->setPosition(QPointF(96, 8));
    // Anchored at its left edge, so a longer streak text grows away from the name label.
    streak->setAnchor(QPointF(0, 1.0));
    streakLabel_ = add(std::move(streak));
    co_return;
}

// --- Animation ------------------------------------------------------------------------------------

void PlayerComponent::applyAnimation(ActorState state, bool restart) {
    if (!animSet_) return;
    setAnimation(animSet_->getDir16(state, direction_));
    // The scale belongs to the state and direction just set, so it has to change together with the
    // animation.
    setActorScale(state, direction_, *animSet_);
    if (restart) {
        if (auto* ticker = animationTicker()) ticker->reset();
    } else {
        ActorAnimationSet::desyncPhase(*this, 1);
    }
}

// Never answers idle, so a caller that may be standing has to test the speed first. At 100 screen
// units per second the squared speed is 10000, below the run limit: the result is walk unless the
// server says the player runs. From 180 on it is run either way.
ActorState PlayerComponent::locomotionState() const {
    const double speedSq = dot(screenVelocity_, screenVelocity_);
    if (speedSq >= kRunSpeedSq || (running_ && speedSq >= kStandingSpeedSq)) return ActorState::run;
    return ActorState::walk;
}

// --- The fixed step -------------------------------------------------------------------------------

void PlayerComponent::update(double dt) {
    IsoHuntGame* g = game();
    // Runs before the game check, so the sprite goes on animating outside an IsoHuntGame.
    SpriteAnimationComponent::update(dt);
    if (!g) return;
    steerAlongPath();
    updateSpeed();
    move(dt);
    // Measured against the position at the end of the last update, so the prediction and the
    // server's pull both count. The first update has nothing to compare with and adds no distance.
    if (prevPosition_) {
        const QPointF stepCm = screenToWorld(position() - *prevPosition_);
        // The cap keeps a jump, such as a correction to a far server position, from spinning the
        // stride.
        distanceWalked_ += std::min(kMaxStrideCm, lengthOf(stepCm));
    }
    stepFacingAndState(dt);
    // Needs the walk or run animation that the step above may just have set, since it writes into
    // that animation's ticker.
    syncStride();
    if (game_audio::AudioService::hasInstance()) game_audio::AudioService::instance().updateFootsteps(shownState_, dt);
    syncDepth();
    releaseDeathOnRespawn();
    hurtFeedback();
    applyOverheadSettings();
    refreshLabels();
    sendMoveInput();
    recoverWhenStuck(dt);
    previewPath();
    tickMagnetic(dt);
    tickAutoPotion(dt);
    prevPosition_ = position();
}

// Turns the current target into a movement input. Inside the arrival radius the next waypoint
// becomes the target, and the old input holds for one more tick; when none is left the walk ends,
// the input is zeroed and the preview goes away.
void PlayerComponent::steerAlongPath() {
    if (!moveTarget_) return;
    const QPointF delta = *moveTarget_ - position();
    if (dot(delta, delta) > kArriveRadiusPx * kArriveRadiusPx) {
        // The heading is taken in world space and scaled to whole numbers: a delta of (30, 40) cm
        // becomes the input (60, 80).
        moveInput_ = roundedInput(unit(screenToWorld(delta)));
        return;
    }
    if (!waypoints_.empty()) {
        moveTarget_ = worldToScreen(waypoints_.front());
        waypoints_.erase(waypoints_.begin());
        return;
    }
    moveTarget_.reset();
    pathGoal_.reset();
    moveInput_ = QPoint(0, 0);
    game()->clearPathPreview();
    // setPathWaypoints disarmed the hunt for the walk; arriving arms it again, but only in
    // magnetic mode.
    if (game()->autoCombat.value().mode == hud::AutoCombatMode::magnetic) hunt_.armed = true;
}

// Starts from the walk or run speed and applies the two bonuses one after the other, gear in
// percent and level points in thousandths. A base of 200 with 10 percent gear and a level bonus of
// 50 gives 220 and then 231.
void PlayerComponent::updateSpeed() {
    IsoHuntGame* g = game();
    const auto& self = g->selfState();
    running_ = self && self->running;
    const auto& metrics = core::WorldMetrics::instance();
    moveSpeed_ = running_ ? metrics.runSpeedCmPerSec : metrics.walkSpeedCmPerSec;
    const zone::InventoryState& inv = g->inventory.value();
    const int gearPct = catalogs::auxGearTotals(inv.cloak, inv.gloves, inv.legs).movePct;
    if (gearPct > 0) moveSpeed_ = moveSpeed_ * (gearPct + 100) / 100;
    const auto& points = g->lvUpPoints.value();
    // The limit of 1000 means that level points can at most double the speed.
    const int levelBonus = std::clamp(points ? points->mspdBonus : 0, 0, 1000);
    if (levelBonus > 0) moveSpeed_ = moveSpeed_ * (levelBonus + 1000) / 1000;
}

// With an input the position is predicted first and then corrected toward the raw server position.
// Without one the server's position and velocity are taken as they are, or the body stands still
// when no server drives it.
void PlayerComponent::move(double dt) {
    IsoHuntGame* g = game();
    if (moveInput_ != QPoint(0, 0)) {
        const QPointF inputDir = unit(QPointF(moveInput_));
        const QPointF velocityCm = inputDir * moveSpeed_;
        screenVelocity_ = worldToScreen(velocityCm);
        setPosition(position() + screenVelocity_ * dt);
        if (!serverDriven_ || !g->selfRaw()) return;
        // Pull the prediction toward the server: hard when far off, gently when the server leads,
        // barely when it trails but moves along the input.
        const QPointF server = worldToScreen(g->selfRaw()->position);
        const QPointF gap = server - position();
        const double dist = lengthOf(gap);
        const double ahead = dot(gap, unit(screenVelocity_));
        const double along = dot(g->selfRaw()->velocity, inputDir);
        // The share of the gap closed in this tick. A gap of 100 screen units shrinks to 50, and
        // one of 20 with the server ahead to 15.6. The share is not scaled by dt, so the strength
        // of the pull depends on how often update() runs.
        double k = 0.2;
        if (dist >= 90) k = 0.5;
        else if (ahead >= 0) k = 0.22;
        else if (std::abs(along) >= 40) k = 0.05;
        setPosition(position() + gap * k);
        return;
    }
    if (!serverDriven_ || !g->selfState()) {
        screenVelocity_ = QPointF(0, 0);
        return;
    }
    // No smoothing here: once the input is zero, whatever gap the prediction left closes in a
    // single tick.
    setPosition(worldToScreen(g->selfState()->position));
    screenVelocity_ = worldToScreen(g->selfState()->velocity);
}

void PlayerComponent::stepFacingAndState(double dt) {
    // Read before the timer counts down, so the last tick of an attack still shows the attack and
    // keeps its facing. While it holds, the direction chosen by faceNearestAttackTarget is not
    // overwritten by the movement.
    const bool attackHold = oneShotLeft_ > 0 && oneShotState_ == ActorState::attack;
    if (!attackHold) direction_ = dir16FromVelocity(screenVelocity_, direction_);

    ActorState state;
    // Death outranks the rest: a one-shot that is still running neither shows nor counts down
    // while the latch is set.
    if (deathLatched_) {
        state = ActorState::death;
    } else if (oneShotLeft_ > 0) {
        oneShotLeft_ -= dt;
        const bool justEnded = oneShotLeft_ <= 0;
        if (justEnded) oneShotState_.reset();
        if (attackHold) {
            state = ActorState::attack;
        } else if (oneShotState_ == ActorState::attack || (justEnded && shownState_ == ActorState::attack)) {
            state = locomotionState();
        } else {
            // On the tick where such a one-shot runs out its state is already cleared, so idle
            // stands in; from the next tick on the speed decides again.
            state = oneShotState_.value_or(ActorState::idle);
        }
    } else {
        state = dot(screenVelocity_, screenVelocity_) >= kStandingSpeedSq ? locomotionState() : ActorState::idle;
    }
    // The animation is replaced only on a change; doing it every tick would keep cutting into the
    // one that is running.
    if (state != shownState_ || direction_ != shownDirection_) {
        shownState_ = state;
        shownDirection_ = direction_;
        applyAnimation(state, false);
    }
}

// Sets the walk or run frame from the distance covered instead of from time, so that the feet
// match the ground. With a nominal speed of 200 cm/s, a period of 0.8 s and 530 cm walked, the
// phase is 2.65 modulo 0.8, or 0.25 s; with frames of 0.1 s that is frame 2 with 0.05 s on its
// clock.
void PlayerComponent::syncStride() {
    if (shownState_ != ActorState::walk && shownState_ != ActorState::run) return;
    auto* ticker = animationTicker();
    if (!animSet_ || !ticker) return;
    const double period = animSet_->durationDir16(shownState_, direction_);
    // A zero period would make the fmod below meaningless.
    if (period <= 0) return;
    const auto& metrics = core::WorldMetrics::instance();
    // The plain speed without bonuses, so a faster player covers more distance per second and
    // steps faster.
    const double nominal = shownState_ == ActorState::walk ? metrics.walkSpeedCmPerSec : metrics.runSpeedCmPerSec;
    if (nominal <= 0) return;
    const double phase = std::fmod(distanceWalked_ / nominal, period);
    const auto& frames = ticker->animation().frames;
    double start = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const double end = start + frames[i].stepTime;
        // The last frame takes whatever is left, so a rounding difference between the period and
        // the sum of the steps cannot leave the ticker unset.
        if (end > phase || i + 1 == frames.size()) {
            ticker->currentIndex = int(i);
            ticker->clock = phase - start;
            return;
        }
        start = end;
    }
}

// Takes a server state of idle or walk as the sign that the player lives again; until one arrives
// the latch holds.
void PlayerComponent::releaseDeathOnRespawn() {
    const auto& self = game()->selfState();
    if (!deathLatched_ || !self) return;
    if (self->state != ActorState::idle && self->state != ActorState::walk) return;
    // Comes before the hunt is resumed, because it drops the route and disarms the hunt.
    forceClearDeathLock();
    game()->recenterCameraOnRespawn();
    game()->resumeAutoHuntAfterRespawn();
}

void PlayerComponent::hurtFeedback() {
    IsoHuntGame* g = game();
    // -1 stands for no server state; it triggers nothing and leaves lastHp_ as it was.
    const int hp = g->selfState() ? g->selfState()->hp : -1;
    // Both values must be above zero, so neither the first sample nor a revival counts as a hit. A
    // drop from 80 to 65 shows 15; a drop from 20 to 0 shows nothing here.
    if (lastHp_ > 0 && hp > 0 && hp < lastHp_) {
        if (parent()) g->spawnDamagePopup(*parent(), lastHp_ - hp, g->maxHp.value(), position() + QPointF(0, -30));
        flashWhite();
        g->triggerCameraShake();
        g->spawnImpactBurst(position(), std::nullopt, IsoHuntGame::ImpactKind::hurt);
        if (game_audio::AudioService::hasInstance()) {
            game_audio::PlayOptions options;
            options.gender = genderKind_ == QStringLiteral("female") ? character::CharacterGender::female
                                                                      : character::CharacterGender::male;
            options.setIndex = appearanceSetIndex();
            game_audio::AudioService::instance().play(game_audio::AudioCue::pcHit, options);
        }
    }
    if (hp >= 0) lastHp_ = hp;
}

// --- Overhead label -------------------------------------------------------------------------------

QString PlayerComponent::formatPcLabel(int level) const {
    const IsoHuntGame* g = game();
    QString name = g ? g->name() : QString();
    if (name.isEmpty()) name = QStringLiteral("Cyborg");
    // Cuts the name to 14 UTF-16 units.
    name = name.left(14);
    const auto settings = overheadSettings();
    QStringList parts;
    // Level 12 and the name "Ann" give "Lv12 Ann"; level 0 gives "Ann" alone, and with both
    // switches off the text is empty.
    if (settings.selfLevel && level > 0) parts << QStringLiteral("Lv%1").arg(level);
    if (settings.selfName) parts << name;
    return parts.join(QLatin1Char(' '));
}

QString PlayerComponent::labelText() const { return label_ ? label_->text() : QString(); }
QString PlayerComponent::streakText() const { return streakLabel_ ? streakLabel_->text() : QString(); }

void PlayerComponent::applyOverheadSettings() {
    const auto settings = overheadSettings();
    // True for the one tick in which a switch changed. refreshLabels reads it, so this method has
    // to run before that one.
    settingsChanged_ = settings.selfName != labelShowsName_ || settings.selfLevel != labelShowsLevel_;
    if (settingsChanged_) {
        labelShowsName_ = settings.selfName;
        labelShowsLevel_ = settings.selfLevel;
    }
    // A hidden label keeps its component and shows nothing, so that it can come back at once.
    labelShown_ = settings.selfName || settings.selfLevel;
    hpBarShown_ = settings.selfHpBar;
    if (hpBar_) {
        // A ratio of 0 of 0 turns the bar's colours transparent, which is how it is hidden.
        if (hpBarShown_) hpBar_->setRatio(game()->hp.value(), game()->maxHp.value());
        else hpBar_->setRatio(0, 0);
    }
}

void PlayerComponent::refreshLabels() {
    IsoHuntGame* g = game();
    if (!label_ || !streakLabel_) return;
    // While the first progress message is awaited the level is not known, so the label shows the
    // name alone.
    const bool waiting = g->awaitingFirstProg && !g->lastProg;
    if (!waiting) {
        // The text is set only when the level or a switch has changed, not every tick.
        if (g->currentLevel != lastLabelLevel_ || settingsChanged_) {
            lastLabelLevel_ = g->currentLevel;
            label_->setText(formatPcLabel(lastLabelLevel_));
        }
        const int streak = g->streakCount();
        if (streak != lastStreak_) {
            lastStreak_ = streak;
            // A streak shows from 3 on, as "x3".
            streakLabel_->setText(streak < 3 ? QString() : QStringLiteral("x%1").arg(streak));
        }
    } else if (lastLabelLevel_ != -1 || settingsChanged_) {
        // -1 marks the label without a level. It keeps this branch from running again each tick
        // and makes the label be rewritten once a real level is there.
        lastLabelLevel_ = -1;
        label_->setText(formatPcLabel(0));
        streakLabel_->setText(QString());
    }
    if (!labelShown_ && !label_->text().isEmpty()) label_->setText(QString());
}

// --- Sending, stuck recovery, preview -------------------------------------------------------------

void PlayerComponent::sendMoveInput() {
    // moveInput_ is offered every tick, and inputSender_ decides by the clock whether there is
    // something to send.
    IsoHuntGame* g = game();
    if (const auto input = inputSender_.next(moveInput_, g->clock().nowMs())) g->onMoveInput()(input->x(), input->y());
}

// Watches a walk only while it has a goal, the server moves the player and the last replan has
// cooled down; in the other cases the tick just goes to the cooldown.
void PlayerComponent::recoverWhenStuck(double dt) {
    if (stuck_.replanCooldown() > 0 || !pathGoal_ || !serverDriven_) {
        stuck_.coolDown(dt);
        return;
    }
    IsoHuntGame* g = game();
    std::optional<StuckRecovery::SelfPosition> self;
    if (g->selfState()) self = StuckRecovery::SelfPosition{g->selfState()->position, worldToScreen(g->selfState()->position)};
    const auto grid = nav::WalkableGrid::instance();
    const QPointF goal = *pathGoal_;
    // The request goes out as a replan, with the goal, the blocked part and the start that stuck_
    // worked out.
    if (auto request = stuck_.step(dt, goal, worldToScreen(goal), self, grid.get()))
        g->requestMoveTo(request->goalCm, MoveIntent::replan, request->blocked, request->startCm);
}

// The line runs from the body through the current target to the remaining waypoints. moveTarget_
// is added by itself because it has already been taken out of waypoints_.
void PlayerComponent::previewPath() {
    if (!pathGoal_ || !moveTarget_) return;
    previewPoints_.clear();
    previewPoints_.push_back(screenToWorld(position()));
    previewPoints_.push_back(screenToWorld(*moveTarget_));
    previewPoints_.insert(previewPoints_.end(), waypoints_.begin(), waypoints_.end());
    game()->refreshPathPreview(previewPoints_);
}

// --- Path operations ------------------------------------------------------------------------------

void PlayerComponent::setPathWaypoints(const std::vector<QPointF>& waypointsCm, QPointF goalCm) {
    // Clears the old walk first, so an empty list simply leaves no route.
    cancelPath();
    if (waypointsCm.empty()) return;
    pathGoal_ = goalCm;
    waypoints_ = waypointsCm;
    hunt_.armed = false;
    stuck_.startWalk(position(), QLineF(position(), worldToScreen(goalCm)).length());
    // The first waypoint becomes the target and leaves the list, so waypoints_ holds only what
    // comes after the current target.
    moveTarget_ = worldToScreen(waypoints_.front());
    waypoints_.erase(waypoints_.begin());
}

// Stops the body but keeps the goal. steerAlongPath has no target and does nothing, while
// recoverWhenStuck and armMagneticOnToggle still see a walk under way.
void PlayerComponent::holdForReplan(QPointF goalCm) {
    waypoints_.clear();
    moveTarget_.reset();
    pathGoal_ = goalCm;
    moveInput_ = QPoint(0, 0);
    stuck_.forgetWalk();
    if (isMounted() && game()) game()->clearPathPreview();
}

// Leaves moveInput_ alone, so a caller that wants the body to stop has to zero it as well, as
// cancelLocalMovement does.
void PlayerComponent::cancelPath() {
    waypoints_.clear();
    moveTarget_.reset();
    pathGoal_.reset();
    stuck_.forgetWalk();
    if (isMounted() && game()) game()->clearPathPreview();
}

void PlayerComponent::clearMoveTarget() {
    moveTarget_.reset();
    cancelPath();
}

void PlayerComponent::cancelLocalMovement() {
    clearMoveTarget();
    moveInput_ = QPoint(0, 0);
    hunt_.armed = false;
}

void PlayerComponent::simulateAnalogInput(int x, int y) {
    // Letting go stops the body and arms the hunt; a push, further down, disarms it and drops its
    // anchor and any route.
    if (x == 0 && y == 0) {
        moveInput_ = QPoint(0, 0);
        hunt_.armed = true;
        return;
    }
    if (moveTarget_ || pathGoal_) {
        moveTarget_.reset();
        cancelPath();
    }
    hunt_.armed = false;
    hunt_.anchor.reset();
    disarmServer(false);
    // The push is a direction on the screen, turned into world space because moveInput_ is a world
    // direction.
    moveInput_ = roundedInput(unit(screenToWorld(QPointF(x, y))));
}

// --- Keyboard -------------------------------------------------------------------------------------

bool PlayerComponent::onKeyEvent(const QKeyEvent& event, const QSet<int>& keysPressed) {
    // Opposite keys cancel each other out.
    const int h = int(keysPressed.contains(Qt::Key_D)) - int(keysPressed.contains(Qt::Key_A));
    const int v = int(keysPressed.contains(Qt::Key_S)) - int(keysPressed.contains(Qt::Key_W));
    // Turns screen directions into world axes: D alone gives (1, -1), S alone (1, 1) and both
    // together (2, 0). move() uses only the direction, so the diagonal is no faster.
    moveInput_ = QPoint(h + v, v - h);
    if (h != 0 || v != 0) {
        moveTarget_.reset();
        cancelPath();
        hunt_.armed = false;
    }
    // Movement follows presses and releases alike; the actions below answer only to a fresh press,
    // not to a key held down.
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
    IsoHuntGame* g = game();
    if (!g) return false;
    switch (event.key()) {
    case Qt::Key_Space:
        // In a read-only dungeon the one-shot plays nothing; the attack still goes out and the
        // server decides.
        triggerOneShot(ActorState::attack, animSet_ ? animSet_->durationDir16(ActorState::attack, direction_) : 0);
        g->onAttack()();
        return true;
    // Plays the animation only; nothing is sent. The same holds for the death toggle below.
    case Qt::Key_H:
        triggerOneShot(ActorState::hit, animSet_ ? animSet_->durationDir16(ActorState::hit, direction_) : 0);
        return true;
    case Qt::Key_K:
        toggleDeath();
        return true;
    case Qt::Key_Z:
        simulateZoomToggle();
        return true;
    case Qt::Key_Tab:
        g->toggleMagnetic();
        return true;
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_5:
        // Qt numbers the digit keys in sequence, so keys 1 to 5 give slots 0 to 4.
        g->useQuickSlot(event.key() - Qt::Key_1);
        return true;
    default:
        return false;
    }
}

void PlayerComponent::simulateZoomToggle() {
    IsoHuntGame* g = game();
    if (!g) return;
    // Anything above 0.75 counts as zoomed in and goes to a third; the rest goes back to 1.
    g->zoomTo(g->camera().zoom() > 0.75 ? 1.0 / 3.0 : 1.0);
}

// --- One-shots and attacks ------------------------------------------------------------------------

void PlayerComponent::triggerOneShot(ActorState state, double seconds) {
    if (state == ActorState::death) {
        // Only sets the latch and ignores the seconds; the next update shows the death.
        deathLatched_ = true;
        return;
    }
    if (state == ActorState::attack && isMounted()) {
        if (game() && game()->dungeonReadOnly.value()) return;
        // Turns before the animation is chosen below, because direction_ picks the row that is
        // shown.
        faceNearestAttackTarget();
    }
    oneShotState_ = state;
    oneShotLeft_ = seconds;
    // Before mounting only the state and time are kept, and a later update shows them.
    if (!isMounted()) return;
    shownState_ = state;
    shownDirection_ = direction_;
    // Shown here rather than left to update(), which sees no change when the same state comes
    // twice; the restart makes a second attack play from its beginning.
    applyAnimation(state, true);
}

void PlayerComponent::simulateAttack() {
    IsoHuntGame* g = game();
    // Neither plays nor sends an attack in a read-only dungeon or while a trade is open.
    if (!g || g->dungeonReadOnly.value() || g->trade.value()) return;
    triggerOneShot(ActorState::attack, animSet_ ? animSet_->durationDir16(ActorState::attack, direction_) : 0);
    g->onAttack()();
}

// Clears what was under way before the death, from the one-shot to the route and the attack timer,
// so that none of it goes on after the respawn.
void PlayerComponent::forceClearDeathLock() {
    deathLatched_ = false;
    oneShotState_.reset();
    oneShotLeft_ = 0;
    moveInput_ = QPoint(0, 0);
    cancelPath();
    resetStuckTracking();
    screenVelocity_ = QPointF(0, 0);
    hunt_.armed = false;
    hunt_.attackTimer = 0;
}

void PlayerComponent::toggleDeath() {
    deathLatched_ = !deathLatched_;
    if (!deathLatched_) {
        oneShotState_.reset();
        oneShotLeft_ = 0;
    }
}

// Prefers the server's target while it is alive and in range, and otherwise takes the nearest
// living monster in range. Distances start at the server's position of the player, not at the
// predicted one, and a monster exactly at the range counts.
std::optional<QPointF> PlayerComponent::attackTargetMobCm() {
    IsoHuntGame* g = game();
    if (!g || !g->selfState()) return std::nullopt;
    const QPointF self = g->selfState()->position;
    const double range = core::WorldMetrics::instance().attackRangeCm;
    const auto within = [&](QPointF p) {
        const QPointF d = p - self;
        return dot(d, d) <= range * range;
    };
    SnapshotInterpolator& interp = g->interpolator();
    // Id 0 means that there is no target.
    if (const int target = g->selfState()->targetMobId; target != 0) {
        const auto mob = interp.sampleMob(target);
        if (mob && mob->hp > 0 && within(mob->position)) return mob->position;
    }
    std::optional<QPointF> nearest;
    double best = 0;
    for (const std::int64_t id : interp.activeMobSpawnIds()) {
        const auto mob = interp.sampleMob(id);
        if (!mob || mob->hp < 1 || !within(mob->position)) continue;
        const QPointF d = mob->position - self;
        const double distSq = dot(d, d);
        // Of two monsters at the same distance, the later one in the id list wins.
        if (!nearest || distSq <= best) {
            nearest = mob->position;
            best = distSq;
        }
    }
    return nearest;
}

// Stops at the first living monster inside the radius, so it says whether there is one but not
// which is nearest.
bool PlayerComponent::hasMobWithin(double radiusCm) {
    IsoHuntGame* g = game();
    if (!g || !g->selfState()) return false;
    const QPointF self = g->selfState()->position;
    SnapshotInterpolator& interp = g->interpolator();
    for (const std::int64_t id : interp.activeMobSpawnIds()) {
        const auto mob = interp.sampleMob(id);
        if (!mob || mob->hp < 1) continue;
        const QPointF d = mob->position - self;
        if (dot(d, d) <= radiusCm * radiusCm) return true;
    }
    return false;
}

void PlayerComponent::faceNearestAttackTarget() {
    IsoHuntGame* g = game();
    if (!g || !g->selfState()) return;
    if (const auto target = attackTargetMobCm()) direction_ = faceDir16Toward(g->selfState()->position, *target, direction_);
}

void PlayerComponent::showAttackHitbox() {
    IsoHuntGame* g = game();
    if (!g || !parent() || g->lowSpecActive() || !g->attackVisual.value()) return;
    g->spawnAttackRing(position());
    // The ring appears without a target too; only the slash needs one to aim at.
    if (const auto target = attackTargetMobCm()) {
        const QPointF t = worldToScreen(*target);
        // The angle is measured in the screen plane, so the monster's world position is projected
        // first.
        g->spawnSlashVfx(position(), std::atan2(t.y() - position().y(), t.x() - position().x()));
    }
}

void PlayerComponent::showChatBubble(const QString& text) {
    if (text.isEmpty() || !isMounted()) return;
    // The guard tells whether the old bubble still exists; without that test the pointer could
    // refer to one that is already gone.
    if (chatBubble_ && chatBubbleGuard_) chatBubble_->removeFromParent();
    chatBubble_ = add(std::make_unique<ChatBubbleComponent>(text, QPointF(64, -10)));
    // The bubble removes itself when its time is up; forget it then.
    chatBubbleGuard_ = chatBubble_->guard();
}

// The tint rises for `seconds` and falls back for as long, so 0.1 takes 0.2 seconds in all.
void PlayerComponent::flash(QColor color, double strength, double seconds) {
    game2d::EffectController::Options options;
    options.duration = seconds;
    options.reverseDuration = seconds;
    add(std::make_unique<game2d::ColorEffect>(color, game2d::EffectController(options), 0, strength));
}

// --- Appearance -----------------------------------------------------------------------------------

QCoro::Task<> PlayerComponent::swapAppearance(QString kind) {
    if (kind == appearanceKind_) co_return;
    // The old look is noted before the wait, since its pages are released only after the new sheet
    // is in use.
    const QString previousKind = appearanceKind_;
    const std::optional<QString> previousSource = animSet_ ? animSet_->imageSource : std::nullopt;
    // The component may be destroyed while the sheet loads, so no member is touched after the wait
    // until the guard has been checked. If the load yields nothing, the old look stays.
    const auto alive = guard();
    ActorAnimationSet::Ptr next = co_await ActorAnimationSet::loadActor(kind);
    if (!alive || !next) co_return;
    animSet_ = next;
    appearanceKind_ = kind;
    applyAnimation(shownState_, false);
    // The base sheet stays: only a set's pages are released when the look moves on.
    if (previousKind != genderKind_ && previousSource) {
        if (IsoHuntGame* g = game()) g->images().clear(*previousSource);
        ActorAnimationSet::clearAtlasPage(*previousSource);
    }
}

// --- Auto-hunt and potions ------------------------------------------------------------------------

double PlayerComponent::magneticIntervalSecFor(int aspdPotionTicks, int setAspdPct, int lvUpAspdBonus, int hasteTicks) {
    // The cooldown comes in ticks, and 30 ticks make a second: 45 ticks give 1.5 seconds.
    return core::WorldMetrics::instance().effectiveAttackCooldownTicks(setAspdPct, lvUpAspdBonus, aspdPotionTicks > 0,
                                                                      hasteTicks > 0) /
           30.0;
}

// Arms at once only when no walk is under way; otherwise steerAlongPath does it on arrival.
void PlayerComponent::armMagneticOnToggle() {
    if (!moveTarget_ && waypoints_.empty() && !pathGoal_) hunt_.armed = true;
}

void PlayerComponent::disarmServer(bool force) {
    if (auto toggle = hunt_.disarmServer(force)) sendToggles({*toggle});
}

void PlayerComponent::sendToggles(const std::vector<AutoToggle>& toggles) {
    IsoHuntGame* g = game();
    if (!g) return;
    for (const AutoToggle& t : toggles) g->onAutoToggle()(t.on, t.huntXCm, t.huntYCm, t.leashCm);
}

// Gathers what the auto-hunt has to know, lets hunt_ decide and then carries out the answer:
// toggles to the server, the end of a walk, an attack.
void PlayerComponent::tickMagnetic(double dt) {
    IsoHuntGame* g = game();
    const auto& self = g->selfState();
    const AutoCombatSession& session = g->autoCombat.value();
    MagneticTickInput in;
    in.dt = dt;
    in.followingLeader = g->leadState.value() && g->leadState.value()->state == QStringLiteral("following");
    in.tradeOpen = g->trade.value().has_value();
    in.magneticMode = session.mode == hud::AutoCombatMode::magnetic;
    in.moveDefend = hunt_.moveDefend;
    in.deathLatched = deathLatched_;
    if (self) in.selfPositionCm = self->position;
    in.inMagneticZone = self && nav::magneticZoneAt(self->position.x(), self->position.y());
    in.huntMoveRangeM = session.huntMoveRangeM;
    in.hasMoveTarget = moveTarget_.has_value();
    // The monster search runs only when an attack by the component may follow.
    const bool mayAttack = !in.followingLeader && !in.tradeOpen && !in.deathLatched &&
                           (in.moveDefend || (in.magneticMode && session.huntMoveRangeM <= 0));
    in.mobInAttackRange = mayAttack && hasMobWithin(core::WorldMetrics::instance().attackRangeCm);
    // The attack interval is worked out only when a monster is in range; otherwise the input keeps
    // its default.
    if (in.mobInAttackRange) {
        const zone::InventoryState& inv = g->inventory.value();
        int setPct = 0;
        if (const auto setId = inv.fullSetId()) {
            if (const auto* bonus = catalogs::kGearSetBonus.find(*setId)) setPct = bonus->atkSpeed;
            // A set bonus of 10 with a count of 2 gives 16 percent.
            setPct += 3 * inv.setEnhanceLevels.count(*setId);
        }
        const auto& points = g->lvUpPoints.value();
        in.attackIntervalSec = magneticIntervalSecFor(self ? self->aspdPotionTicks : 0, setPct,
                                                      std::clamp(points ? points->aspdBonus : 0, 0, 500),
                                                      self ? self->hasteBuffTicks : 0);
    }
    const MagneticTickOutput out = hunt_.tick(in);
    sendToggles(out.toggles);
    if (out.clearMoveTarget) clearMoveTarget();
    if (out.attack) simulateAttack();
}

void PlayerComponent::tickAutoPotion(double dt) {
    IsoHuntGame* g = game();
    const AutoPotionSettings& settings = g->autoPotion.value();
    const bool anySwitch = settings.hpEnabled || settings.runEnabled || settings.atkEnabled || settings.critEnabled;
    AutoPotionTickInput in;
    in.dt = dt;
    // Closed while a trade is open, while dead, or when auto-combat is off and no potion switch is
    // on. One switch is enough to open it without auto-combat.
    in.gateClosed = (g->autoCombat.value().mode == hud::AutoCombatMode::off && !anySwitch) ||
                    g->trade.value().has_value() || deathLatched_;
    const auto& self = g->selfState();
    in.hasSelf = self.has_value();
    if (self) {
        in.potions.hp = self->hp;
        in.potions.runPotionTicks = self->runPotionTicks;
        in.potions.aspdPotionTicks = self->aspdPotionTicks;
        in.potions.critPotionTicks = self->critPotionTicks;
    }
    in.potions.maxHp = g->maxHp.value();
    in.potions.hpPotions = g->potionCountOf(QStringLiteral("potion_hp"));
    in.potions.runPotions = g->potionCountOf(QStringLiteral("potion_run"));
    in.potions.atkspeedPotions = g->potionCountOf(QStringLiteral("potion_atkspeed"));
    in.potions.critPotions = g->potionCountOf(QStringLiteral("potion_crit"));
    in.potions.settings = settings;
    // A potion is reported as accepted only when usePotion() agreed to use it, so a refused one is
    // not counted as drunk.
    if (const auto choice = potions_.tick(in); choice && g->usePotion(*choice)) potions_.accepted(*choice);
}

// --- Depth and drawing ----------------------------------------------------------------------------

double PlayerComponent::sortY() const { return bottomEdgeSortY(*this); }

void PlayerComponent::render(game2d::Canvas& canvas) {
    renderScaledSprite(canvas, [this](game2d::Canvas& c) { SpriteAnimationComponent::render(c); });
    const IsoHuntGame* g = game();
    if (!g || !g->debugBounds.value()) return;
    // Prefers the server's position, so the coordinates shown can differ a little from where the
    // body is drawn.
    const QPointF worldPos = g->selfState() ? g->selfState()->position : screenToWorld(position());
    renderMapLineBounds(canvas, QPointF(0.5, 0.85), QColor::fromRgba(0xFF33FFAA), size(), QStringLiteral("PC"), worldPos);
}

}  // namespace game
