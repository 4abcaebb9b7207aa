#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "base/clock.h"
#include "base/stream.h"
#include "base/subscription.h"
#include "base/value_notifier.h"
#include "features/character/character.h"
#include "features/game/ai_memory.h"
#include "features/game/auto_potion.h"
#include "features/game/hud/auto_combat_mode.h"
#include "features/game/hud/control_pad_placement.h"
#include "features/game/hud/party_hud_mode.h"
#include "features/game/hud/quick_slots.h"
#include "features/game/loop/frame_timings.h"
#include "features/game/loop/low_spec_controller.h"
#include "features/game/loop/zone_tracker.h"
#include "features/game/pathfinding/blocked_cells.h"
#include "features/game/render/auto_combat_session.h"
#include "game2d/game.h"
#include "game2d/image_cache.h"
#include "l10n/localized_text.h"
#include "protocol/inventory_records.h"
#include "protocol/party_records.h"
#include "protocol/snapshot.h"
#include "protocol/trade_records.h"
#include "protocol/zone_records.h"
#include "state/active_game.h"

namespace game {

class CameraControls;
class DebugHudComponent;
class IsoHuntWorld;
struct IsoHuntWorldDeps;
class PathPreviewComponent;
class PlayerComponent;
class SnapshotInterpolator;

using character::CharacterGender;

/// Remaining buff and cooldown times of the own character in whole seconds, for the HUD's buff row.
struct BuffTimers {
    int atkSec = 0;
    int critSec = 0;
    int defSec = 0;
    int hasteSec = 0;
    int healCdSec = 0;
    bool operator==(const BuffTimers&) const = default;
};

/// The remote player picked on the map or in a list.
struct SelectedRemotePc {
    std::int64_t sid = 0;
    QString name;
    bool operator==(const SelectedRemotePc&) const = default;
};

/// The party invitation this client sent and is waiting on.
struct SentInvite {
    std::int64_t sid = 0;
    bool operator==(const SentInvite&) const = default;
};

/// The party controller's state as the game mirrors it.
struct PartyState {
    bool inParty = false;
    QString partyId;
    bool operator==(const PartyState&) const = default;
};

/// Why a move was asked for.
enum class MoveIntent { manual, replan, huntHereReturn };

/// The destination to walk back to after a respawn in move-and-defend mode.
struct RestoreMoveDest {
    QPointF destinationCm;
};

/// The clock and scheduler the game runs on (manual ones in tests).
struct IsoHuntGameEnv {
    base::Clock& clock;
    base::Scheduler& scheduler;
};

/// The optional named arguments of the game object: the character id and the page's callbacks,
/// each of which sends one zone command when a zone client exists.
struct IsoHuntGameOptions {
    QString characterId;
    std::function<void()> onLeaveToLobby;
    std::function<void(const QString& itemId)> onEquip;
    std::function<void(const QString& slot)> onUnequip;
    std::function<void(const QString& potionId)> onUsePotion;
    /// The request's sequence number, or -1 without a zone client.
    std::function<int(const QString& itemId)> onOpenContainer;
    std::function<void(const QString& setId)> onEnhance;
    std::function<void(const QString& exchangeId, int quantity)> onExchange;
    std::function<void(const QString& questId, int npcId, const QString& skillId)> onQuest;
    std::function<void(const QList<int>& points)> onChooseStatBatch;
    /// True when the invitation was sent.
    std::function<QCoro::Task<bool>(std::int64_t sid)> onPartyRequest;
    std::function<void(const zone::PartyInvite&)> onPartyAccept;
    std::function<void(const zone::PartyInvite&)> onPartyDecline;
    std::function<void(std::int64_t sid)> onPartyCancel;
    std::function<void()> onPartyLeave;
    std::function<void(std::int64_t sid)> onPromoteMember;
    std::function<void(std::int64_t sid)> onKickMember;
    std::function<void()> onLeadStart;
    std::function<void(std::int64_t leadId, std::int64_t leaderSid)> onLeadAccept;
    std::function<void(std::int64_t leadId, std::int64_t leaderSid)> onLeadDecline;
    std::function<void()> onLeadStop;
    std::function<void(int metres)> onLeadRange;
};

namespace detail {
/// What the game object owns that its world needs while the world is being created.
struct IsoHuntGameCore {
    explicit IsoHuntGameCore(const base::Clock& clock);
    ~IsoHuntGameCore();
    std::unique_ptr<SnapshotInterpolator> interpolator_;
};
}  // namespace detail

/// The game object of one visit to a zone: the isometric world, the snapshot buffer, the camera and
/// the player's local state meet here. It never holds the zone client: it hears the server through
/// the session's streams and speaks to it only through the page's callbacks. The HUD reads its value
/// notifiers and calls its public operations. Qt Gui only, so a test can step it and paint it.
class IsoHuntGame : private detail::IsoHuntGameCore, public game2d::Game, public app::ActiveGame {
public:
    using AttackCallback = std::function<void()>;
    using AutoToggleCallback = std::function<void(bool on, int huntXCm, int huntYCm, int leashCm)>;
    using MoveInputCallback = std::function<void(int x, int y)>;

