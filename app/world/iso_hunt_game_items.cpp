// Item, skill and quest requests of the game object: each checks local state (counts, learned skills,
// an open trade, cooldowns and debounces), records what it needs and hands the request to the page.
#include "game_data/potion_catalog.h"
#include "game_data/skill_catalog.h"
#include "services/audio/audio_service.h"
#include "world/iso_hunt_game.h"
#include "world/render/player_component.h"
#include "world/render/vfx/fade_message_component.h"

namespace game {

namespace {

// Gates the player's requests locally before passing them to callbacks that may be unset.
// Containers, enhancement, exchange and quests share one debounce helper but keep separate
// deadline maps, while skills use cooldown deadlines that outside code can also change. A return
// of true means that the local checks passed, not that the request was granted. Completed quests
// are additionally remembered in aiMemory, which isQuestDone combines with the inventory.
constexpr std::int64_t kDebounceMs = 700;

}  // namespace

// An unknown id counts as 0, which makes usePotion refuse it.
int IsoHuntGame::potionCountOf(const QString& potionId) const {
    const zone::InventoryState& inv = inventory.value();
    if (potionId == QStringLiteral("potion_hp")) return inv.hpPotions;
    if (potionId == QStringLiteral("potion_run")) return inv.runPotions;
    if (potionId == QStringLiteral("potion_atkspeed")) return inv.aspdPotions;
    if (potionId == QStringLiteral("potion_crit")) return inv.critPotions;
    return 0;
}

// The count is not lowered here, and the feedback plays without waiting for an answer.
bool IsoHuntGame::usePotion(const QString& potionId, bool showFeedback) {
    if (!catalogs::kPotionCatalog.contains(potionId) || potionCountOf(potionId) <= 0) return false;
    const std::int64_t now = clock_.nowMs();
    // Potions have no local cooldown: only a clock that went backwards refuses here.
    if (now < potionLastUseMs_.value(potionId, 0)) return false;
    if (named_.onUsePotion) named_.onUsePotion(potionId);
    potionLastUseMs_[potionId] = now;
    if (showFeedback) {
        _spawnPotionUseEffect(potionId);
        playCue(game_audio::AudioCue::potionDrink);
    }
    return true;
}

// The map holds the time of the last use, so the difference is positive only while the clock reads
// earlier than that, the same case in which usePotion refuses.
int IsoHuntGame::potionCdRemainMs(const QString& potionId) const {
    const std::int64_t remain = potionLastUseMs_.value(potionId, 0) - clock_.nowMs();
    return remain < 1 ? 0 : int(remain);
}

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

int IsoHuntGame::skillCooldownRemainMs(const QString& skillId) const {
    const auto it = skillCooldownUntilMs.constFind(skillId);
    if (it == skillCooldownUntilMs.constEnd()) return 0;
    const std::int64_t remain = *it - clock_.nowMs();
    return remain < 1 ? 0 : int(remain);
}

void IsoHuntGame::useQuickSlot(int index) {
    // An open trade blocks the quick slots here; usePotion itself does not check for one.
    if (trade.value()) return;
    if (const auto id = quickSlots_.slotAt(index)) usePotion(*id, true);
}

// True means refuse. A call at 5000 sets the deadline to 5700: 5699 is refused and 5700 passes.
// Refused calls leave the deadline alone, so repeated clicking does not prolong the wait.
bool IsoHuntGame::debounced(QHash<QString, std::int64_t>& map, const QString& id) {
    const std::int64_t now = clock_.nowMs();
    if (now < map.value(id, 0)) return true;
    map[id] = now + kDebounceMs;
    return false;
}

int IsoHuntGame::openContainer(const QString& containerId) {
    // Tested before the debounce, so trying a container one does not have starts no waiting time.
    // A result of -1 stands for a local refusal; otherwise the callback's own value is returned.
    if (inventory.value().materials.count(containerId) <= 0) return -1;
    if (debounced(containerDebounceUntilMs_, containerId)) return -1;
    if (!named_.onOpenContainer) return -1;
    return named_.onOpenContainer(containerId);
}

bool IsoHuntGame::enhanceSet(const QString& setId) {
    if (debounced(enhanceDebounceUntilMs_, setId)) return false;
    if (named_.onEnhance) named_.onEnhance(setId);
    return true;
}

bool IsoHuntGame::exchange(const QString& exchangeId, int quantity) {
    if (debounced(exchangeDebounceUntilMs_, exchangeId)) return false;
    // A quantity of zero or less is sent as 1.
    if (named_.onExchange) named_.onExchange(exchangeId, quantity <= 0 ? 1 : quantity);
    return true;
}

bool IsoHuntGame::sendQuest(const QString& questId, int npcId, const QString& skillId) {
    // Keyed by the quest id alone, so a second request for the same quest is held back even with
    // another NPC or skill.
    if (debounced(questDebounceUntilMs_, questId)) return false;
    if (named_.onQuest) named_.onQuest(questId, npcId, skillId);
    return true;
}

void IsoHuntGame::completeQuest(const QString& questId) {
    const QString id = questId.trimmed();
    if (id.isEmpty()) return;
    const AiMemory& memory = aiMemory.value();
    // A quest already in the list returns early, which keeps the list free of duplicates and
    // leaves aiMemory unset.
    if (memory.completedQuests.contains(id)) return;
    QStringList quests = memory.completedQuests;
    quests.append(id);
    aiMemory.setValue(memory.copyWith(clock_.nowMs(), {.completedQuests = quests}));
}

bool IsoHuntGame::isQuestDone(const QString& questId) const {
    const QStringList& remembered = aiMemory.value().completedQuests;
    // Trims the id just as completeQuest does before storing it, so the two agree on the same key.
    return questDoneFor(questId.trimmed(), inventory.value(), QSet<QString>(remembered.begin(), remembered.end()));
}

// Switching off leads to off, not to the mode that was active before. The player is armed only on
// the way in, after the mode has been set.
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

void IsoHuntGame::simulateBossKillForTest() {
    if (bossKillMessage_) bossKillMessage_->beginFade();
}

// Feeds a hand-built event into _routeProg. The gained XP is fixed at 50 and is not derived from
// the total passed in.
void IsoHuntGame::simulateServerProgForTest(int bestStreakValue, int streakValue, int levelValue, int kills,
                                            int totalXpValue) {
    zone::ProgressionEvent event;
    event.xpGained = 50;
    event.totalXp = totalXpValue;
    event.level = levelValue;
    event.kills = kills;
    event.streak = streakValue;
    event.deaths = 0;
    event.bestStreak = bestStreakValue;
    _routeProg(event);
}

}  // namespace game
