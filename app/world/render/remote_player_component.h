#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "world/render/actor_animation_set.h"
#include "world/render/actor_context.h"
#include "world/render/actor_death_fade.h"
#include "world/render/actor_one_shot.h"
#include "world/render/actor_overhead.h"
#include "world/render/overhead_actor_component.h"
#include "world/render/pending_animation_set.h"

namespace game2d {
class TextComponent;
}

namespace game {

class ChatBubbleComponent;
class CircleShape;
class RectangleShape;

/// The on-screen body of another player: follows its interpolated state plus an eased separation
/// offset, animates its state and facing, swaps its sheet when its appearance changes, fades while
/// dead, and shows its level and name, HP bar, selection ring and chat bubble. Not drawn off screen.
class RemotePlayerComponent : public OverheadActorComponent {
public:
    /// Asks the world for the sheet of an appearance code; the reply comes later.
    using Resolver = std::function<PendingAnimationSetPtr(int appearanceCode)>;

    static constexpr double kSeparationTau = 0.18;
    static constexpr double kCullMargin = 64;
    static constexpr double kLevelGateOpacity = 0.45;

    RemotePlayerComponent(const ActorContext& context, Resolver resolveAnim, ActorAnimationSet::Ptr animSet,
                          int appearance, std::uint64_t sid);
    ~RemotePlayerComponent() override;

    std::uint64_t sid() const { return sid_; }
    int appearance() const { return appearance_; }
    int shownAppearance() const { return shownAppearance_; }
    std::optional<int> pendingAppearance() const { return pendingAppearance_; }
    const ActorAnimationSet::Ptr& animSet() const { return animSet_; }
    int direction() const { return direction_; }
    ActorState displayState() const { return displayState_; }
    ActorState shownState() const { return shownState_; }
    bool deathLatched() const { return oneShot_.deathLatched(); }
    QPointF screenPosition() const { return screenPosition_; }
    QPointF screenVelocity() const { return screenVelocity_; }
    QPointF separationOffset() const { return separationOffset_; }
    QPointF separationTarget() const { return separationTarget_; }
    /// Written by the world's visual separation after every tree update.
    void setSeparationTarget(QPointF target) { separationTarget_ = target; }
    const QString& name() const { return name_; }
    int level() const { return level_; }
    /// `name`, or "P" and the session id when the name is empty.
    QString displayName() const;
    game2d::TextComponent* label() const { return label_; }
    RectangleShape* hpBarFill() const { return hpBar_.fill(); }
    RectangleShape* hpBarBack() const { return hpBar_.back(); }
    ChatBubbleComponent* chatBubble() const;
    CircleShape* selectionRing() const;

    /// The session id; only its remainder modulo 100 reaches the depth key.
    int depthTieBreak() const override { return static_cast<int>(sid_ % 100); }

    void triggerOneShot(ActorState state, double seconds);
    void setSelected(bool selected);
    /// Shows what the player said in the zone chat, replacing the bubble shown now.
    void showChatBubble(const QString& text);

    QString _labelText() const;
    void _requestAppearanceSwap();
    /// Draws with `fallback` (the sheet of appearance 0) and stops asking for its own sheet until
    /// `wantSheet()`, so that the sheet's pages can be released while the player is far from the view.
    void parkSheet(ActorAnimationSet::Ptr fallback);
    /// Asks for its own sheet again after `parkSheet`.
    void wantSheet();
    bool sheetParked() const { return parked_; }
    /// Whether its own sheet was released while it was far from the view and is not back yet: it is
    /// then not drawn at all rather than in the fallback's look.
    bool sheetReleased() const { return sheetReleased_; }

    /// Whether the box, grown by 64 px on every side, overlaps the visible rectangle (strictly).
    bool nearView(const QRectF& visible) const;
    void renderTree(game2d::Canvas& canvas) override;

protected:
    QCoro::Task<> onLoad() override;
    void update(double dt) override;
    void render(game2d::Canvas& canvas) override;

private:
    void applySample(const std::optional<zone::EntityState>& sample, ActorState& sampledState);
    void updateDisplayState(double dt, ActorState sampledState);
    void showAnimation();
    void updateHpBar(const std::optional<zone::EntityState>& sample);
    void _applyDisplaySize(ActorState state);

    const ActorContext& context_;
    std::uint64_t sid_;
    ActorAnimationSet::Ptr animSet_;
    int appearance_;
    Resolver resolveAnim_;
    int shownAppearance_;
    std::optional<int> pendingAppearance_;
    bool parked_ = false;
    bool sheetReleased_ = false;
    int direction_ = 4;
    int shownDirection_ = 4;
    ActorState displayState_ = ActorState::idle;
    ActorState shownState_ = ActorState::idle;
    QPointF screenVelocity_;
    QPointF screenPosition_;
    QPointF separationOffset_;
    QPointF separationTarget_;
    game2d::TextComponent* label_ = nullptr;
    QString name_;
    int level_ = 0;
    bool labelShowsName_ = true;
    bool labelShowsLevel_ = true;
    OverheadHpBar hpBar_;
    ActorOneShot oneShot_;
    ActorDeathFade deathFade_;
    base::LifetimeGuard chatBubbleGuard_;
    ChatBubbleComponent* chatBubble_ = nullptr;
    base::LifetimeGuard selectionRingGuard_;
    CircleShape* selectionRing_ = nullptr;
};

}  // namespace game