    /// The fixed step of the simulation: 1/60 s.
    static constexpr double kMinFrameTime = 1.0 / 60.0;

    IsoHuntGame(IsoHuntGameEnv env, AttackCallback onAttack, AutoToggleCallback onAutoToggle,
                MoveInputCallback onMoveInput, CharacterGender gender, QString name, IsoHuntGameOptions named = {});
    ~IsoHuntGame() override;

    /// The live game object, or none: set by onLoad, cleared after removal.
    static base::ValueNotifier<IsoHuntGame*>& activeNotifier();
    /// The game object constructed last; never cleared (null before the first).
    static IsoHuntGame* latestInstance();

    // --- Engine hooks -------------------------------------------------------------------------

    /// One engine frame of `dt` seconds: the per-frame chores on real time and at most one fixed
    /// step of the whole component tree.
    void update(double dt) override;
    void updateTree(double dt) override { update(dt); }

    // --- Sub-objects and state read by the world's components ---------------------------------

    IsoHuntWorld& isoWorld() { return *isoWorld_; }
    SnapshotInterpolator& interpolator() { return *interpolator_; }
    /// The player component once the world has loaded it, else null.
    PlayerComponent* player() const;
    const ZoneTracker& zoneTracker() const { return zoneTracker_; }
    LowSpecController& lowSpecController() { return lowSpecController_; }
    hud::QuickSlots& quickSlots() { return quickSlots_; }
    zone::PartyMemberAccumulator& partyMemberAccumulator() { return partyMemberAccumulator_; }
    std::mt19937& rng() { return rng_; }
    base::Clock& clock() const { return clock_; }
    base::Scheduler& scheduler() const { return scheduler_; }
    CharacterGender gender() const { return gender_; }
    const QString& name() const { return name_; }
    const QString& characterId() const { return characterId_; }
    std::int64_t sessionStartMs() const { return sessionStartMs_; }

    /// The interpolated own state of the current step (none before the first snapshot) and the own
    /// state of the newest snapshot.
    const std::optional<zone::EntityState>& selfState() const { return selfState_; }
    const std::optional<zone::EntityState>& selfRaw() const { return selfRaw_; }
    double critPotionLeft() const { return critPotionLeft_; }
    /// Damage pop-ups currently in the tree (each adds one when mounted, takes one off when removed).
    int liveDamagePopups = 0;

    // --- Page callbacks (the three positional ones are always given) --------------------------

    const AttackCallback& onAttack() const { return onAttack_; }
    const AutoToggleCallback& onAutoToggle() const { return onAutoToggle_; }
    const MoveInputCallback& onMoveInput() const { return onMoveInput_; }
    const IsoHuntGameOptions& callbacks() const { return named_; }

    // --- Hooks the page sets after construction (absent: the operation does nothing) ----------

