/*
 * Keeps another player's body on screen in step with interpolated zone samples. Each update takes
 * the sample for the session id, copies it into the members, lets the one-shot logic choose the
 * state to show, and switches the animation when that state or the facing has changed. Position is
 * the sampled point plus an offset eased toward a target set from outside. Sheets arrive
 * asynchronously: a changed appearance goes to the resolver, and the reply installs its set if
 * that code is still awaited. Parking swaps a player's own sheet for a fallback and stops the
 * drawing until a reply installs a sheet again.
 */
#include "world/render/remote_player_component.h"

#include <cmath>

#include "game2d/canvas.h"
#include "game2d/effects.h"
#include "game2d/game.h"
#include "game2d/text_component.h"
#include "world/render/actor_shapes.h"
#include "world/render/chat_bubble_component.h"
#include "world/render/map_decor_component.h"
#include "world/render/snapshot_interpolator.h"

namespace game {

namespace {

constexpr QRgb kLabelColor = 0xFF66E0FF;

}  // namespace

RemotePlayerComponent::RemotePlayerComponent(const ActorContext& context, Resolver resolveAnim,
                                             ActorAnimationSet::Ptr animSet, int appearance, std::uint64_t sid)
    : context_(context), sid_(sid), animSet_(std::move(animSet)), appearance_(appearance),
      resolveAnim_(std::move(resolveAnim)), shownAppearance_(appearance) {}

RemotePlayerComponent::~RemotePlayerComponent() = default;

QString RemotePlayerComponent::displayName() const {
    return name_.isEmpty() ? QStringLiteral("P%1").arg(sid_) : name_;
}

// The guard, not the pointer, tells whether the bubble still exists: chatBubble_ is not cleared
// when the bubble goes away, so go through this accessor before using it.
ChatBubbleComponent* RemotePlayerComponent::chatBubble() const { return chatBubbleGuard_ ? chatBubble_ : nullptr; }
CircleShape* RemotePlayerComponent::selectionRing() const { return selectionRingGuard_ ? selectionRing_ : nullptr; }

QString RemotePlayerComponent::_labelText() const {
    const auto settings = context_.overheadSettings();
    QStringList parts;
    // Level 0 is the value held before a sample brings one, so it is left out. Level 12 and name
    // Bo give "Lv12 Bo"; either part alone carries no stray space.
    if (settings.remoteLevel && level_ > 0) parts << QStringLiteral("Lv%1").arg(level_);
    if (settings.remoteName) parts << displayName();
    return parts.join(QLatin1Char(' '));
}

void RemotePlayerComponent::_applyDisplaySize(ActorState state) {
    if (animSet_) setActorScale(state, direction_, *animSet_);
}

void RemotePlayerComponent::showAnimation() {
    if (!animSet_) return;
    setAnimation(animSet_->getDir16(displayState_, direction_));
    _applyDisplaySize(displayState_);
    // The remainder is at most 999999, so the 64-bit session id fits an int, and one player gets
    // the same phase value each time.
    ActorAnimationSet::desyncPhase(*this, static_cast<int>(sid_ % 1000000));
}

QCoro::Task<> RemotePlayerComponent::onLoad() {
    showAnimation();
    const auto settings = context_.overheadSettings();
    // Remembers which settings the label text was built with, so that applySample can notice a
    // toggle and rebuild it.
    labelShowsName_ = settings.remoteName;
    labelShowsLevel_ = settings.remoteLevel;
    auto label = std::make_unique<game2d::TextComponent>(_labelText(), overheadLabelStyle(QColor::fromRgba(kLabelColor)));
    label->setPosition(QPointF(64, -14));
    label->setAnchor(QPointF(0.5, 1.0));
    label_ = add(std::move(label));

    hpBar_.build(*this, QPointF(44, -28));
    co_return;
}

void RemotePlayerComponent::update(double dt) {
    SpriteAnimationComponent::update(dt);
    std::optional<zone::EntityState> sample;
    if (context_.interpolator) sample = context_.interpolator->sampleRemotePlayer(sid_);
    ActorState sampledState = ActorState::idle;
    applySample(sample, sampledState);
    updateDisplayState(dt, sampledState);
    // Restarting the animation on every frame would hold it near its start, so it is switched on a
    // difference alone.
    if (displayState_ != shownState_ || direction_ != shownDirection_) {
        shownState_ = displayState_;
        shownDirection_ = direction_;
        showAnimation();
    }
    deathFade_.update(*this, displayState_);
    // Exponential easing, independent of the frame rate: with a steady target, 0.18 s covers about
    // 63% of the gap whether it passes in one step or in many.
    const double k = 1 - std::exp(-dt / kSeparationTau);
    separationOffset_ += (separationTarget_ - separationOffset_) * k;
    setPosition(screenPosition_ + separationOffset_);
    updateHpBar(sample);
    syncDepth();
}

void RemotePlayerComponent::applySample(const std::optional<zone::EntityState>& sample, ActorState& sampledState) {
    // Without a sample the body stays where it was, with its last facing, name and level; it just
    // stops moving and counts as idle.
    if (!sample) {
        screenVelocity_ = QPointF(0, 0);
        sampledState = ActorState::idle;
        return;
    }
    screenPosition_ = worldToScreen(sample->position);
    screenVelocity_ = worldToScreen(sample->velocity);
    sampledState = sample->state;
    if (sample->appearance != appearance_) {
        // Must be stored before the request, which reads appearance_ to know what to ask for.
        appearance_ = sample->appearance;
        _requestAppearanceSwap();
    }
    const auto settings = context_.overheadSettings();
    if (sample->name != name_ || sample->level != level_ || settings.remoteName != labelShowsName_ ||
        settings.remoteLevel != labelShowsLevel_) {
        name_ = sample->name;
        level_ = sample->level;
        labelShowsName_ = settings.remoteName;
        labelShowsLevel_ = settings.remoteLevel;
        // The label is null until onLoad has run; onLoad then builds its text from the name and
        // level stored here.
        if (label_) label_->setText(_labelText());
    }
    // Folds the facing into 0 to 15, the range of the sixteen directions: 17 becomes 1.
    direction_ = sample->facing & 15;
}

void RemotePlayerComponent::updateDisplayState(double dt, ActorState sampledState) {
    // A missing sample counts as idle, so losing the sample also ends the death latch.
    oneShot_.endDeathOn(sampledState);
    displayState_ = oneShot_.choose(dt, sampledState, screenVelocity_);
}

void RemotePlayerComponent::updateHpBar(const std::optional<zone::EntityState>& sample) {
    if (!hpBar_.holder()) return;
    const int hp = sample ? sample->hp : 0;
    const int maxHp = sample ? sample->maxHp : 0;
    if (context_.overheadSettings().remoteHpBar && maxHp > 0 && hp > 0) {
        hpBar_.show(hp, maxHp);
    } else {
        // Reached when the setting is off, the sample is missing or HP is 0. Both shapes stay in
        // the tree and are merely made transparent.
        hpBar_.fill()->setColor(Qt::transparent);
        hpBar_.back()->setColor(Qt::transparent);
    }
}

void RemotePlayerComponent::parkSheet(ActorAnimationSet::Ptr fallback) {
    parked_ = true;
    // Forgetting the awaited code makes a reply already under way fail its check, so it can't undo
    // the parking.
    pendingAppearance_.reset();
    // Already drawn with appearance 0: the current set is kept and the player stays visible.
    if (shownAppearance_ == 0) return;
    // It showed its own look: it is not drawn in another until that look is back.
    sheetReleased_ = true;
    shownAppearance_ = 0;
    animSet_ = std::move(fallback);
    if (isMounted()) showAnimation();
}

void RemotePlayerComponent::wantSheet() {
    if (!parked_) return;
    parked_ = false;
    // Samples went on updating appearance_ while parked, so this asks for the newest look, not the
    // one that was parked.
    if (isMounted()) _requestAppearanceSwap();
}

void RemotePlayerComponent::_requestAppearanceSwap() {
    if (parked_ || appearance_ == shownAppearance_ || pendingAppearance_ == appearance_ || !resolveAnim_) return;
    const int wanted = appearance_;
    // Recorded before the resolver runs, so that a repeated call for the same code asks no second
    // time and the reply has something to compare with.
    pendingAppearance_ = wanted;
    PendingAnimationSetPtr pending = resolveAnim_(wanted);
    if (!pending) {
        pendingAppearance_.reset();
        return;
    }
    // The reply may come after this component is gone, so the copied guard has to be tested before
    // any member is read.
    pending->then([this, guard = guard(), wanted](const ActorAnimationSet::Ptr& set) {
        if (!guard || pendingAppearance_ != wanted) return;  // destroyed, or a reply for another code
        if (isRemoving() || !isMounted() || !set) return;
        animSet_ = set;
        shownAppearance_ = wanted;
        pendingAppearance_.reset();
        sheetReleased_ = false;
        setAnimation(animSet_->getDir16(displayState_, direction_));
        _applyDisplaySize(displayState_);
    });
}

void RemotePlayerComponent::triggerOneShot(ActorState state, double seconds) {
    if (!oneShot_.trigger(state, seconds)) return;
    // A one-shot starts at once from its first frame.
    if (!isMounted() || !animSet_) return;
    // Setting the shown state as well keeps the next update from seeing a difference and calling
    // showAnimation, whose phase shift would move the one-shot off its first frame.
    displayState_ = shownState_ = state;
    shownDirection_ = direction_;
    setAnimation(animSet_->getDir16(state, direction_));
    _applyDisplaySize(state);
    if (auto* ticker = animationTicker()) ticker->reset();
}

void RemotePlayerComponent::setSelected(bool selected) {
    if (selected && !selectionRing()) {
        auto ring = std::make_unique<CircleShape>(30, QColor::fromRgba(kLabelColor), 3);
        ring->setPosition(QPointF(64, 108));
        // The guard is taken before the move, after which ring is empty.
        selectionRingGuard_ = ring->guard();
        selectionRing_ = add(std::move(ring));
    } else if (!selected && selectionRing()) {
        selectionRing_->removeFromParent();
        selectionRing_ = nullptr;
        // Dropping the guard makes selectionRing() return null at once, so selecting again builds
        // a new ring.
        selectionRingGuard_ = {};
    }
}

void RemotePlayerComponent::showChatBubble(const QString& text) {
    if (text.isEmpty() || !isMounted()) return;
    // The old bubble goes first, so two messages in a row don't overlap at the same spot.
    if (auto* old = chatBubble()) old->removeFromParent();
    auto bubble = std::make_unique<ChatBubbleComponent>(text, QPointF(64, -30));
    chatBubbleGuard_ = bubble->guard();
    chatBubble_ = add(std::move(bubble));
}

bool RemotePlayerComponent::nearView(const QRectF& visible) const {
    return overlapsStrictly(visible, toRect().adjusted(-kCullMargin, -kCullMargin, kCullMargin, kCullMargin));
}

void RemotePlayerComponent::renderTree(game2d::Canvas& canvas) {
    if (sheetReleased_) return;
    // With no Game above it there is no camera to test against, and the player is drawn.
    if (game2d::Game* game = findGame(); game && !nearView(game->camera().visibleWorldRect())) return;
    SpriteAnimationComponent::renderTree(canvas);
}

void RemotePlayerComponent::render(game2d::Canvas& canvas) {
    const int gate = context_.mapLevelGate ? context_.mapLevelGate() : 0;
    // A gate of 10 marks levels 1 to 10 and leaves 11 alone. A gate of 0, a missing callback or an
    // unknown level of 0 marks nobody.
    const bool gated = gate >= 1 && level_ >= 1 && level_ <= gate;
    renderSprite(canvas, displayState_, gated, kLevelGateOpacity);
}

}  // namespace game
