#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPoint>
#include <QRectF>
#include <QStringList>
#include <array>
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
#include "game2d/game.h"
#include "game2d/image_cache.h"
#include "game_data/ai_memory.h"
#include "game_data/auto_combat_mode.h"
#include "game_data/auto_combat_session.h"
#include "game_data/auto_potion.h"
#include "game_data/character.h"
#include "game_data/control_pad_placement.h"
#include "game_data/party_hud_mode.h"
#include "game_data/quick_slots.h"
#include "game_data/voice_intent.h"
#include "l10n/localized_text.h"
#include "net/one_shot.h"
#include "protocol/inventory_records.h"
#include "protocol/party_records.h"
#include "protocol/snapshot.h"
#include "protocol/trade_records.h"
#include "protocol/zone_records.h"
#include "services/audio/audio_service.h"
#include "services/narration/narration_context.h"
#include "state/active_game.h"
#include "world/loop/frame_timings.h"
#include "world/loop/low_spec_controller.h"
#include "world/loop/zone_tracker.h"
#include "world/pathfinding/blocked_cells.h"
#include "world/render/notice_timer.h"
#include "world/render/vfx/combat_effects.h"

namespace game {

class CameraControls;
class DebugHudComponent;
class IsoHuntWorld;
struct IsoHuntWorldDeps;
class PathPreviewComponent;
class PlayerComponent;
class SnapshotInterpolator;
class MobComponent;
}  // namespace game
namespace vfx {
class CombatVfxSystem;
class CinematicSkillVfxSystem;
class SkillVfxDirector;
class DeathFadeComponent;
class RespawnFadeComponent;
class DeathMessageComponent;
class RespawnMessageComponent;
class LevelUpMessageComponent;
class BossKillMessageComponent;
class StreakMessageComponent;
class EnvironmentParticleSystem;
class ZoneTintComponent;
struct AmbienceInputs;
}  // namespace vfx
namespace game {
class GameVfxHost;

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

/// The answer of a voice command: the reply to speak, or the reasons it could not be done.
struct VoiceCommandResult {
    QStringList errors;
    bool ok = false;
    QString say;
    bool operator==(const VoiceCommandResult&) const = default;
};

/// The companion's narration triggers that the game raises itself; each is optional.
struct GameNarrationHooks {
    std::function<void()> onLevelUp;
    std::function<void()> onLowHp;
    std::function<void()> onLowPotion;
    std::function<void(const QString& setId)> onSetComplete;
    /// Raised for every remote player whose figure joins the world.
    std::function<void()> onNearbyPlayer;
    /// Speaks a sheet's notice through the companion's narration voice, without waiting.
    std::function<void(const QString& text)> speak;
};

/// Where the game's sound cues go: the audio service when unset.
using CueSink = std::function<void(game_audio::AudioCue, const game_audio::PlayOptions&)>;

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
    // The skill effect director in the tree holds on to it until the tree is gone.
    std::unique_ptr<GameVfxHost> vfxHost_;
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
    /// Closes the newest sheet a voice command may close; false when none was open.
    std::function<bool()> onCloseTopVoiceUi;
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
    /// Turns true, once, at the first step whose player stands where the zone's first snapshot puts it,
    /// in the camera's view.
    base::ValueNotifier<bool> selfPlaced{false};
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

    // --- Streams of the zone session (iso_hunt_game_routing.cpp) ------------------------------
    // Each attach replaces only its own earlier subscription; the handlers run one record at a time.

    /// Snapshots feed the interpolator.
    void attachSnapshotStream(const base::Stream<zone::Snapshot>& stream);
    /// Entity actions: one-shot animations, sounds and hit effects by id range.
    void attachEventStream(const base::Stream<zone::EntityAction>& stream);
    /// Progression events; restarts the first-progression stopwatch.
    void attachProgStream(const base::Stream<zone::ProgressionEvent>& stream);
    void attachLvUpStream(const base::Stream<zone::LvUpPointsEvent>& stream);
    void attachPartyStream(const base::Stream<zone::ZonePartyEvent>& stream);
    void attachTradeStream(const base::Stream<zone::ZoneTradeEvent>& stream);
    void attachChatStream(const base::Stream<zone::ZoneChatEvent>& stream);
    void attachWhoisStream(const base::Stream<zone::ZoneWhois>& stream);
    void attachInventoryStream(const base::Stream<zone::InventoryState>& inventories,
                               const base::Stream<zone::DropEvent>& drops,
                               const base::Stream<zone::EnhanceEvent>& enhanceResults,
                               const base::Stream<zone::ExchangeEvent>& exchangeResults,
                               const base::Stream<zone::QuestEvent>& questResults,
                               const base::Stream<zone::BoxOpenEvent>& boxOpenResults);
    void attachSkillStreams(const base::Stream<zone::SkillResEvent>& skillResults,
                            const base::Stream<zone::SkillFxEvent>& skillFx);
    /// Cancels every stream subscription.
    void detachStreams();
    /// Number of live stream subscriptions (at most sixteen).
    int attachedStreamCount() const;