    std::function<void(std::int64_t sid)> onWhoisRequest;
    std::function<void(std::int64_t sid)> onTradeRequest;
    std::function<void(std::int64_t sid)> onTradeAccept;
    std::function<void(std::int64_t sid)> onTradeDecline;
    std::function<void(std::int64_t sid)> onTradeCancelRequest;
    std::function<void(const QString& itemId, int quantity)> onTradeSetPotion;
    std::function<void(const QString& itemId, int quantity)> onTradeSetGear;
    std::function<void()> onTradeClearOffer;
    std::function<void(bool ready)> onTradeReady;
    std::function<void()> onTradeCancel;
    std::function<void(const QString& accountId, const QString& name)> onBlockUser;
    std::function<void(const QString& accountId, const QString& name, const QString& text)> onReportUser;
    std::function<void()> onOpenAutoCombat;
    std::function<void()> onOpenControlMenu;
    std::function<void()> onOpenGroupChat;
    std::function<void()> onOpenGearSheet;
    std::function<void()> onOpenPotionSheet;
    std::function<void()> onOpenSoundSettings;
    std::function<void()> onOpenFullMap;
    std::function<void()> onOpenLvUpStats;
    std::function<void(int npcId, int catalogId)> onOpenNpcSheet;
    std::function<void()> onInventoryResync;
    std::function<void()> onCloseTopVoiceUi;
    std::function<bool()> isVoiceUiOpen;
    std::function<void(const QString& skillId)> onSkillUse;

    // --- Value notifiers (notify only on change) ----------------------------------------------

    base::ValueNotifier<int> hp{0};
    base::ValueNotifier<int> maxHp{200};
    base::ValueNotifier<int> mp{0};
    base::ValueNotifier<int> maxMp{100};
    base::ValueNotifier<BuffTimers> buffTimers{};
    base::ValueNotifier<int> xpPct{0};
    base::ValueNotifier<int> level{1};
    base::ValueNotifier<bool> xpReady{false};
    base::ValueNotifier<int> shieldSec{0};
    base::ValueNotifier<std::optional<QString>> zoneKey{};
    base::ValueNotifier<bool> dungeonReadOnly{false};
    base::ValueNotifier<int> dungeonExitCountdown{0};
    base::ValueNotifier<QString> pcTitle{};
    base::ValueNotifier<QString> sessionStatusText{};
    base::ValueNotifier<bool> sessionConnected{false};
    base::ValueNotifier<hud::ControlPadPlacement> controlPadPlacement{hud::ControlPadPlacement::rightBottom};
    base::ValueNotifier<bool> pcInfoExpanded{false};
    base::ValueNotifier<bool> potionBarVisible{true};
    base::ValueNotifier<bool> controlPadVisible{true};
    base::ValueNotifier<bool> autoSetupHint{false};
    base::ValueNotifier<bool> onboardingPending{true};
    base::ValueNotifier<bool> debugBounds{false};
    base::ValueNotifier<bool> pathRouteVisible{true};
    base::ValueNotifier<int> lookAheadStrength{2};
    base::ValueNotifier<bool> attackVisual{true};
    base::ValueNotifier<bool> debugHudVisible{false};
    base::ValueNotifier<bool> lowSpec{false};
    base::ValueNotifier<std::optional<zone::LvUpPointsEvent>> lvUpPoints{};
    base::ValueNotifier<zone::InventoryState> inventory{};
    base::ValueNotifier<std::optional<zone::DropEvent>> lastDrop{};
    base::ValueNotifier<std::optional<zone::EnhanceEvent>> lastEnhance{};
    base::ValueNotifier<std::optional<zone::ExchangeEvent>> lastExchange{};
    base::ValueNotifier<std::optional<zone::BoxOpenEvent>> lastBoxOpen{};
    base::ValueNotifier<QList<zone::NpcExchangeWire>> npcExchanges{};
    base::ValueNotifier<std::optional<zone::QuestEvent>> lastQuestResult{};
    base::ValueNotifier<QList<zone::QuestWire>> quests{};
    base::ValueNotifier<std::optional<zone::SkillResEvent>> lastSkillResult{};
    base::ValueNotifier<std::optional<SelectedRemotePc>> selectedPc{};
    base::ValueNotifier<PartyState> partyState{};
    base::ValueNotifier<std::optional<zone::PartyInvite>> pendingInvite{};
    base::ValueNotifier<std::optional<SentInvite>> sentInvite{};
    base::ValueNotifier<std::optional<QString>> partyError{};
    base::ValueNotifier<std::optional<std::int64_t>> selfSid{};
    base::ValueNotifier<QMap<std::int64_t, zone::PartyMemberStat>> partyMembers{};
    base::ValueNotifier<hud::PartyHudDensity> partyHudDensity{hud::PartyHudDensity::detailed};
    base::ValueNotifier<bool> partyHudHidden{false};
    base::ValueNotifier<std::optional<zone::PartyLeadInviteReceived>> leadInvite{};
    base::ValueNotifier<std::optional<zone::PartyLeadStateReceived>> leadState{};
    base::ValueNotifier<std::optional<zone::TradeState>> trade{};
    base::ValueNotifier<std::optional<zone::TradeRequest>> incomingTradeRequest{};
    base::ValueNotifier<std::optional<std::int64_t>> sentTradeRequestSid{};
    base::ValueNotifier<std::optional<QString>> tradeToast{};
    base::ValueNotifier<AutoCombatSession> autoCombat{};
    base::ValueNotifier<AiMemory> aiMemory{};
    base::ValueNotifier<AutoPotionSettings> autoPotion{};
    base::ValueNotifier<double> hudZoom{1.0};

