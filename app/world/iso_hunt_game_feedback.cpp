// Combat feedback that the game object spawns: particle bursts in the world's combat particle
// system, screen fades and messages, the critical-hit zoom, the respawn recentring, skill effects
// with their cues, and the distance and pan of action sounds.
#include <QLineF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game_data/skill_catalog.h"
#include "services/settings/graphics_settings_controller.h"
#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/render/game_vfx_host.h"
#include "world/render/iso_projection.h"
#include "world/render/mob_component.h"
#include "world/render/player_component.h"
#include "world/render/vfx/cinematic_skill_vfx_atlas.h"
#include "world/render/vfx/cinematic_skill_vfx_system.h"
#include "world/render/vfx/combat_vfx_system.h"
#include "world/render/vfx/crit_label_component.h"
#include "world/render/vfx/damage_popup_component.h"
#include "world/render/vfx/fade_message_component.h"
#include "world/render/vfx/potion_use_effect.h"
#include "world/render/vfx/screen_fade_component.h"
#include "world/render/vfx/skill_vfx_director.h"
#include "world/render/vfx/vfx_atlas.h"
#include "world/render/vfx/xp_popup_component.h"
#include "world/render/world_assets.h"

namespace game {

namespace {

// Turns combat events into short-lived visuals and sounds. addEffectSystems must run first, since
// it hands the particle system, the cinematic system and the director to the world and keeps plain
// pointers to them; the burst methods do nothing while the particle emitter is absent or not
// ready. A burst fills VfxEmission values through particle(), adjusts motion and blending, and
// emits them. Skill events pass through a cue placed by distance and pan, then go to the director.
// The critical zoom is only started here; the game's update advances it and puts the camera zoom
// back.
constexpr double kPi = std::numbers::pi;

struct Rgb {
    int r, g, b;
};

// Each channel moved toward white by t, rounded and clamped.
Rgb lerpWhite(Rgb c, double t) {
    auto mix = [t](int v) { return std::clamp(int(std::lround(v + (255 - v) * t)), 0, 255); };
    return {mix(c.r), mix(c.g), mix(c.b)};
}

// Sets only what the bursts have in common. Velocity, gravity, rotation, blending and fade-in keep
// the defaults of VfxEmission until the caller overrides them, which must happen before emit.
vfx::VfxEmission particle(std::string_view sprite, Rgb colour, double startSize, double endSize, double life,
                          QPointF at) {
    vfx::VfxEmission e;
    e.sprite = sprite;
    e.r = colour.r;
    e.g = colour.g;
    e.b = colour.b;
    e.startSize = startSize;
    e.endSize = endSize;
    e.life = life;
    e.x = at.x();
    e.y = at.y();
    return e;
}

// Shake counts as enabled when no settings controller exists, so the effect does not depend on the
// settings having been set up.
bool screenShakeEnabled() {
    using Controller = game_settings::GraphicsSettingsController;
    return !Controller::hasInstance() || Controller::instance().value().screenShake;
}

// The cue of a skill's effect; skills of the table without their own sound glitch.
game_audio::AudioCue skillCue(const QString& skillId) {
    using game_audio::AudioCue;
    // Built on the first call and shared by later ones. An id missing from the table gets the
    // fallback in the lookup below, so a new skill needs an entry only if it should sound
    // different.
    static const QHash<QString, AudioCue> cues{
        {QStringLiteral("skill_scatter_burst"), AudioCue::skillScatter},
        {QStringLiteral("skill_flame_vortex"), AudioCue::skillFlame},
        {QStringLiteral("skill_overcurrent_field"), AudioCue::skillOvercurrent},
        {QStringLiteral("skill_energy_shield"), AudioCue::skillShield},
        {QStringLiteral("skill_party_heal"), AudioCue::skillShield},
        {QStringLiteral("skill_party_defense"), AudioCue::skillShield},
        {QStringLiteral("skill_signal_jammer"), AudioCue::skillJammer},
        {QStringLiteral("skill_plasma_shot"), AudioCue::skillPlasma},
        {QStringLiteral("skill_party_crit"), AudioCue::skillPlasma},
        {QStringLiteral("skill_homing_missile"), AudioCue::skillMissile},
        {QStringLiteral("skill_orbital_strike"), AudioCue::skillOrbital},
        {QStringLiteral("skill_hijack_drone"), AudioCue::skillDrone},
        {QStringLiteral("skill_party_attack"), AudioCue::skillDrone},
    };
    return cues.value(skillId, AudioCue::skillGlitch);
}

// An effect atlas decoded on this thread the first time, then kept for the process. Decoding here,
// inside the world's load, leaves no load waiting on a worker when a game goes away early.
template <class Atlas>
std::shared_ptr<const Atlas> atlasNow(const char* key) {
    // An atlas the class already holds wins over decoding a second copy here.
    if (auto cached = Atlas::cached()) return cached;
    // Each atlas type has its own static, because the template is instantiated once per type. If
    // the asset is missing or cannot be decoded the pointer stays null, so the caller receives
    // null and the next call tries again.
    static std::shared_ptr<const Atlas> decoded;
    if (!decoded) {
        QImage image;
        if (const auto bytes = WorldAssets::read(QLatin1String(key))) image.loadFromData(*bytes);
        if (!image.isNull()) decoded = std::make_shared<const Atlas>(image);
    }
    return decoded;
}

std::shared_ptr<const vfx::VfxAtlas> particleAtlas() { return atlasNow<vfx::VfxAtlas>(vfx::VfxAtlas::kAssetKey); }
std::shared_ptr<const vfx::CinematicSkillVfxAtlas> cinematicAtlas() {
    return atlasNow<vfx::CinematicSkillVfxAtlas>(vfx::CinematicSkillVfxAtlas::kAssetKey);
}

}  // namespace

// --- Effect systems and screen messages ----------------------------------------------------------

void IsoHuntGame::addEffectSystems(IsoHuntWorld& world) {
    combatVfx_ = world.add(std::make_unique<vfx::CombatVfxSystem>(particleAtlas()));
    cinematicVfx_ = world.add(std::make_unique<vfx::CinematicSkillVfxSystem>(cinematicAtlas()));
    if (!vfxHost_) vfxHost_ = std::make_unique<GameVfxHost>(*this);
    vfxHost_->cinematic = cinematicVfx_;
    skillVfxDirector_ = world.add(std::make_unique<vfx::SkillVfxDirector>(*vfxHost_));
}

void IsoHuntGame::addScreenMessages() {
    // deathFade_ stands for the whole set: once it exists, a second call would add every message
    // to the viewport again.
    if (deathFade_) return;
    // Reads the language through the game on each call instead of copying it now, so a later
    // language change reaches messages that already exist.
    auto lang = [this] { return language; };
    auto& viewport = camera().viewport();
    const QSizeF screen = canvasSize();
    deathFade_ = viewport.add(std::make_unique<vfx::DeathFadeComponent>(screen));
    deathMessage_ = viewport.add(std::make_unique<vfx::DeathMessageComponent>(screen, lang));
    respawnFade_ = viewport.add(std::make_unique<vfx::RespawnFadeComponent>(screen));
    respawnMessage_ = viewport.add(std::make_unique<vfx::RespawnMessageComponent>(screen, lang));
    levelUpMessage_ = viewport.add(std::make_unique<vfx::LevelUpMessageComponent>(screen, lang));
    bossKillMessage_ = viewport.add(std::make_unique<vfx::BossKillMessageComponent>(screen, lang));
    streakMessage_ = viewport.add(std::make_unique<vfx::StreakMessageComponent>(screen, lang));
}

vfx::CombatVfxEmitter* IsoHuntGame::combatVfx() const { return combatVfx_; }

double IsoHuntGame::rand01() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

QRectF IsoHuntGame::visibleWorldRect() const {
    // camera() is not callable on a const object, so the cast lets const queries such as panXFor
    // use the rectangle; nothing is modified here.
    return const_cast<IsoHuntGame*>(this)->camera().visibleWorldRect();
}

// --- Hit bursts ----------------------------------------------------------------------------------

void IsoHuntGame::spawnImpactBurst(QPointF point, std::optional<double> angle, ImpactKind kind) {
    vfx::CombatVfxEmitter* fx = combatVfx();
    if (!fx || !fx->isReady()) return;
    const bool low = lowSpecActive();
    if (!visibleWorldRect().contains(point) || combatVfx_->pool().liveCount() >= (low ? 220 : 880)) return;
    _emitHitBurst(point, angle, kind, low ? 10 : 22);
}

// Requires a ready emitter and n above zero, which spawnImpactBurst ensures. With an angle the
// sparks form a cone of 1.6 radians around it; without one they cover the full circle and get a
// stronger upward push, 80 instead of 20.
void IsoHuntGame::_emitHitBurst(QPointF point, std::optional<double> angle, ImpactKind kind, int n) {
    vfx::CombatVfxEmitter& fx = *combatVfx();
    static constexpr Rgb kHit[] = {{255, 210, 74}, {255, 156, 46}, {255, 104, 24}, {240, 56, 16}};
    static constexpr Rgb kHurt[] = {{255, 184, 64}, {255, 122, 36}, {240, 78, 22}, {208, 40, 8}};
    const Rgb* palette = kind == ImpactKind::hit ? kHit : kHurt;
    const double spread = angle ? 1.6 : 2 * kPi;
    const double base = angle.value_or(0);
    const double lift = angle ? 20 : 80;

    Rgb muzzleColour = palette[0];
    muzzleColour.r = lerpWhite(palette[0], 0.25).r;
    vfx::VfxEmission muzzle = particle("muzzle", muzzleColour, 38, 60, 0.14, point);
    muzzle.rot = angle ? *angle + kPi / 2 : 0;
    muzzle.baseAlpha = 0.9;
    fx.emit(muzzle);

    for (int i = 0; i < n; ++i) {
        // Spaces the streaks evenly and then jitters each by up to 0.2 radians, so no gap opens by
        // chance. For n = 22 and a cone, the first lies 0.8 before the base angle and the last
        // about 0.73 after it.
        const double a = (double(i) / n - 0.5) * spread + base + (rand01() - 0.5) * 0.4;
        const double s = 210 + rand01() * 250;
        // The product lies between 0 and 4, and the cap keeps the index inside the four palette
        // entries even if it were to reach 4.
        const Rgb colour = palette[std::min(3, int(rand01() * 4))];
        const double g = (1.4 + rand01() * 2.6) * 3.6;
        vfx::VfxEmission streak = particle("streak", colour, 3.4 * g, 0.9 * g, 0.32, point);
        streak.vx = std::cos(a) * s;
        // Y grows downward, so subtracting lift throws the streak upward at first, and the
        // positive ay then pulls it back down.
        streak.vy = std::sin(a) * s - lift;
        streak.ay = 420;
        streak.rot = a - kPi / 2;
        fx.emit(streak);
    }
    const int bolts = int(std::lround(n / 2.0));
    for (int i = 0; i < bolts; ++i) {
        // Bolts are placed purely at random, in a cone 1.3 times as wide as that of the streaks:
        // up to 1.04 radians to either side when an angle is given.
        const double a = base + (rand01() - 0.5) * spread * 1.3;
        const double s = 300 + rand01() * 300;
        const double g = (1.2 + rand01() * 2) * 3.6;
        vfx::VfxEmission bolt = particle("bolt", {60, 168, 255}, 2.8 * g, 0.8 * g, 0.22, point);
        bolt.vx = std::cos(a) * s;
        bolt.vy = std::sin(a) * s - lift / 2;
        bolt.ay = 120;
        bolt.rot = a;
        bolt.spin = rand01() < 0.5 ? 14 : -14;
        fx.emit(bolt);
    }
}

// The white flash happens for every hit, while the burst may still be dropped for view or load.
// Critical extras come last and are skipped as a group in low-spec mode.
void IsoHuntGame::spawnPcHitImpact(MobComponent& mob, bool crit) {
    mob.flashWhite();
    const PlayerComponent* p = player();
    std::optional<double> angle;
    // Points from the player to the mob, so the sparks fly away from the attacker. Without a
    // player the angle stays empty and the burst goes in all directions.
    if (p) angle = std::atan2(mob.position().y() - p->position().y(), mob.position().x() - p->position().x());
    spawnImpactBurst(mob.position() - QPointF(0, 40), angle, ImpactKind::hit);
    if (!crit || lowSpecActive()) return;
    triggerCritZoomShake();
    // The label becomes a sibling of the mob, not its child, because its position is given in the
    // coordinates of the mob's parent. A mob outside the tree has no parent and gets no label.
    if (mob.parent()) {
        std::optional<l10n::Locale> locale;
        if (language) locale = l10n::Locale(l10n::langCode(*language));
        mob.parent()->add(std::make_unique<vfx::CritLabelComponent>(mob.position() - QPointF(0, 95), locale));
    }
    if (p && attackVisual.value()) spawnAttackRing(p->position(), true);
}

// --- Rings, slashes and bursts -------------------------------------------------------------------

void IsoHuntGame::spawnAttackRing(QPointF point, bool isCrit) {
    vfx::CombatVfxEmitter* fx = combatVfx();
    if (!fx || !fx->isReady()) return;
    const Rgb base = isCrit ? Rgb{255, 42, 24} : Rgb{255, 226, 58};
    const double d = isCrit ? 166 : 60;
    vfx::VfxEmission sharp = particle("ring_sharp", lerpWhite(base, 0.55), 0.8 * d, 2.8 * d, 0.32, point);
    sharp.additive = true;
    fx->emit(sharp);
    vfx::VfxEmission soft = particle("ring_soft", base, 0.5 * d, 1.7 * d, 0.32, point);
    soft.baseAlpha = 0.75;
    soft.additive = true;
    fx->emit(soft);
    if (!isCrit) return;
    for (int i = 0; i < 8; ++i) {
        const double a = i / 8.0 * 2 * kPi;
        const double s = 200 + rand01() * 160;
        vfx::VfxEmission star = particle("star", {255, 106, 93}, 42, 16, 0.42, point - QPointF(0, 30));
        star.vx = std::cos(a) * s;
        // The factor 0.7 flattens the circle of stars into an ellipse, and the 40 taken off
        // afterwards gives all eight the same upward start.
        star.vy = std::sin(a) * s * 0.7 - 40;
        star.ay = 300;
        star.spin = 6;
        star.additive = true;
        fx->emit(star);
    }
}

void IsoHuntGame::spawnMobAttackRing(QPointF point, int red, int green, int blue) {
    vfx::CombatVfxEmitter* fx = combatVfx();
    if (!fx || !fx->isReady()) return;
    // Start and end size are equal, so this ring fades in place instead of expanding.
    vfx::VfxEmission ring = particle("ring_soft", {red, green, blue}, 160, 160, 0.3, point);
    ring.baseAlpha = 0.5;
    fx->emit(ring);
}

// Two layers of the same sprite share one angle. The inner one is paler, smaller and lives 0.16 s
// against 0.2 s, so the bright core vanishes before the coloured edge.
void IsoHuntGame::spawnSlashVfx(QPointF point, double angle) {
    vfx::CombatVfxEmitter* fx = combatVfx();
    if (!fx || !fx->isReady()) return;
    vfx::VfxEmission outer = particle("slash_a", {143, 242, 255}, 185, 235, 0.2, point);
    outer.rot = angle;
    outer.additive = true;
    outer.fadeInFrac = 0.06;
    fx->emit(outer);
    vfx::VfxEmission inner = particle("slash_a", {216, 251, 255}, 150, 195, 0.16, point);
    inner.rot = angle;
    inner.additive = true;
    inner.baseAlpha = 0.9;
    inner.fadeInFrac = 0.05;
    fx->emit(inner);
}

// Everything is sized from u: for a boss the core shrinks from 69 to 23 and each of its 10 stars
// from 34.5 to about 12.9. The flying stars live 0.04 s longer than the core. triggerRespawnFade
// reuses the boss size in green.
void IsoHuntGame::spawnKillBurst(QPointF point, bool boss, int sparkR, int sparkG, int sparkB) {
    vfx::CombatVfxEmitter* fx = combatVfx();
    if (!fx || !fx->isReady()) return;
    const double u = boss ? 46 : 28;
    const double life = boss ? 0.6 : 0.48;
    const Rgb spark{sparkR, sparkG, sparkB};
    const QPointF at = point - QPointF(0, 30);
    vfx::VfxEmission core = particle("star", lerpWhite(spark, 0.7), 1.5 * u, 0.5 * u, life, at);
    core.spin = 3.5;
    core.additive = true;
    core.fadeInFrac = 0.05;
    fx->emit(core);
    const int k = boss ? 10 : 4;
    for (int i = 0; i < k; ++i) {
        // Even spacing plus a turn of up to 0.3 radians. With four stars the step is about 1.57,
        // so they cannot change order or bunch together.
        const double a = double(i) / k * 2 * kPi + rand01() * 0.3;
        const double s = 110 + rand01() * 130;
        vfx::VfxEmission e = particle("star", spark, 0.75 * u, 0.28 * u, life + 0.04, at);
        e.vx = std::cos(a) * s;
        e.vy = std::sin(a) * s * 0.7 - 40;
        e.ay = 220;
        e.spin = 5.5;
        e.baseAlpha = 0.92;
        e.additive = true;
        fx->emit(e);
    }
}

// h is half a width, as _playLevelUpFx passes it, so w is the full width and the rings scale with
// the player's size.
void IsoHuntGame::spawnLevelUpVfx(QPointF point, double h) {
    vfx::CombatVfxEmitter* fx = combatVfx();
    if (!fx || !fx->isReady()) return;
    const double w = 2 * h;
    vfx::VfxEmission sharp = particle("ring_sharp", {255, 219, 0}, 0.6 * w, 2.6 * w, 0.9, point);
    sharp.additive = true;
    fx->emit(sharp);
    vfx::VfxEmission soft = particle("ring_soft", {255, 204, 0}, 0.4 * w, 1.8 * w, 0.9, point);
    soft.baseAlpha = 0.7;
    soft.additive = true;
    fx->emit(soft);
    for (int i = 0; i < 12; ++i) {
        const double a = i / 12.0 * 2 * kPi;
        const double s = 90 + rand01() * 90;
        vfx::VfxEmission star = particle("star", {255, 214, 0}, 0.5 * h, 0.2 * h, 1.0, point - QPointF(0, 20));
        star.vx = std::cos(a) * s;
        star.vy = std::sin(a) * s * 0.6 - 30;
        star.ay = 120;
        star.spin = 4;
        star.baseAlpha = 0.9;
        star.additive = true;
        fx->emit(star);
    }
}

// Red is fixed at 255, so callers choose the hue through green and blue alone: 215 and 64 give
// gold, 42 and 24 give red.
void IsoHuntGame::spawnPotionAura(QPointF point, int green, int blue, double h) {
    vfx::CombatVfxEmitter* fx = combatVfx();
    if (!fx || !fx->isReady()) return;
    const double w = 2 * h;
    const Rgb c{255, green, blue};
    vfx::VfxEmission sharp = particle("ring_sharp", lerpWhite(c, 0.3), 0.55 * w, 1.5 * w, 0.5, point);
    sharp.additive = true;
    fx->emit(sharp);
    vfx::VfxEmission soft = particle("ring_soft", c, 0.5 * w, 1.3 * w, 0.5, point);
    soft.baseAlpha = 0.6;
    soft.additive = true;
    fx->emit(soft);
}

void IsoHuntGame::_spawnPotionUseEffect(const QString& potionId) {
    PlayerComponent* p = player();
    if (!p) return;
    const double half = p->size().width() / 2;
    // The healing effect is a child of the player, placed in its local coordinates, and so moves
    // with it. The auras below are particles emitted at the position the player has at this
    // moment. Any other potion id shows nothing.
    if (potionId == QLatin1String("potion_hp"))
        p->add(std::make_unique<vfx::PotionUseEffect>(QPointF(half, p->size().height() * 0.42), half));
    else if (potionId == QLatin1String("potion_atkspeed"))
        spawnPotionAura(p->position(), 215, 64, half);
    else if (potionId == QLatin1String("potion_crit"))
        spawnPotionAura(p->position(), 42, 24, half);
}

// The shared_ptr is built with an empty owner, so it only points at the game's counter and never
// deletes it. The counter must therefore outlive every pop-up.
void IsoHuntGame::spawnDamagePopup(game2d::Component& parent, int amount, int maxHpValue, QPointF position) {
    // The pop-up counts itself in liveDamagePopups while it is in the tree (which the game outlives).
    parent.add(std::make_unique<vfx::DamagePopupComponent>(amount, maxHpValue, position,
                                                           std::shared_ptr<int>(std::shared_ptr<void>{}, &liveDamagePopups)));
}

// The message, the player's effects and the haptic are each optional, so the cue still plays when
// there is no player component yet.
void IsoHuntGame::_playLevelUpFx() {
    if (levelUpMessage_) levelUpMessage_->beginFade();
    if (PlayerComponent* p = player()) {
        p->flashGold();
        spawnLevelUpVfx(p->position(), p->size().width() / 2);
    }
    playCue(game_audio::AudioCue::rewardLevelUp);
    if (onHeavyHaptic) onHeavyHaptic();
}

// --- Skill effects -------------------------------------------------------------------------------

void IsoHuntGame::_playSkillFx(const zone::SkillFxEvent& event) {
    vfx::CombatVfxEmitter* fx = combatVfx();
    const catalogs::SkillDef* skill = catalogs::kSkillCatalog.find(event.skillId);
    if (!fx || !fx->isReady() || !skill) return;
    const QPointF target = worldToScreen(QPointF(event.x, event.y));
    const bool own = selfSid.value() == event.casterId;
    const PlayerComponent* p = player();
    double distance = 0;
    double pan = 0;
    if (!own && p) {
        distance = QLineF(p->position(), target).length();
        // A target 240 to the right gives a pan of 0.5; from 480 on it stays at full right.
        pan = std::clamp((target.x() - p->position().x()) / 480.0, -1.0, 1.0);
    }
    game_audio::PlayOptions options;
    options.distancePx = distance;
    options.panX = pan;
    playCue(skillCue(event.skillId), options);
    // Other players' effects stay below one's own: 0.42 at no distance, 0.21 at 260, and 0 from
    // 520 on, where the clamp stops the value from going negative.
    const double intensity = own ? 1.0 : std::clamp((1 - distance / 520.0) * 0.42, 0.0, 0.42);
    // Checked after the cue, so a missing director costs only the visuals.
    if (!skillVfxDirector_) return;
    // The colour is packed as 0xRRGGBB, so 0x3CA8FF splits into 60, 168 and 255.
    const std::uint32_t c = skill->color;
    skillVfxDirector_->play(event, int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF), intensity, target,
                            skill->durationSec, skill->delaySec);
}