    /// Local kill credit of `xp`: counters, the five-second streak and a local level-up.
    void onMobKill(int xp);
    /// A whois reply: caches the account id and completes the lookups waiting for it.
    void onWhoisResponse(const zone::ZoneWhois& reply);
    /// Milliseconds from attaching the progression stream to its first event; none before.
    std::optional<std::int64_t> firstProgMs() const { return firstProgMs_; }
    /// Wall-clock ms of the own character's last attack action.
    std::int64_t lastSelfAttackMs = 0;
    /// Account ids learned from whois replies, by session id (never cleared).
    QHash<std::int64_t, QString> accountIdBySid;
    /// The last chat event with a user id of each speaker.
    QHash<std::int64_t, zone::ZoneChatEvent> lastChatBySid;
    /// Where the local cooldown of each skill ends (wall-clock ms).
    QHash<QString, std::int64_t> skillCooldownUntilMs;
    /// Where sound cues go (tests record them); the audio service when unset.
    CueSink cueSink;
    /// The companion's narration triggers.
    GameNarrationHooks narration;
    /// A heavy haptic impact (death, level-up); nothing when unset.
    std::function<void()> onHeavyHaptic;

    // --- Party and trade (iso_hunt_game_party.cpp, iso_hunt_game_trade.cpp) -------------------

    bool isTrading() const { return trade.value().has_value(); }
    bool isSidPartyMember(std::int64_t sid) const { return partyMembers.value().contains(sid); }
    /// The last chat event of that player, or none.
    std::optional<zone::ZoneChatEvent> chatPcInfo(std::int64_t sid) const;
    /// The account id known for a session id: whois cache, last chat, party member entry; else none.
    std::optional<QString> accountIdForSid(std::int64_t sid) const;
    /// The account id, asking the server by whois when it is not known; none after 2 s.
    QCoro::Task<std::optional<QString>> resolveAccountId(std::int64_t sid);
    /// Invites the selected player (once per 10 s to the same player).
    QCoro::Task<> requestParty();
    void cancelSentInvite();
    void acceptInvite();
    void declineInvite();
    void clearInvite() { pendingInvite.setValue(std::nullopt); }
    void leaveParty();
    void requestKickMember(std::int64_t sid);
    void requestPromoteMember(std::int64_t sid);
    void clearPartyMembers(const QString& partyId);
    void resetPartyCachesForMapChange();
    /// Shows the party error text of a reason code (after the frame being built, if any).
    void showPartyError(const QString& code);
    void requestLead();
    void stopLead();
    void setLeadRange(int metres);
    void acceptLead();
    void declineLead();
    void acceptLeadFromState();
    void clearLeadInvite() { leadInvite.setValue(std::nullopt); }
    hud::PartyHudDensity setPartyHudDensity(hud::PartyHudDensity density);
    hud::PartyHudDensity togglePartyHudDensity();
    bool setPartyHudHidden(bool hidden);
    /// The party most recently cleared; its late member lists are ignored while in no party.
    const QString& lastPartyId() const { return lastPartyId_; }

    void requestTrade();
    void cancelTradeRequest();
    void acceptTradeRequest();
    void declineTradeRequest();
    void setTradeOfferGear(const QString& itemId, int quantity);
    void setTradeOfferPotion(const QString& itemId, int quantity);
    void clearTradeOffer();
    void setTradeReady(bool ready);
    void cancelTrade();

    // --- Item, skill and quest actions (iso_hunt_game_items.cpp) -------------------------------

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
    /// Uses the potion of a quick slot (0..4).
    void useQuickSlot(int index);
    /// Opens a supply crate: the request's sequence number, or -1 (none held, debounced, no page).
    int openContainer(const QString& containerId);
    bool enhanceSet(const QString& setId);
    bool exchange(const QString& exchangeId, int quantity);
    bool sendQuest(const QString& questId, int npcId, const QString& skillId = {});
    /// Records a completed quest in the companion's memory.
    void completeQuest(const QString& questId);
    bool isQuestDone(const QString& questId) const;
    /// Switches between magnetic auto-hunt and off.
    void toggleMagnetic();
    /// The HUD attack: the player's attack with its animation, unless read-only or trading.
    void attackFromHud();
    void simulateBossKillForTest();
    void simulateServerProgForTest(int bestStreak, int streak, int level, int kills, int totalXp);