    // --- Progression and session counters (written by the stream routing) ---------------------

    std::optional<zone::ProgressionEvent> lastProg;
    bool awaitingFirstProg = false;
    int currentLevel = 1;
    std::int64_t totalXp = 0;
    int killCount = 0;
    int deathCount = 0;
    int streak = 0;
    int bestStreak = 0;
    std::int64_t streakExpiresAtMs = 0;
    /// Account ids of chat senders this player blocked (kept equal to the chat controller's set).
    QSet<QString> blockedAccountIds;

    // --- Lifecycle ----------------------------------------------------------------------------

    /// The `expedition` flag of the auto-combat session (never set while the game runs).
    bool expeditionEnabled() const { return autoCombat.value().expedition; }
    /// Frees every sprite sheet that no live component uses (memory pressure).
    void emergencyReleaseSprites() override;

    // --- Fixed step, frame timings and statistics ---------------------------------------------

    /// Takes a batch of the toolkit's frame timings.
    void onFrameTimings(const QList<game2d::FrameTiming>& records);
    const FrameTimings& frameTimings() const { return frameTimings_; }
    double renderFps() const { return frameTimings_.renderFps(); }
    int jankFrames() const { return frameTimings_.jankFrames(); }
    double avgBuildMs() const { return frameTimings_.avgBuildMs(); }
    double avgRasterMs() const { return frameTimings_.avgRasterMs(); }
    int fpsCap() const { return 60; }
    bool lowSpecActive() const { return lowSpecController_.active(); }
    /// "mm:ss" since construction (minutes not limited to two digits).
    QString sessionElapsedStr() const;
    /// Kills per minute once 10 whole seconds have passed, else 0.
    double killsPerMinute() const;
    /// The streak while it has not expired, else 0.
    int streakCount() const;
    /// The autopilot flag of the current self sample; true while there is none.
    bool autopilotEnabled();
    /// One line of memory figures for the "[mem] " console report.
    QString debugMemoryReport() const;
    /// Whether the companion's speech recogniser and synthesiser hold their engines (for the report).
    std::function<bool()> speechRecognizerLoaded;
    std::function<bool()> speechSynthesizerLoaded;
    /// The game's own image cache (images resolve under "assets/render/").
    game2d::ImageCache& images() { return images_; }
    /// Starts the critical-hit zoom wobble from the current zoom.
    void startCritZoomWobble();
    /// The heart over the player when a potion is drunk (the effects helper draws it).
    void spawnPotionUseEffect();
    /// The debug HUD in the camera's viewport (after onLoad).
    DebugHudComponent* debugHud() const { return debugHud_; }
    /// Fixed steps run so far (the tree's time is this times 1/60 s).
    std::int64_t stepCount() const { return stepCount_; }