// --- Death, respawn and the critical zoom --------------------------------------------------------

void IsoHuntGame::triggerDeathFade() {
    if (deathFade_) deathFade_->activate();
    if (deathMessage_) deathMessage_->activate();
}

// The fade and message run even without a player; the burst and the pop-up need one.
void IsoHuntGame::triggerRespawnFade() {
    if (respawnFade_) respawnFade_->activate();
    if (respawnMessage_) respawnMessage_->activate();
    PlayerComponent* p = player();
    if (!p) return;
    spawnKillBurst(p->position(), true, 102, 255, 102);
    addXpPopup(200, 50);
}

void IsoHuntGame::recenterCameraOnRespawn() {
    recenterOnPlayer(1.0);
    hudZoom.setValue(1.0);
}

// Only records the destination. runFixedStep tries to apply a pending restore after the tree has
// advanced, so movement does not resume inside this call.
void IsoHuntGame::resumeAutoHuntAfterRespawn() {
    const PlayerComponent* p = player();
    if (!p || !p->moveDefendDest()) return;
    setPendingRestore(RestoreMoveDest{*p->moveDefendDest()});
}

void IsoHuntGame::triggerCritZoomShake() {
    // Progress is negative while idle and runs from 0 to 1 during a wobble. Starting again midway
    // would store the displaced zoom as the base, and the camera would then settle on that wrong
    // zoom.
    if (!screenShakeEnabled() || lowSpecActive() || critZoomProgress_ >= 0) return;
    startCritZoomWobble();
}

// --- Sound placement -----------------------------------------------------------------------------

double IsoHuntGame::panXFor(QPointF point) const {
    const QRectF view = visibleWorldRect();
    if (view.width() <= 0) return 0;
    return std::clamp((point.x() - view.center().x()) / (view.width() / 2), -1.0, 1.0) * 0.7;
}

double IsoHuntGame::_distToSelf(QPointF point) const {
    const PlayerComponent* p = player();
    // Without a player the distance is 0, the same as for a sound at the player's own position.
    return p ? QLineF(p->position(), point).length() : 0.0;
}

}  // namespace game
