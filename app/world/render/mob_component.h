#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "game2d/text_style.h"
#include "world/render/actor_animation_set.h"
#include "world/render/actor_context.h"
#include "world/render/actor_death_fade.h"
#include "world/render/actor_one_shot.h"
#include "world/render/actor_overhead.h"
#include "world/render/archetype_kind.h"
#include "world/render/overhead_actor_component.h"
#include "world/render/pending_animation_set.h"

namespace game2d {
class TextComponent;
}

namespace game {

class CircleShape;
class RectangleShape;

/// Label name of a monster archetype ("Crusher", "X-Bot", "G.E.M.M.A.").
QString mobLabelName(ArchetypeKind kind);
/// Label and attack-ring colour of a monster archetype.
QColor mobArchetypeColor(ArchetypeKind kind);
/// The boss word in a display language; "Boss" without one.
QString bossWord(std::optional<l10n::Lang> lang);

/// The on-screen body of one monster: follows its interpolated state, faces its movement or the
/// local player, animates its actor state, fades while dead and keeps its label, HP bar and target
/// marker current. Draws with the world's fallback sheet until its own sheet arrives.
class MobComponent : public OverheadActorComponent {
public:
    /// Asks the world for the sheet of (archetype, boss); the reply comes later.
    using Resolver = std::function<PendingAnimationSetPtr(ArchetypeKind archetype, bool boss)>;

    static constexpr double kFirstSwapRetryDelay = 3.0;
    static constexpr int kMaxSwapRetries = 4;
    static constexpr double kFaceRangeSq = 250000;  // 500 cm
    /// A monster this close to the player (1000 cm, squared) loads the rows of a fight before it needs them.
    static constexpr double kFightRowsRangeSq = 1000000;
    static constexpr double kDimmedOpacity = 0.45;

    MobComponent(const ActorContext& context, Resolver resolveAnim, ActorAnimationSet::Ptr animSet,
                 ArchetypeKind archetype, std::int64_t mobId, bool boss, bool createdWithSheet);
    ~MobComponent() override;

    std::int64_t mobId() const { return mobId_; }
    ArchetypeKind archetype() const { return archetype_; }
    int level() const { return level_; }
    bool boss() const { return boss_; }
    const ActorAnimationSet::Ptr& animSet() const { return animSet_; }
    int direction() const { return direction_; }
    ActorState displayState() const { return displayState_; }
    ActorState shownState() const { return shownState_; }
    bool deathLatched() const { return oneShot_.deathLatched(); }
    std::optional<AnimKey> loadedKey() const { return loadedKey_; }
    std::optional<AnimKey> pendingKey() const { return pendingKey_; }
    int swapRetries() const { return swapRetries_; }
    /// Draws with `fallback` and stops asking for its own sheet until `wantSheet()`, so that the
    /// sheet's pages can be released while the monster is far from the view.
    void parkSheet(ActorAnimationSet::Ptr fallback);
    /// Asks for its own sheet again after `parkSheet`.
    void wantSheet();
    bool sheetParked() const { return parked_; }
    /// Whether its own sheet was released while it was far from the view and is not back yet: it is
    /// then not drawn at all rather than in the fallback's look.
    bool sheetReleased() const { return sheetReleased_; }
    /// Loads the rows of a fight (attack, hit, death) of its own sheet before any is shown: asked for by
    /// the world for a monster near another player; the player's own target and a monster near the
    /// player load them by themselves.
    void wantFightRows();
    double swapRetryDelay() const { return swapRetryDelay_; }
    QPointF screenVelocity() const { return screenVelocity_; }
    bool isTarget() const { return isTarget_; }
    int lastHp() const { return lastHp_; }
    /// The overhead decorations, once loaded.
    game2d::TextComponent* label() const { return label_; }
    bool hpBarAttached() const;
    RectangleShape* hpBarFill() const { return hpBar_.fill(); }
    CircleShape* targetRing() const { return targetRing_; }

    int depthTieBreak() const override { return static_cast<int>(mobId_); }

    /// A one-shot animation from an entity action: death latches, respawn releases, others play
    /// for `seconds`.
    void triggerOneShot(ActorState state, double seconds);
    /// A short white flash when hit (not in low-spec mode).
    void flashWhite();
    /// Asks the game for an attack ring in the archetype's colour (not in low-spec mode).
    void showAttackHitbox();

    /// The label text for the current settings, level and boss flag.
    QString _formatLabel() const;
    static game2d::TextStyle _buildLabelPaint(ArchetypeKind archetype, bool boss);
    void _requestSpriteSwap();

protected:
    QCoro::Task<> onLoad() override;
    void onMount() override;
    void update(double dt) override;
    void renderTree(game2d::Canvas& canvas) override;
    void render(game2d::Canvas& canvas) override;

private:
    void refreshLabelSettings();
    void applySample(const std::optional<zone::EntityState>& sample, ActorState& sampledState);
    void updateFacing(const std::optional<zone::EntityState>& self, const std::optional<zone::EntityState>& sample);
    void updateDisplayState(double dt, bool hasSample, ActorState sampledState);
    void showCurrentAnimation();
    /// Shows the display state and direction once the frames of that state are loaded; until then the
    /// frames shown go on.
    void followDisplayState();
    /// Starts loading the fight rows of its own sheet when a fight may come.
    void loadFightRowsInTime(const std::optional<zone::EntityState>& self,
                             const std::optional<zone::EntityState>& sample, ActorState sampledState);
    void tickSwapRetry(double dt);
    void updateTargetMarker(double dt, const std::optional<zone::EntityState>& self);
    void updateHpBar(const std::optional<zone::EntityState>& sample);
    void updateDamageNumbers(const std::optional<zone::EntityState>& sample);
    void _applyDisplaySize(ActorState state);

    const ActorContext& context_;
    std::int64_t mobId_;
    ArchetypeKind archetype_;
    int level_ = 0;
    bool boss_;
    ActorAnimationSet::Ptr animSet_;
    Resolver resolveAnim_;
    bool createdWithSheet_;
    bool parked_ = false;
    bool sheetReleased_ = false;
    std::optional<AnimKey> loadedKey_;
    std::optional<AnimKey> pendingKey_;
    int swapRetries_ = 0;
    double swapRetryDelay_ = kFirstSwapRetryDelay;
    int direction_ = 4;
    int shownDirection_ = 4;
    ActorState displayState_ = ActorState::idle;
    ActorState shownState_ = ActorState::idle;
    /// The display state's row is still loading: the animation shown is another state's until it is in.
    bool awaitingRows_ = false;
    bool fightRowsWanted_ = false;
    QPointF screenVelocity_;
    ActorOneShot oneShot_;
    game2d::TextComponent* label_ = nullptr;
    OverheadHpBar hpBar_;
    CircleShape* targetRing_ = nullptr;
    bool labelShowsName_ = true;
    bool labelShowsLevel_ = true;
    bool labelLowSpec_ = false;
    bool isTarget_ = false;
    double targetPulse_ = 0;
    ActorDeathFade deathFade_;
    int lastHp_ = 0;
};

}  // namespace game