    // --- Movement requests, path preview and auto combat -------------------------------------

    void requestMoveTo(QPointF goalCm, MoveIntent intent, const std::optional<nav::BlockedCells>& blocked = std::nullopt,
                       const std::optional<QPointF>& startOverrideCm = std::nullopt);
    void requestManualMoveTo(QPointF goalCm) { requestMoveTo(goalCm, MoveIntent::manual); }
    void applyMoveIntentContext(MoveIntent intent);
    void applyManualMoveContext();
    void setAutoCombatMode(hud::AutoCombatMode mode);
    hud::AutoCombatMode autoCombatMode() const { return autoCombat.value().mode; }
    bool moveDefendActive() const;
    void setVirtualMoveInput(int x, int y);
    void stopVirtualMoveInput();
    void refreshPathPreview(const std::vector<QPointF>& waypointsCm);
    void clearPathPreview();
    std::vector<QPointF> minimapPathCm() const;
    /// The destination to walk back to after a respawn; tried at once and then every step.
    void setPendingRestore(const std::optional<RestoreMoveDest>& restore);
    const std::optional<RestoreMoveDest>& pendingRestore() const { return pendingRestore_; }

    // --- Camera (iso_hunt_game_camera.cpp; the camera controls do the work) --------------------

    /// Whether the camera follows the player (false after a drag).
    bool cameraFollowing() const;
    CameraControls& cameraControls() { return *cameraControls_; }
    /// Camera zoom clamped to [1/3, 3].
    void zoomTo(double zoom);
    void zoomBy(double factor);
    /// Recentres the camera on the player and resumes following; `zoom` when given.
    void recenterOnPlayer(std::optional<double> zoom = std::nullopt);
    void resetView();
    void cycleHudZoom();
    void handleTap(QPointF screenPoint);
    void handleScaleStart();
    void handleScaleUpdate(int pointerCount, QPointF focalPointDelta, double scale);
    void handlePanZoomStart();
    void handlePanZoomUpdate(double scale, double panDy);
    void handlePanZoomEnd();
    /// A mouse-wheel step: positive dy (scrolling down) zooms out.
    void onScroll(double dy);
    /// Adds the camera's lead target to the loaded world and makes the camera follow it.
    QCoro::Task<> attachCameraLeadTarget(IsoHuntWorld& world);

    // --- Combat feedback (iso_hunt_game_feedback.cpp) -----------------------------------------

    enum class ImpactKind { hit, hurt };
    /// Shakes the camera (nothing with screen shake off, in low-spec mode, or while one runs).
    void triggerCameraShake(double duration = 0.2, double magnitude = 8);
    void spawnImpactBurst(QPointF point, std::optional<double> angle = std::nullopt, ImpactKind kind = ImpactKind::hit);
    void spawnAttackRing(QPointF point, bool isCrit = false);
    void spawnSlashVfx(QPointF point, double angle);
    /// A rising "-amount" over `parent` at `position` (the effects helper draws it).
    void spawnDamagePopup(game2d::Component& parent, int amount, int maxHp, QPointF position);
    void spawnMobAttackRing(QPointF point, int red, int green, int blue);
    /// Recentres on the player at zoom 1 after a respawn.
    void recenterCameraOnRespawn();
    /// Walks back to the move-and-defend destination after a respawn.
    void resumeAutoHuntAfterRespawn();

    // --- Selection of another player ------------------------------------------------------------

    /// Selects a remote player (its ring on, the previous one's off).
    void selectRemotePc(std::int64_t sid, const QString& name);
    /// Clears the selection and its ring.
    void clearSelectedPc();

    /// The display language of the page's text table; none until the page's first build.
    std::optional<l10n::Lang> language;

    // --- Streams of the zone session ----------------------------------------------------------

