/*
 * Shows one monster from interpolated network samples: sprite, label, health bar, target ring and
 * damage numbers. Each update takes a sample, derives facing and display state from it, and then
 * brings the animation and overhead parts into line. Sprite sheets arrive asynchronously:
 * loadedKey_ names the look now shown as its own, pendingKey_ the one asked for, and a retry timer
 * covers failed loads. Parking gives the sheet up and blocks requests until wantSheet. Rows of a
 * sheet may also load late, in which case the old frames play on until the new row is ready.
 */
#include "world/render/mob_component.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game2d/canvas.h"
#include "game2d/effects.h"
#include "game2d/text_component.h"
#include "world/render/actor_shapes.h"
#include "world/render/direction8.h"
#include "world/render/snapshot_interpolator.h"

namespace game {

namespace {

// A row's place in kLooks is the numeric value of its ArchetypeKind, so both must keep the same
// order. A list shorter than kArchetypeCount still compiles and leaves null names at its end.
struct ArchetypeLook {
    const char* name;
    QRgb color;
};

// clang-format off
constexpr std::array<ArchetypeLook, kArchetypeCount> kLooks{{
    {"Crusher", 0xFFFF6666}, {"Pulse", 0xFFAA66FF}, {"Skitter", 0xFFFFAA66}, {"Recon", 0xFFFFFF66},
    {"Swarm", 0xFFFF3333}, {"Bastion", 0xFF6666FF}, {"Stalker", 0xFF666666}, {"Glitch", 0xFFFF66AA},
    {"Scrap", 0xFFE8E0D0}, {"Daemon", 0xFF8B0000}, {"Sentinel", 0xFFFFD700}, {"Overlord", 0xFFFF1A1A},
    {"Morak", 0xFF66C2A5}, {"Zorak", 0xFF3A8FB7}, {"Rook", 0xFF8DA0CB}, {"Riot", 0xFF556B2F},
    {"X-Bot", 0xFF9E9E9E}, {"Mira", 0xFFC77DFF}, {"Inferno", 0xFFFF4500}, {"Bi-Bot", 0xFF00BCD4},
    {"Chassis", 0xFFD8D8E0}, {"Verdant", 0xFF4CAF50}, {"Titan", 0xFF558B2F}, {"Mecha", 0xFF607D8B},
    {"Riff", 0xFFAB47BC}, {"Cleaver", 0xFF8D6E63}, {"Dummy", 0xFFBCAAA4}, {"Raider", 0xFFD2691E},
    {"Reaper", 0xFFE67E22}, {"Husk", 0xFF9CCC65}, {"Siphon", 0xFF8E24AA}, {"Yaku", 0xFFEF5350},
    {"Bulwark", 0xFF78909C}, {"Slag", 0xFF8D7B68}, {"Hazard", 0xFFFF7043}, {"Azure", 0xFF42A5F5},
    {"Piston", 0xFFA1887F}, {"Ivory", 0xFFECEFF1}, {"Slim", 0xFF26C6DA}, {"Warden", 0xFFB71C1C},
    {"G.E.M.M.A.", 0xFFF06292},
}};
// clang-format on

constexpr l10n::LocalizedText kBossWord{.en = "Boss", .ko = "보스", .ja = "ボス", .zh = "首领"};

const ArchetypeLook& lookOf(ArchetypeKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    // A kind outside the table takes the look of row 0.
    return kLooks[index < kLooks.size() ? index : 0];
}

// Alpha 0 hides the target ring while it stays attached as a child.
constexpr QRgb kTransparentRed = 0x00FF0000;

}  // namespace

QString mobLabelName(ArchetypeKind kind) { return QString::fromUtf8(lookOf(kind).name); }
QColor mobArchetypeColor(ArchetypeKind kind) { return QColor::fromRgba(lookOf(kind).color); }
QString bossWord(std::optional<l10n::Lang> lang) { return lang ? kBossWord.in(*lang) : QStringLiteral("Boss"); }

MobComponent::MobComponent(const ActorContext& context, Resolver resolveAnim, ActorAnimationSet::Ptr animSet,
                           ArchetypeKind archetype, std::int64_t mobId, bool boss, bool createdWithSheet)
    : context_(context), mobId_(mobId), archetype_(archetype), boss_(boss), animSet_(std::move(animSet)),
      resolveAnim_(std::move(resolveAnim)), createdWithSheet_(createdWithSheet) {}

MobComponent::~MobComponent() = default;

QCoro::Task<> MobComponent::onLoad() {
    showCurrentAnimation();
    // Records the constructor's set as this monster's own look, so that onMount does not ask for
    // it again.
    if (createdWithSheet_) loadedKey_ = AnimKey{archetype_, boss_};
    // These copies describe the settings the label is built with; refreshLabelSettings compares
    // against them.
    const auto settings = context_.overheadSettings();
    labelShowsName_ = settings.mobName;
    labelShowsLevel_ = settings.mobLevel;
    labelLowSpec_ = context_.isLowSpec();
    auto label = std::make_unique<game2d::TextComponent>(_formatLabel(), _buildLabelPaint(archetype_, boss_));
    label->setPosition(QPointF(64, -16));
    label->setAnchor(QPointF(0.5, 1.0));
    label_ = add(std::move(label));

    hpBar_.build(*this, QPointF(44, -14));

    auto ring = std::make_unique<CircleShape>(10, QColor::fromRgba(kTransparentRed));
    ring->setPosition(QPointF(64, -30));
    targetRing_ = add(std::move(ring));
    co_return;
}

// Replies are dropped while the monster is not mounted, so this is the first useful moment to ask.
// A parked monster, or one that already has its look, makes no request.
void MobComponent::onMount() { _requestSpriteSwap(); }

bool MobComponent::hpBarAttached() const { return hpBar_.holder() && hpBar_.holder()->attached; }

// Joins only the parts that are switched on: a level 12 boss Titan reads "Boss Lv12 Titan", and
// level 0 is left out. Low spec gives an empty text.
QString MobComponent::_formatLabel() const {
    if (context_.isLowSpec()) return {};
    const auto settings = context_.overheadSettings();
    QStringList parts;
    if (boss_ && settings.mobName) parts << bossWord(context_.language ? context_.language() : std::nullopt);
    if (settings.mobLevel && level_ > 0) parts << QStringLiteral("Lv%1").arg(level_);
    if (settings.mobName) parts << mobLabelName(archetype_);
    return parts.join(QLatin1Char(' '));
}

game2d::TextStyle MobComponent::_buildLabelPaint(ArchetypeKind archetype, bool boss) {
    return overheadLabelStyle(mobArchetypeColor(archetype), boss ? 14 : 11);
}

void MobComponent::_applyDisplaySize(ActorState state) {
    if (animSet_) setActorScale(state, direction_, *animSet_);
}

void MobComponent::showCurrentAnimation() {
    if (!animSet_) return;
    // Remembers that the row was not in yet, so followDisplayState keeps checking even if state
    // and direction do not change.
    awaitingRows_ = !animSet_->rowsReady(displayState_);
    setAnimation(animSet_->getDir16(displayState_, direction_));
    _applyDisplaySize(displayState_);
    ActorAnimationSet::desyncPhase(*this, static_cast<int>(mobId_));
}

// Switches the animation only when state or direction differs from what was last shown, or when a
// row was being waited for. shownState_ and shownDirection_ move only once the row is ready, so
// they go on naming the frames on screen.
void MobComponent::followDisplayState() {
    const bool changed = displayState_ != shownState_ || direction_ != shownDirection_;
    if (!animSet_ || (!changed && !awaitingRows_)) return;
    if (!animSet_->rowsReady(displayState_)) {
        // An attack, hit or death whose row is still loading does not show as idle: the frames shown
        // go on until the row is in.
        awaitingRows_ = true;
        return;
    }
    const game2d::SpriteAnimationTicker* ticker = animationTicker();
    // Idle, then an attack whose row is still loading, then idle again: the idle animation never
    // stopped, and setting it anew is avoided. The pointer comparison proves that the ticker still
    // plays that very animation.
    if (!changed && ticker && &ticker->animation() == animSet_->getDir16(shownState_, shownDirection_).get()) {
        awaitingRows_ = false;  // back to the state shown before the row was asked for
        return;
    }
    shownState_ = displayState_;
    shownDirection_ = direction_;
    showCurrentAnimation();
}

// The wish is kept in a flag, so it also holds when no sheet with deferred rows is there yet;
// loadFightRowsInTime reads it on each update.
void MobComponent::wantFightRows() {
    fightRowsWanted_ = true;
}

void MobComponent::loadFightRowsInTime(const std::optional<zone::EntityState>& self,
                                       const std::optional<zone::EntityState>& sample, ActorState sampledState) {
    // Only the monster's own sheet: the fallback's rows are not what it will show.
    if (!animSet_ || !animSet_->deferredRows || loadedKey_ != AnimKey{archetype_, boss_}) return;
    // Being targeted or already in a fighting state is enough; otherwise the squared distance to
    // the player decides, which needs a sample of both.
    bool soon = fightRowsWanted_ || isTarget_ || sampledState == ActorState::attack ||
                sampledState == ActorState::hit || sampledState == ActorState::death;
    if (!soon && self && sample) {
        const QPointF d = self->position - sample->position;
        soon = d.x() * d.x() + d.y() * d.y() <= kFightRowsRangeSq;
    }
    if (soon) animSet_->loadFightRows();
}

// The order matters. applySample sets the velocity that facing and display state read;
// updateTargetMarker refreshes isTarget_ before loadFightRowsInTime uses it; rows are requested
// before followDisplayState looks for them. syncDepth comes last, after the position has changed.
void MobComponent::update(double dt) {
    SpriteAnimationComponent::update(dt);
    refreshLabelSettings();

    std::optional<zone::EntityState> sample;
    if (context_.interpolator) sample = context_.interpolator->sampleMob(mobId_);
    const auto self = context_.self();

    ActorState sampledState = ActorState::idle;
    applySample(sample, sampledState);
    updateFacing(self, sample);
    updateDisplayState(dt, sample.has_value(), sampledState);

    updateTargetMarker(dt, self);
    loadFightRowsInTime(self, sample, sampledState);
    followDisplayState();
    tickSwapRetry(dt);
    deathFade_.update(*this, displayState_);
    updateHpBar(sample);
    updateDamageNumbers(sample);
    syncDepth();
}

void MobComponent::refreshLabelSettings() {
    const auto settings = context_.overheadSettings();
    const bool lowSpec = context_.isLowSpec();
    // Runs on every update, so the text is rebuilt only when one of the three inputs has changed.
    if (settings.mobName == labelShowsName_ && settings.mobLevel == labelShowsLevel_ && lowSpec == labelLowSpec_) return;
    labelShowsName_ = settings.mobName;
    labelShowsLevel_ = settings.mobLevel;
    labelLowSpec_ = lowSpec;
    if (label_) label_->setText(_formatLabel());
}

// Without a sample the monster keeps its place, level and look, and only its velocity and state
// fall back. A new level alters just the label text; a new archetype or boss flag also changes the
// label style and calls for another sheet.
void MobComponent::applySample(const std::optional<zone::EntityState>& sample, ActorState& sampledState) {
    if (!sample) {
        screenVelocity_ = QPointF(0, 0);
        sampledState = ActorState::idle;
        return;
    }
    setPosition(worldToScreen(sample->position));
    screenVelocity_ = worldToScreen(sample->velocity);
    sampledState = sample->state;
    const ArchetypeKind archetype = archetypeFromIndex(sample->archetype);
    if (archetype == archetype_ && sample->level == level_ && sample->boss == boss_) return;
    const bool sheetChanged = archetype != archetype_ || sample->boss != boss_;
    archetype_ = archetype;
    level_ = sample->level;
    boss_ = sample->boss;
    if (label_) label_->setText(_formatLabel());
    if (!sheetChanged) return;
    if (label_) label_->setStyle(_buildLabelPaint(archetype_, boss_));
    // The new look starts with a full set of retries, whatever the previous one used up.
    swapRetries_ = 0;
    swapRetryDelay_ = kFirstSwapRetryDelay;
    _requestSpriteSwap();
}

// Near the player the monster faces them, otherwise it faces the way it moves. The range is tested
// on world positions, and only then is the offset projected, because directions are counted on the
// screen. At distance zero there is no offset to face, so the velocity stands.
void MobComponent::updateFacing(const std::optional<zone::EntityState>& self,
                                const std::optional<zone::EntityState>& sample) {
    QPointF facing = screenVelocity_;
    if (self && sample) {
        const QPointF d = self->position - sample->position;
        const double distSq = d.x() * d.x() + d.y() * d.y();
        if (distSq > 0 && distSq <= kFaceRangeSq) facing = worldToScreen(d);
    }
    // Passing the current direction keeps a monster that stands still from snapping to a default.
    direction_ = dir16FromVelocity(facing, direction_);
}

void MobComponent::updateDisplayState(double dt, bool hasSample, ActorState sampledState) {
    // Without a sample the monster stays dead.
    if (hasSample) oneShot_.endDeathOn(sampledState);
    displayState_ = oneShot_.choose(dt, sampledState, screenVelocity_);
}

// Gives up the monster's own sheet. Clearing pendingKey_ turns a reply under way into a stale one,
// and clearing createdWithSheet_ keeps a later onLoad from claiming the sheet. With no loadedKey_
// the set in use is not the monster's own and stays as it is.
void MobComponent::parkSheet(ActorAnimationSet::Ptr fallback) {
    parked_ = true;
    pendingKey_.reset();
    createdWithSheet_ = false;
    if (!loadedKey_) return;
    // It showed its own look: it is not drawn in the fallback's until that look is back.
    sheetReleased_ = true;
    loadedKey_.reset();
    animSet_ = std::move(fallback);
    if (isMounted()) showCurrentAnimation();
}

// Lifts the parking with fresh retries. If the monster is not mounted yet, onMount makes the
// request instead.
void MobComponent::wantSheet() {
    if (!parked_) return;
    parked_ = false;
    swapRetries_ = 0;
    swapRetryDelay_ = kFirstSwapRetryDelay;
    if (isMounted()) _requestSpriteSwap();
}

// Asks again for a look that has not arrived, up to kMaxSwapRetries times. The countdown stands
// still while a request is pending.
void MobComponent::tickSwapRetry(double dt) {
    if (parked_) return;
    const AnimKey wanted{archetype_, boss_};
    if (loadedKey_ == wanted) {
        swapRetries_ = 0;
        swapRetryDelay_ = kFirstSwapRetryDelay;
        return;
    }
    if (pendingKey_ || swapRetries_ >= kMaxSwapRetries) return;
    swapRetryDelay_ -= dt;
    if (swapRetryDelay_ > 0) return;
    ++swapRetries_;
    // The count is raised first, so the waits grow as 1, 2, 4 times the first delay.
    swapRetryDelay_ = kFirstSwapRetryDelay * std::pow(2.0, swapRetries_);
    _requestSpriteSwap();
}

void MobComponent::_requestSpriteSwap() {
    const AnimKey wanted{archetype_, boss_};
    // At most one request per look is under way; a different look may overtake it, since only the
    // reply matching pendingKey_ is accepted.
    if (parked_ || loadedKey_ == wanted || pendingKey_ == wanted || !resolveAnim_) return;
    // Set before the callback is attached, so that even an immediate reply finds its key.
    pendingKey_ = wanted;
    PendingAnimationSetPtr pending = resolveAnim_(wanted.archetype, wanted.boss);
    if (!pending) {
        pendingKey_.reset();
        return;
    }
    pending->then([this, guard = guard(), wanted](const ActorAnimationSet::Ptr& set) {
        // The guard has to be tested first: once the monster is destroyed, pendingKey_ may not be
        // read.
        if (!guard || pendingKey_ != wanted) return;  // destroyed, or a stale reply
        pendingKey_.reset();
        if (!set) return;  // the load failed: the retry timer asks again
        // loadedKey_ stays unchanged here, so a placeholder does not count as the look and the
        // retry timer goes on.
        if (isRemoving() || !isMounted() || set->isPlaceholder()) return;
        animSet_ = set;
        loadedKey_ = wanted;
        // The monster's own look is back, and renderTree draws it again.
        sheetReleased_ = false;
        awaitingRows_ = !animSet_->rowsReady(displayState_);
        setAnimation(animSet_->getDir16(displayState_, direction_));
        _applyDisplaySize(displayState_);
    });
}

void MobComponent::updateTargetMarker(double dt, const std::optional<zone::EntityState>& self) {
    if (!targetRing_) return;
    const bool target = self && self->targetMobId == mobId_;
    if (target != isTarget_) {
        isTarget_ = target;
        // Each change of target starts the pulse from its middle size.
        targetPulse_ = 0;
    }
    if (!isTarget_) {
        targetRing_->setColor(QColor::fromRgba(kTransparentRed));
        return;
    }
    targetPulse_ += dt;
    // Two pulses a second: at 0.125 s s is 1, giving radius 13 and alpha 0.8; at 0.375 s it is -1,
    // giving 7 and 0.4.
    const double s = std::sin(2 * std::numbers::pi * 2 * targetPulse_);
    targetRing_->setRadius(10 + 3 * s);
    QColor red(255, 0, 0);
    red.setAlphaF(static_cast<float>(std::clamp(0.6 + 0.2 * s, 0.0, 1.0)));
    targetRing_->setColor(red);
}

// A missing sample counts as zero health and so detaches the bar. The holder itself is kept and
// only its attached flag changes.
void MobComponent::updateHpBar(const std::optional<zone::EntityState>& sample) {
    OverheadHolder* holder = hpBar_.holder();
    if (!holder) return;
    const int hp = sample ? sample->hp : 0;
    const int maxHp = sample ? sample->maxHp : 0;
    holder->attached = context_.overheadSettings().mobHpBar && hp > 0 && maxHp > 0 && !context_.isLowSpec();
    if (holder->attached) hpBar_.show(hp, maxHp);
}

// Derives damage from the drop between two samples: 120 then 90 shows 30. lastHp_ 0 means there is
// nothing to compare with, so the first health seen after a gap only sets the baseline, and
// healing shows no number.
void MobComponent::updateDamageNumbers(const std::optional<zone::EntityState>& sample) {
    if (!hpBar_.holder()) return;
    const int hp = sample ? sample->hp : 0;
    const int maxHp = sample ? sample->maxHp : 0;
    if (maxHp < 1 || hp < 1) {
        lastHp_ = 0;
        return;
    }
    if (lastHp_ > 0 && hp < lastHp_) {
        // Only low spec limits the numbers, once more than 5 are live; lastHp_ still moves on, so
        // a skipped hit is not added to the next one.
        const bool crowded = context_.isLowSpec() && context_.liveDamagePopups && context_.liveDamagePopups() > 5;
        if (!crowded && context_.spawnDamagePopup) context_.spawnDamagePopup(*this, QPointF(64, -20), lastHp_ - hp, maxHp);
    }
    lastHp_ = hp;
}

// Takes effect in the next updateDisplayState, where oneShot_ weighs it against the sampled state.
void MobComponent::triggerOneShot(ActorState state, double seconds) { oneShot_.trigger(state, seconds); }

void MobComponent::flashWhite() {
    if (context_.isLowSpec()) return;
    add(std::make_unique<game2d::ColorEffect>(
        Qt::white, game2d::EffectController({.duration = 0.1, .reverseDuration = 0.1}), 0.0, 0.6));
}

void MobComponent::showAttackHitbox() {
    // The ring is spawned through the context at the monster's position, which is relative to its
    // parent, hence the parent check.
    if (context_.isLowSpec() || !parent() || !context_.spawnMobAttackRing) return;
    const QColor c = mobArchetypeColor(archetype_);
    context_.spawnMobAttackRing(position(), c.red(), c.green(), c.blue());
}

void MobComponent::renderTree(game2d::Canvas& canvas) {
    // Stopping here rather than in render leaves out the label, bar and ring as well as the
    // sprite.
    if (sheetReleased_) return;
    OverheadActorComponent::renderTree(canvas);
}

void MobComponent::render(game2d::Canvas& canvas) {
    // Asked anew on every draw; with no callback set the monster counts as not read-only.
    const bool readOnly = context_.dungeonReadOnly && context_.dungeonReadOnly();
    renderSprite(canvas, displayState_, readOnly, kDimmedOpacity);
}

}  // namespace game
