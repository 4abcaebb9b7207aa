// Item actions of the game object that the player component and the keyboard use: potions, quick
// slots, the magnetic toggle and the HUD attack.
#include "features/game/audio/audio_service.h"
#include "features/game/hud/potion_catalog.h"
#include "features/game/hud/skill_catalog.h"
#include "features/game/render/iso_hunt_game.h"
#include "features/game/render/player_component.h"

namespace game {

// Maps the four potion ids to their inventory counters. An unknown id yields 0, which usePotion
// treats like an empty stock.
int IsoHuntGame::potionCountOf(const QString& potionId) const {
    const zone::InventoryState& inv = inventory.value();
    if (potionId == QStringLiteral("potion_hp")) return inv.hpPotions;
    if (potionId == QStringLiteral("potion_run")) return inv.runPotions;
    if (potionId == QStringLiteral("potion_atkspeed")) return inv.aspdPotions;
    if (potionId == QStringLiteral("potion_crit")) return inv.critPotions;
    return 0;
}

// Checks the catalog, the stock and the clock in that order, and a refusal leaves everything as it
// was. The stock is not reduced here: the method reports the use through onUsePotion and leaves
// inventory alone.
bool IsoHuntGame::usePotion(const QString& potionId, bool showFeedback) {
    if (!catalogs::kPotionCatalog.contains(potionId) || potionCountOf(potionId) <= 0) return false;
    const std::int64_t now = clock_.nowMs();
    // Potions have no local cooldown: only a clock that went backwards refuses here.
    if (now < potionLastUseMs_.value(potionId, 0)) return false;
    if (named_.onUsePotion) named_.onUsePotion(potionId);
    potionLastUseMs_[potionId] = now;
    if (showFeedback) {
        spawnPotionUseEffect();
        // The instance check lets a potion be used while no audio service exists.
        if (game_audio::AudioService::hasInstance()) game_audio::AudioService::instance().play(game_audio::AudioCue::potionDrink);
    }
    return true;
}

// The stored time is the last use, not an end time, so this is normally 0. It turns positive only
// after the clock stepped back: last use 5000 and now 4800 give 200, the same span in which
// usePotion refuses.
int IsoHuntGame::potionCdRemainMs(const QString& potionId) const {
    const std::int64_t remain = potionLastUseMs_.value(potionId, 0) - clock_.nowMs();
    return remain < 1 ? 0 : int(remain);
}

// Needs a catalog entry and a learned skill. The map holds the end of the cooldown: a 3 second
// skill used at 10000 is refused until 13000 and accepted from exactly that value.
bool IsoHuntGame::useSkill(const QString& skillId) {
    const catalogs::SkillDef* skill = catalogs::kSkillCatalog.find(skillId);
    if (!skill || !inventory.value().learnedSkills.contains(skillId)) return false;
    const std::int64_t now = clock_.nowMs();
    if (now < skillCooldownUntilMs.value(skillId, 0)) return false;
    // The cooldown starts at once; the server's answer restarts or clears it.
    skillCooldownUntilMs[skillId] = now + std::int64_t(skill->cooldownSec) * 1000;
    if (onSkillUse) onSkillUse(skillId);
    return true;
}

// An id without an entry has no cooldown, and one that has run out is clamped to 0 instead of
// going negative.
int IsoHuntGame::skillCooldownRemainMs(const QString& skillId) const {
    const auto it = skillCooldownUntilMs.constFind(skillId);
    if (it == skillCooldownUntilMs.constEnd()) return 0;
    const std::int64_t remain = *it - clock_.nowMs();
    return remain < 1 ? 0 : int(remain);
}

// Ignored during a trade. An empty slot does nothing, and a refused potion is dropped silently
// because the result of usePotion is not read.
void IsoHuntGame::useQuickSlot(int index) {
    if (trade.value()) return;
    if (const auto id = quickSlots_.slotAt(index)) usePotion(*id, true);
}

// From any mode other than magnetic this switches to magnetic, so another running mode is
// replaced. The player is armed after the mode is set, and only on the way in.
void IsoHuntGame::toggleMagnetic() {
    if (autoCombat.value().mode == hud::AutoCombatMode::magnetic) {
        setAutoCombatMode(hud::AutoCombatMode::off);
        return;
    }
    setAutoCombatMode(hud::AutoCombatMode::magnetic);
    if (PlayerComponent* p = player()) p->armMagneticOnToggle();
}

void IsoHuntGame::attackFromHud() {
    if (trade.value()) return;
    if (PlayerComponent* p = player()) p->simulateAttack();
}

}  // namespace game
