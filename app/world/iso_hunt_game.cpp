/*
 * Ties one game session object to its isometric world and manages its registration, loading and
 * teardown. The constructor hands the world a bundle of hooks that call back into the game, so
 * components ask for the own state, settings and selection when they need them. The world's load
 * calls back into the game to add the path preview, ambience and effect layers. The engine's load
 * step publishes the game in two notifiers and starts the zone music; removal and destruction
 * withdraw it, and both first check that a newer game has not taken its place.
 */
#include "world/iso_hunt_game.h"

#include "base/log.h"
#include "game_data/world_metrics.h"
#include "services/audio/audio_service.h"
#include "services/settings/graphics_settings_controller.h"
#include "services/settings/overhead_settings_controller.h"
#include "world/iso_hunt_world.h"
#include "world/render/camera_controls.h"
#include "world/render/debug_hud_component.h"
#include "world/render/game_vfx_host.h"
#include "world/render/path_preview_component.h"
#include "world/render/player_component.h"
#include "world/render/snapshot_interpolator.h"
#include "world/render/vfx/environment_particle_system.h"
#include "world/render/vfx/zone_tint_component.h"

namespace game {

namespace {

// Null before the first construction and again once the newest game is destroyed; it does not fall
// back to an older game that is still alive.
IsoHuntGame*& latestInstanceSlot() {
    static IsoHuntGame* latest = nullptr;
    return latest;
}

}  // namespace

base::ValueNotifier<IsoHuntGame*>& IsoHuntGame::activeNotifier() {
    static base::ValueNotifier<IsoHuntGame*> notifier{nullptr};
    return notifier;
}

IsoHuntGame* IsoHuntGame::latestInstance() { return latestInstanceSlot(); }

detail::IsoHuntGameCore::IsoHuntGameCore(const base::Clock& clock)
    : interpolator_(std::make_unique<SnapshotInterpolator>(clock)) {}

// Defined here because the header only forward-declares the types held by the two unique_ptr
// members, and deleting them needs the complete types.
detail::IsoHuntGameCore::~IsoHuntGameCore() = default;

// The base order matters: the core base creates the interpolator first, so worldDeps can pass it
// on while the game2d::Game base is being built. Likewise characterId_ is declared before named_,
// so the id is copied out of `named` before that is moved from.
IsoHuntGame::IsoHuntGame(IsoHuntGameEnv env, AttackCallback onAttack, AutoToggleCallback onAutoToggle,
                         MoveInputCallback onMoveInput, CharacterGender gender, QString name, IsoHuntGameOptions named)
    : detail::IsoHuntGameCore(env.clock),
      game2d::Game(std::make_unique<IsoHuntWorld>(worldDeps(this, env.clock, gender, interpolator_.get())), true),
      clock_(env.clock),
      scheduler_(env.scheduler),
      onAttack_(std::move(onAttack)),
      onAutoToggle_(std::move(onAutoToggle)),
      onMoveInput_(std::move(onMoveInput)),
      gender_(gender),
      name_(std::move(name)),
      characterId_(named.characterId),
      named_(std::move(named)),
      rng_(std::random_device{}()),
      sessionStartMs_(env.clock.nowMs()) {
    // A typed shortcut to the world that the base now holds; the cast is valid because the
    // constructor passed in an IsoHuntWorld. Until this line player() returns null.
    isoWorld_ = static_cast<IsoHuntWorld*>(&world());
    cameraControls_ = makeCameraControls();
    latestInstanceSlot() = this;
    // Comes last because the world's hooks reach back into this object, and isoWorld_ and
    // cameraControls_ have to be set before they do.
    startWorld();
}

IsoHuntGame::~IsoHuntGame() {
    detachStreams();
    // Needed even though onRemove also clears the notifiers: its post-frame callback does nothing
    // once the game is gone. The comparison keeps a successor's registration intact.
    if (activeNotifier().value() == this) activeNotifier().setValue(nullptr);
    if (app::activeGameNotifier().value() == this) app::activeGameNotifier().setValue(nullptr);
    if (latestInstanceSlot() == this) latestInstanceSlot() = nullptr;
}

// Runs before the game's own members exist: the hooks only keep `self` for later calls.
IsoHuntWorldDeps IsoHuntGame::worldDeps(IsoHuntGame* self, base::Clock& clock, CharacterGender gender,
                                        SnapshotInterpolator* interpolator) {
    IsoHuntWorldDeps deps;
    deps.gender = gender;
    deps.clock = &clock;
    deps.interpolator = interpolator;
    deps.debugBounds = [self] { return self->debugBounds.value(); };
    deps.makePlayer = [](ActorAnimationSet::Ptr sheet, const QString& genderWord) {
        return std::unique_ptr<game2d::PositionComponent>(
            std::make_unique<PlayerComponent>(std::move(sheet), genderWord, QPointF(0, 0)));
    };
    deps.loadScene = [self](IsoHuntWorld& world) { return self->loadScene(world); };
    deps.attachCamera = [self](IsoHuntWorld& world) { return self->attachCameraLeadTarget(world); };
    // Only the address is taken here, since images_ is not constructed yet; nothing may read
    // through it until the game's members exist.
    deps.gameImages = &self->images_;
    ActorContext& actors = deps.actors;
    actors.interpolator = interpolator;
    actors.selfState = [self] { return self->selfState_; };
    actors.lowSpec = [self] { return self->lowSpecActive(); };
    // Falls back to default settings when no controller exists, so the world can run without the
    // settings service.
    actors.overhead = [] {
        using Controller = game_settings::OverheadSettingsController;
        return Controller::hasInstance() ? Controller::instance().value() : game_settings::OverheadSettings{};
    };
    actors.dungeonReadOnly = [self] { return self->dungeonReadOnly.value(); };
    actors.language = [self] { return self->language; };
    actors.mapLevelGate = [] { return core::WorldMetrics::instance().activeMap.readOnlyMaxLevel; };
    actors.liveDamagePopups = [self] { return self->liveDamagePopups; };
    // The argument order changes on the way: the hook gets the position second, while the game's
    // method takes it last.
    actors.spawnDamagePopup = [self](game2d::PositionComponent& owner, QPointF local, int damage, int maxHp) {
        self->spawnDamagePopup(owner, damage, maxHp, local);
    };
    actors.spawnMobAttackRing = [self](QPointF position, int red, int green, int blue) {
        self->spawnMobAttackRing(position, red, green, blue);
    };
    actors.selectedRemotePcSid = [self]() -> std::optional<std::uint64_t> {
        const auto& selected = self->selectedPc.value();
        return selected ? std::optional<std::uint64_t>(std::uint64_t(selected->sid)) : std::nullopt;
    };
    actors.clearSelectedPc = [self] { self->clearSelectedPc(); };
    // Looks the callback up on each call, so a narration hook that is assigned after construction
    // still takes effect.
    actors.onNearbyPlayer = [self] {
        if (self->narration.onNearbyPlayer) self->narration.onNearbyPlayer();
    };
    deps.startServerDriven = [self] {
        if (PlayerComponent* p = self->player()) p->setServerDriven();
    };
    // Returns an empty string while the player, its animation set or the sheet's image source is
    // missing.
    deps.localPlayerSheetKey = [self]() -> QString {
        const PlayerComponent* p = self->player();
        return p && p->animSet() && p->animSet()->imageSource ? *p->animSet()->imageSource : QString();
    };
    return deps;
}

QCoro::Task<> IsoHuntGame::loadScene(IsoHuntWorld& world) {
    auto preview = std::make_unique<PathPreviewComponent>();
    preview->setPriority(kPathPreviewPriority);
    // Children added while the world loads mount together with it: waiting here would wait for
    // the end of the very load that runs this.
    pathPreview_ = world.add(std::move(preview));
    const vfx::AmbienceSource inputs = [this] { return ambienceInputs(); };
    environmentParticles_ =
        world.add(std::make_unique<vfx::EnvironmentParticleSystem>(kEnvironmentParticlesPriority, inputs));
    zoneTint_ = world.add(std::make_unique<vfx::ZoneTintComponent>(kZoneTintPriority, inputs));
    addEffectSystems(world);
    // Nothing is awaited above, so this statement is what makes the function a coroutine.
    co_return;
}

vfx::AmbienceInputs IsoHuntGame::ambienceInputs() const {
    using Controller = game_settings::GraphicsSettingsController;
    const game_settings::GraphicsSettings settings =
        Controller::hasInstance() ? Controller::instance().value() : game_settings::GraphicsSettings{};
    vfx::AmbienceInputs in;
    in.particle = settings.particle;
    in.colorGrading = settings.colorGrading;
    in.lowSpec = lowSpecActive();
    in.zoneKey = zoneKey.value();
    // Before the first server tick is known, the field keeps its default value.
    if (const std::optional<std::uint32_t> tick = interpolator_->latestServerTick()) in.newestServerTick = *tick;
    return in;
}

// The cast relies on the makePlayer hook in worldDeps, which builds a PlayerComponent; a different
// player type there would break it.
PlayerComponent* IsoHuntGame::player() const {
    return isoWorld_ ? static_cast<PlayerComponent*>(isoWorld_->playerOrNull()) : nullptr;
}

void IsoHuntGame::emergencyReleaseSprites() { isoWorld_->emergencyReleaseSprites(); }

// --- Lifecycle ------------------------------------------------------------------------------------

QCoro::Task<> IsoHuntGame::onLoad() {
    activeNotifier().setValue(this);
    app::activeGameNotifier().setValue(this);
    // The check keeps a repeated load from adding a second HUD to the viewport.
    if (!debugHud_) debugHud_ = camera().viewport().add(std::make_unique<DebugHudComponent>(*this));
    addScreenMessages();
    timingsCallbackId_ = addTimingsCallback([this](const QList<game2d::FrameTiming>& records) { onFrameTimings(records); });
    zoneKeySubscription_ = zoneKey.listen([this](const std::optional<QString>& key) { playZoneTrack(key); });
    if (!game_audio::AudioService::hasInstance()) co_return;
    // Taken before the wait because the game may be destroyed while audio initialises; after
    // resuming, no member may be touched until the guard has been checked.
    const base::LifetimeGuard alive = guard();
    co_await game_audio::AudioService::instance().initialize();
    if (!alive) co_return;
    // Reads the key afresh, so a zone change during initialisation is respected. It is also needed
    // when the key has not changed, as the listener above reacts only to changes.
    playZoneTrack(zoneKey.value());
}

void IsoHuntGame::onRemove() {
    if (activeNotifier().value() == this) {
        // Withdrawal waits until after the frame, and by then the game may be destroyed or
        // replaced, so both the guard and the notifier values are checked again inside the
        // callback.
        addPostFrameCallback([this, alive = guard()] {
            if (!alive) return;
            if (activeNotifier().value() == this) activeNotifier().setValue(nullptr);
            if (app::activeGameNotifier().value() == this) app::activeGameNotifier().setValue(nullptr);
        });
    }
    detachStreams();
    zoneKeySubscription_ = {};
    // -1 means that no callback is registered; resetting the id makes a second removal harmless
    // and lets a later load register anew.
    if (timingsCallbackId_ >= 0) {
        removeTimingsCallback(timingsCallbackId_);
        timingsCallbackId_ = -1;
    }
}

void IsoHuntGame::playZoneTrack(const std::optional<QString>& key) {
    // The zone key listener is registered whether or not an audio service exists, so the check has
    // to be made here as well.
    if (!game_audio::AudioService::hasInstance()) return;
    game_audio::AudioService::instance().playTrack(zoneMusicTrack(key));
}

// The two sources are never merged. If "q1" is only in the fallback set, it counts as done while
// the inventory is not ready, and as not done once a ready inventory lacks it.
bool questDoneFor(const QString& questId, const zone::InventoryState& inventory, const QSet<QString>& fallback) {
    return inventory.ready ? inventory.completedQuests.contains(questId) : fallback.contains(questId);
}

}  // namespace game