    /// Snapshots feed the interpolator.
    void attachSnapshotStream(const base::Stream<zone::Snapshot>& stream);
    /// Cancels every stream subscription.
    void detachStreams();

    // --- Item actions used by the player (the full set comes with the stream routing) ---------

    /// Asks the page to drink a potion; false when refused (not a potion, none owned). With feedback
    /// it shows the potion effect and plays the drink cue.
    bool usePotion(const QString& potionId, bool showFeedback = true);
    /// Milliseconds until a potion may be used again (0 once the use is past).
    int potionCdRemainMs(const QString& potionId) const;
    /// How many of a potion the inventory holds.
    int potionCountOf(const QString& potionId) const;
    /// Uses a learned skill unless its local cooldown runs; starts the cooldown at once.
    bool useSkill(const QString& skillId);
    int skillCooldownRemainMs(const QString& skillId) const;
    /// Where the local cooldown of each skill ends (wall-clock ms).
    QHash<QString, std::int64_t> skillCooldownUntilMs;
    /// Uses the potion of a quick slot (0..4).
    void useQuickSlot(int index);
    /// Switches between magnetic auto-hunt and off.
    void toggleMagnetic();
    /// The HUD attack: the player's attack with its animation, unless read-only or trading.
    void attackFromHud();

protected:
    /// Engine load of the game: registers as the active game, adds the screen-space components and
    /// starts the zone music.
    QCoro::Task<> onLoad() override;
    /// Engine removal: leaves the active notifier after the next drawn frame, drops the streams.
    void onRemove() override;

private:
    static IsoHuntWorldDeps worldDeps(IsoHuntGame* self, base::Clock& clock, CharacterGender gender,
                                      SnapshotInterpolator* interpolator);
    QCoro::Task<> loadScene(IsoHuntWorld& world);
    std::unique_ptr<CameraControls> makeCameraControls();
    void runFixedStep();
    /// The low-HP narration check of each step (filled in with the companion's triggers).
    void runLowHpNarrationCheck(const std::optional<zone::EntityState>& self);
    void refreshStepNotifiers();
    void updateLowSpecMode(double dt);
    void tryApplyPendingRestore();
    bool serverAutopilotActive();
    void clearHuntHere();
    void playZoneTrack(const std::optional<QString>& key);

    base::Clock& clock_;
    base::Scheduler& scheduler_;
    AttackCallback onAttack_;
    AutoToggleCallback onAutoToggle_;
    MoveInputCallback onMoveInput_;
    CharacterGender gender_;
    QString name_;
    QString characterId_;
    IsoHuntGameOptions named_;

    IsoHuntWorld* isoWorld_ = nullptr;  // owned by the component tree
    PathPreviewComponent* pathPreview_ = nullptr;
    DebugHudComponent* debugHud_ = nullptr;
    std::unique_ptr<CameraControls> cameraControls_;
    ZoneTracker zoneTracker_;
    LowSpecController lowSpecController_;
    hud::QuickSlots quickSlots_;
    zone::PartyMemberAccumulator partyMemberAccumulator_;
    std::mt19937 rng_;
    std::int64_t sessionStartMs_ = 0;

    std::optional<zone::EntityState> selfState_;
    std::optional<zone::EntityState> selfRaw_;
    double critPotionLeft_ = 0;
    double stepAccumulator_ = 0;
    double memReportTimer_ = 0;
    double critZoomProgress_ = -1;
    double critZoomBase_ = 1;
    std::int64_t stepCount_ = 0;
    FrameTimings frameTimings_;
    game2d::ImageCache images_{QStringLiteral("assets/render/")};
    std::optional<RestoreMoveDest> pendingRestore_;
    QHash<QString, std::int64_t> potionLastUseMs_;

    std::vector<base::Subscription> streamSubscriptions_;
    base::Subscription zoneKeySubscription_;
    int timingsCallbackId_ = -1;
};

/// Whether a quest counts as done: the inventory's record once it is ready, else the fallback set.
bool questDoneFor(const QString& questId, const zone::InventoryState& inventory, const QSet<QString>& fallback);

}  // namespace game