    // --- Combat feedback (iso_hunt_game_feedback.cpp) -----------------------------------------

    /// The world's combat particle system, or null.
    vfx::CombatVfxEmitter* combatVfx() const;
    void spawnPcHitImpact(MobComponent& mob, bool crit);
    void spawnKillBurst(QPointF point, bool boss = false, int sparkR = 255, int sparkG = 236, int sparkB = 192);
    void spawnLevelUpVfx(QPointF point, double halfWidth);
    void spawnPotionAura(QPointF point, int green, int blue, double halfWidth);
    void triggerDeathFade();
    void triggerRespawnFade();
    void triggerCritZoomShake();
    /// Stereo pan of a point within the visible world rectangle, -0.7..0.7.
    double panXFor(QPointF point) const;
    /// Distance from the player to a point (0 without a player).
    double _distToSelf(QPointF point) const;
    /// The critical-hit zoom wobble's progress (-1 when idle).
    double critZoomProgress() const { return critZoomProgress_; }
    /// The screen-space messages and fades created by onLoad (null before).
    vfx::DeathFadeComponent* deathFade() const { return deathFade_; }
    vfx::RespawnFadeComponent* respawnFade() const { return respawnFade_; }
    vfx::DeathMessageComponent* deathMessage() const { return deathMessage_; }
    vfx::RespawnMessageComponent* respawnMessage() const { return respawnMessage_; }
    vfx::LevelUpMessageComponent* levelUpMessage() const { return levelUpMessage_; }
    vfx::BossKillMessageComponent* bossKillMessage() const { return bossKillMessage_; }
    vfx::StreakMessageComponent* streakMessage() const { return streakMessage_; }
    /// The zone's ambient motes and tint, added with the player (null before).
    vfx::EnvironmentParticleSystem* environmentParticles() const { return environmentParticles_; }
    vfx::ZoneTintComponent* zoneTint() const { return zoneTint_; }
    /// What the ambient motes and tint read at every frame: the graphics settings, the low-spec
    /// state, the zone under the player and the newest server tick.
    vfx::AmbienceInputs ambienceInputs() const;

    // --- Voice commands and context lines (iso_hunt_game_voice.cpp, iso_hunt_game_context.cpp) -

    /// Runs a command's intents by priority; one success makes the whole command a success.
    VoiceCommandResult executeVoiceCommand(const std::vector<VoiceIntent>& intents);
    VoiceCommandResult executeVoiceIntent(const VoiceIntent& intent);
    static int _voiceActionPriority(VoiceAction action);
    void setPlayerGoal(const QString& goal, const std::optional<QString>& note = std::nullopt);
    void setPlayerCallName(const std::optional<QString>& name);
    void recordLastHuntZone(const std::optional<QString>& id);
    void setHuntMoveRange(int metres);
    int huntMoveRange() const { return autoCombat.value().huntMoveRangeM; }
    /// The one-paragraph Korean context of the companion's turns.
    QString buildVoiceContextLine();
    /// The player's state as a JSON object, in the companion's key order.
    nlohmann::ordered_json buildPlayerContextForVoice();
    /// Values and flags for the narration rules.
    companion::NarrationContext buildNarrationContext();
    std::optional<QString> currentLocationKo();
    std::optional<QPoint> currentPositionCm();
    std::optional<QString> lastHuntZoneKo() const;
    /// Runs the inventory narration check (the inventory handler calls it for every applied inventory).
    void _checkInventoryNarration(const zone::InventoryState& inventory);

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
    QHash<QString, std::int64_t> containerDebounceUntilMs_;
    QHash<QString, std::int64_t> enhanceDebounceUntilMs_;
    QHash<QString, std::int64_t> exchangeDebounceUntilMs_;
    QHash<QString, std::int64_t> questDebounceUntilMs_;

