/*
 * Declares the player's character as an animated sprite that also joins depth sorting, scaled
 * actor drawing and keyboard handling. Callers state an intent, such as a path, an analog push, a
 * one-shot or an appearance swap, and read the outcome back through const getters on the same
 * object. Stuck tracking, hunting, input sending and potions keep their state in helper members
 * held by value, so they live exactly as long as the component. Paths and goals are held in world
 * centimetres but the move target in screen units, so a value has to be projected before it
 * crosses from one group to the other.
 */
#pragma once

#include <QCoro/QCoroTask>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "game2d/game.h"
#include "game2d/sprite_component.h"
#include "game2d/text_component.h"
#include "world/loop/auto_potion_tick.h"
#include "world/loop/magnetic_hunt.h"
#include "world/loop/move_input_sender.h"
#include "world/loop/stuck_recovery.h"
#include "world/render/actor_animation_set.h"
#include "world/render/iso_projection.h"
#include "world/render/scaled_actor_visual.h"

namespace game {

// Forward declarations are enough because the header only uses these types through pointers; code
// that calls into them needs their full definitions.
class IsoHuntGame;
class PcHpBarComponent;
class ChatBubbleComponent;

/// The own character in the world. Predicts its movement and pulls the drawn position toward the
/// server's, follows pathfinding waypoints and recovers when stuck, turns keyboard and joystick input
/// into the movement input sent to the zone server, chooses facing and animation, plays one-shots,
/// shows hurt feedback and its overhead label, and runs the auto-hunt and automatic potions.
class PlayerComponent : public game2d::SpriteAnimationComponent,
                        public DepthSortable,
                        public ScaledActorVisual,
                        public game2d::KeyboardHandler {
public:
    // Pixels, whereas the stride limit below is in centimetres, so the two 24s are not the same
    // distance.
    static constexpr double kArriveRadiusPx = 24;
    static constexpr double kMaxStrideCm = 24;

    PlayerComponent(ActorAnimationSet::Ptr animSet, QString genderKind, QPointF position);
    ~PlayerComponent() override;

    /// From now on the component follows and reconciles with the server (set once by the world).
    void setServerDriven() { serverDriven_ = true; }
    bool serverDriven() const { return serverDriven_; }

    // Movement
    void setPathWaypoints(const std::vector<QPointF>& waypointsCm, QPointF goalCm);
    void holdForReplan(QPointF goalCm);
    void clearMoveTarget();
    void cancelLocalMovement();
    // Clears only the stuck tracker; the move target, waypoints and goal stay as they are.
    void resetStuckTracking() { stuck_.reset(); }
    /// Joystick input on the screen axes (-100..100); (0, 0) releases it.
    void simulateAnalogInput(int x, int y);

    // Actions
    void simulateAttack();
    void triggerOneShot(ActorState state, double seconds);
    void forceClearDeathLock();
    void toggleDeath();
    // Takes the kind by value because a coroutine may resume after the caller's string is gone; a
    // reference parameter could dangle across a suspension.
    QCoro::Task<> swapAppearance(QString kind);
    QCoro::Task<> revertAppearance() { return swapAppearance(genderKind_); }
    // Derived from the current appearance on each call, so it follows a swap, unlike genderKind_,
    // which stays the kind to revert to.
    int appearanceSetIndex() const { return ActorAnimationSet::setIndexForKind(appearanceKind_); }
    void showChatBubble(const QString& text);
    void flashWhite() { flash(QColor(255, 255, 255), 0.6, 0.1); }
    // fromRgba reads 0xAARRGGBB, so 0xFF66FFFF is opaque with red 102, green 255 and blue 255. The
    // other arguments are strength, then seconds.
    void flashCyan() { flash(QColor::fromRgba(0xFF66FFFF), 0.5, 0.12); }
    // Opaque red 255, green 204, blue 0. At 0.6 seconds it lasts six times as long as the white
    // flash and five times as long as the cyan one.
    void flashGold() { flash(QColor::fromRgba(0xFFFFCC00), 0.85, 0.6); }
    void showAttackHitbox();
    void simulateZoomToggle();

    // Auto-hunt
    void armMagneticOnToggle();
    // Drops the anchor alone; the armed flag is left unchanged.
    void resetMagneticAnchor() { hunt_.anchor.reset(); }
    void disarmMagneticServerForManualMove() { disarmServer(true); }
    // Leaving out the destination passes an empty optional. The flag and destination live only in
    // hunt_, where the two getters below read them, so there is no second copy to keep in step.
    void setMoveDefend(bool on, const std::optional<QPointF>& destinationCm = std::nullopt) {
        hunt_.setMoveDefend(on, destinationCm);
    }
    bool moveDefend() const { return hunt_.moveDefend; }
    // Refers to live state inside hunt_, so copy it if the value must outlast a later change or
    // the component.
    const std::optional<QPointF>& moveDefendDest() const { return hunt_.moveDefendDest; }
    /// Seconds between the component's own attacks.
    static double magneticIntervalSecFor(int aspdPotionTicks, int setAspdPct, int lvUpAspdBonus, int hasteTicks);

    // State read by the camera, the HUD and tests
    QPoint moveInput() const { return moveInput_; }
    QPointF screenVelocity() const { return screenVelocity_; }
    ActorState shownState() const { return shownState_; }
    int direction() const { return direction_; }
    bool running() const { return running_; }
    double moveSpeed() const { return moveSpeed_; }
    double distanceWalked() const { return distanceWalked_; }
    bool deathLatched() const { return deathLatched_; }
    std::optional<ActorState> oneShotState() const { return oneShotState_; }
    // Looks at the screen-space target only; stored waypoints or a path goal do not make it true.
    bool hasMoveTarget() const { return moveTarget_.has_value(); }
    const std::optional<QPointF>& pathGoal() const { return pathGoal_; }
    // A reference to the live list: replacing the path can invalidate iterators and element
    // references taken from it.
    const std::vector<QPointF>& waypoints() const { return waypoints_; }
    const QString& appearanceKind() const { return appearanceKind_; }
    const QString& genderKind() const { return genderKind_; }
    const ActorAnimationSet::Ptr& animSet() const { return animSet_; }
    const MagneticHunt& magneticHunt() const { return hunt_; }
    bool magneticArmed() const { return hunt_.armed; }
    const StuckRecovery& stuckRecovery() const { return stuck_; }
    const AutoPotionTick& autoPotionTick() const { return potions_; }
    QString labelText() const;
    QString streakText() const;
    /// The label for level n: "Lv<n>" and the name by the overhead switches.
    QString formatPcLabel(int level) const;

    // DepthSortable
    double sortY() const override;
    // Constant, so the player's draw order can vary only through sortY().
    int depthTieBreak() const override { return 1; }

    // KeyboardHandler
    bool onKeyEvent(const QKeyEvent& event, const QSet<int>& keysPressed) override;

protected:
    QCoro::Task<> onLoad() override;
    void update(double dt) override;
    void render(game2d::Canvas& canvas) override;
    // The component is its own positioned object, so depth is applied to the player itself and not
    // to a wrapper.
    game2d::PositionComponent& depthComponent() override { return *this; }

private:
    IsoHuntGame* game() const;
    void flash(QColor color, double strength, double seconds);
    void applyAnimation(ActorState state, bool restart);
    void steerAlongPath();
    void updateSpeed();
    void move(double dt);
    void stepFacingAndState(double dt);
    void syncStride();
    void releaseDeathOnRespawn();
    void hurtFeedback();
    void applyOverheadSettings();
    void refreshLabels();
    void sendMoveInput();
    void recoverWhenStuck(double dt);
    void previewPath();
    void tickMagnetic(double dt);
    void tickAutoPotion(double dt);
    void cancelPath();
    void disarmServer(bool force);
    void sendToggles(const std::vector<AutoToggle>& toggles);
    ActorState locomotionState() const;
    // Empty when there is no target; otherwise world centimetres, the same unit as the waypoints.
    std::optional<QPointF> attackTargetMobCm();
    bool hasMobWithin(double radiusCm);
    void faceNearestAttackTarget();

    ActorAnimationSet::Ptr animSet_;
    QString genderKind_;
    QString appearanceKind_;
    bool running_ = false;
    int direction_ = 4;
    // Starts equal to direction_, so the two agree before any turn. Change both defaults together.
    int shownDirection_ = 4;
    ActorState shownState_ = ActorState::idle;
    // Empty means no one-shot is set, which no ActorState value could express, since idle is
    // itself a state.
    std::optional<ActorState> oneShotState_;
    double oneShotLeft_ = 0;
    bool deathLatched_ = false;

    QPoint moveInput_{0, 0};
    QPointF screenVelocity_{0, 0};
    double moveSpeed_ = 0;
    // Empty until a position has been recorded, so that a missing sample cannot be mistaken for
    // the point (0, 0).
    std::optional<QPointF> prevPosition_;
    double distanceWalked_ = 0;
    bool serverDriven_ = false;

    // Not comparable with the waypoints or goal below until one side is converted.
    std::optional<QPointF> moveTarget_;  // screen units
    std::vector<QPointF> waypoints_;     // world cm
    std::optional<QPointF> pathGoal_;    // world cm
    std::vector<QPointF> previewPoints_;

    StuckRecovery stuck_;
    MoveInputSender inputSender_;
    MagneticHunt hunt_;
    AutoPotionTick potions_;
    // Starts at -1 so that "no reading yet" stays distinct from a real reading of 0.
    int lastHp_ = -1;

    // These pointers start null, so code that can run before they are assigned has to check them.
    game2d::TextComponent* label_ = nullptr;
    game2d::TextComponent* streakLabel_ = nullptr;
    PcHpBarComponent* hpBar_ = nullptr;
    ChatBubbleComponent* chatBubble_ = nullptr;
    base::LifetimeGuard chatBubbleGuard_;
    bool labelShown_ = true;
    bool hpBarShown_ = true;
    bool labelShowsName_ = true;
    bool labelShowsLevel_ = true;
    int lastLabelLevel_ = 0;
    int lastStreak_ = 0;
    bool settingsChanged_ = false;
};

}  // namespace game