    // Stream routing.
    void _routeEvent(const zone::EntityAction& action);
    void routeSelfAction(const zone::EntityAction& action);
    void routeMobAction(const zone::EntityAction& action);
    void routeRemoteAction(const zone::EntityAction& action);
    void _routeProg(const zone::ProgressionEvent& event);
    void routeInventory(const zone::InventoryState& next);
    void routeQuestResult(const zone::QuestEvent& event);
    void routeSkillResult(const zone::SkillResEvent& event);
    void _routeChat(const zone::ZoneChatEvent& event);
    void _routeParty(const zone::ZonePartyEvent& event);
    void _routeTrade(const zone::ZoneTradeEvent& event);
    void _onPartyError(const QString& code, const std::optional<QString>& declinerName);
    void _showTradeToast(const QString& code);
    void playCue(game_audio::AudioCue cue, const game_audio::PlayOptions& options = {});
    /// Cue options of an actor sound at `point`: distance and pan from the player.
    game_audio::PlayOptions spatial(QPointF point) const;
    void addXpPopup(int amount, double above);
    void showStreak(int count);
    void followFullSet(const zone::InventoryState& inventory);
    bool debounced(QHash<QString, std::int64_t>& map, const QString& id);

    // Combat feedback.
    void _emitHitBurst(QPointF point, std::optional<double> angle, ImpactKind kind, int streaks);
    void _spawnPotionUseEffect(const QString& potionId);
    void _playLevelUpFx();
    void _playSkillFx(const zone::SkillFxEvent& event);
    double rand01();
    QRectF visibleWorldRect() const;
    void addEffectSystems(IsoHuntWorld& world);
    void addScreenMessages();

    // Voice.
    VoiceCommandResult moveByDirection(const VoiceIntent& intent);
    VoiceCommandResult moveToLandmark(const VoiceIntent& intent);
    VoiceCommandResult huntAt(const VoiceIntent& intent);
    VoiceCommandResult drinkPotions(const VoiceIntent& intent);
    VoiceCommandResult equipSet(const VoiceIntent& intent);
    VoiceCommandResult equipItem(const VoiceIntent& intent);
    VoiceCommandResult switchAutoPotion(const VoiceIntent& intent);
    VoiceCommandResult openMenu(const VoiceIntent& intent);
    VoiceCommandResult changeVolume(const VoiceIntent& intent, double delta);
    void writeMemory(AiMemory memory);

    enum StreamSlot {
        snapshotsSlot, eventsSlot, progSlot, lvUpSlot, partySlot, tradeSlot, chatSlot, whoisSlot, inventorySlot,
        dropSlot, enhanceSlot, exchangeSlot, questSlot, boxSlot, skillResSlot, skillFxSlot, streamSlotCount
    };
    std::array<base::Subscription, streamSlotCount> streamSlots_;
    std::optional<std::int64_t> firstProgMs_;
    std::optional<std::int64_t> firstProgStartMs_;
    QHash<std::int64_t, std::vector<std::shared_ptr<zone::OneShot<std::optional<QString>>>>> pendingWhois_;
    QString lastPartyId_;
    NoticeTimer sentInviteTimer_, inviteTimer_, leadInviteTimer_, partyErrorTimer_, sentTradeRequestTimer_,
        incomingTradeRequestTimer_, tradeToastTimer_;
    vfx::CombatVfxSystem* combatVfx_ = nullptr;
    vfx::CinematicSkillVfxSystem* cinematicVfx_ = nullptr;
    vfx::SkillVfxDirector* skillVfxDirector_ = nullptr;
    vfx::EnvironmentParticleSystem* environmentParticles_ = nullptr;
    vfx::ZoneTintComponent* zoneTint_ = nullptr;
    vfx::DeathFadeComponent* deathFade_ = nullptr;
    vfx::RespawnFadeComponent* respawnFade_ = nullptr;
    vfx::DeathMessageComponent* deathMessage_ = nullptr;
    vfx::RespawnMessageComponent* respawnMessage_ = nullptr;
    vfx::LevelUpMessageComponent* levelUpMessage_ = nullptr;
    vfx::BossKillMessageComponent* bossKillMessage_ = nullptr;
    vfx::StreakMessageComponent* streakMessage_ = nullptr;
    // Set by the own death, cleared by the respawn or idle that follows it.
    bool selfDeathPending_ = false;
    // Narration state.
    bool lowHpNarrated_ = false;
    bool inventoryNarrationPrimed_ = false;
    int lastHpPotionCount_ = -1;
    QSet<QString> reportedCompleteSets_;

    base::Subscription zoneKeySubscription_;
    int timingsCallbackId_ = -1;
};

/// The gear sets ("s1".."s3") whose weapon, armour and accessory the inventory all holds.
QSet<QString> _computeCompletedSets(const zone::InventoryState& inventory);

/// Whether a quest counts as done: the inventory's record once it is ready, else the fallback set.
bool questDoneFor(const QString& questId, const zone::InventoryState& inventory, const QSet<QString>& fallback);

}  // namespace game
