/*
 * Answers the town's quest and exchange requests as text lines and applies them to a player's
 * stock. A request arrives split into words; it is checked in full first, and only then are the
 * costs taken and the rewards given, so a refusal leaves the stock as it was. Potions live in
 * counters of their own and other items in maps by id, with potionCountOf() deciding between the
 * two. The desk itself is not changed by a request.
 */
#include "town_desk.h"

#include "game_data/exchange_recipes.h"

namespace zonepeer {

namespace {

// The map iterates in key order, so equal stocks give equal text. Entries at zero or below are
// left out, and a dash stands for an empty list to keep the field in place.
QString counts(const QMap<QString, int>& items) {
    QStringList parts;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        if (it.value() > 0) parts << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char(','));
}

QString listOrDash(const QStringList& ids) {
    return ids.isEmpty() ? QStringLiteral("-") : ids.join(QLatin1Char(','));
}

// The separators differ from the colon and comma of the quest list, because this text is embedded
// in one of its fields.
QString itemList(const QList<TownItem>& items) {
    QStringList parts;
    for (const TownItem& item : items) parts << QStringLiteral("%1|%2").arg(item.id).arg(item.count);
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char(';'));
}

// Looks at potions and materials only, so the cost of a quest or recipe has to be one of those; an
// item that giveItem() files under stackables counts as 0 here. A missing id also gives 0 and adds
// no entry.
qint64 owned(TownStock& stock, const QString& id) {
    if (int* potions = potionCountOf(stock, id)) return *potions;
    return stock.materials.value(id);
}

// Expects the caller to have checked owned() first, as it does not test for a shortage itself.
void take(TownStock& stock, const QString& id, qint64 count) {
    if (int* potions = potionCountOf(stock, id)) {
        *potions -= int(count);
        return;
    }
    stock.materials[id] -= int(count);
    // A used-up material loses its entry instead of staying at zero.
    if (stock.materials[id] <= 0) stock.materials.remove(id);
}

QString questResult(const QString& id, const QString& reason) {
    return QStringLiteral("QUESTRES %1 0 %2").arg(id, reason);
}

/// Why the quest can not be turned in now, or none.
std::optional<QString> questRefusal(const TownDesk& desk, const TownQuest& quest, int npcId, const QString& skill,
                                    TownStock& stock) {
    // The order of the checks decides which reason is reported when several apply. A forced
    // refusal comes before all of them.
    if (desk.forcedRefusal) return desk.forcedRefusal;
    if (stock.trading) return QStringLiteral("trading");
    if (stock.completedQuests.contains(quest.id)) return QStringLiteral("done");
    if (stock.level < quest.minLevel) return QStringLiteral("low_level");
    // The lookup is tested first because value() gives 0 for an unknown npc. A giver of 0 lets any
    // known npc take the quest.
    if (!desk.npcCatalogIds.contains(npcId)) return QStringLiteral("npc_far");
    if (quest.giver != 0 && desk.npcCatalogIds.value(npcId) != quest.giver) return QStringLiteral("wrong_npc");
    // Only a quest that lists skills asks for a choice, which must be one of them and not learned
    // yet.
    if (!quest.skills.isEmpty()) {
        if (skill.isEmpty()) return QStringLiteral("need_skill_choice");
        if (!quest.skills.contains(skill)) return QStringLiteral("bad_skill_choice");
        if (stock.learnedSkills.contains(skill)) return QStringLiteral("skill_learned");
    }
    for (const TownItem& item : quest.requires_)
        if (owned(stock, item.id) < item.count) return QStringLiteral("need_item");
    return std::nullopt;
}

}  // namespace

TownDesk::TownDesk() {
    const auto item = [](const char* id, int count) { return TownItem{QString::fromLatin1(id), count}; };
    // The fields run: id, least level, required items, rewards, giver and the skills to choose
    // from.
    quests = {
        {"quest_1", 1, {item("material_broken_battery", 1)},
         {item("potion_hp", 50), item("potion_crit", 10), item("potion_atkspeed", 10)}, 0, {}},
        {"quest_2", 3, {item("material_scrap_part", 5)}, {item("potion_atkspeed", 20)}, 0, {}},
        {"quest_3", 5, {item("material_damaged_circuit_board", 3)}, {item("potion_crit", 20)}, 0, {}},
        {"quest_4", 6, {item("material_data_fragment", 1)}, {item("container_recovered_supply", 3)}, 0, {}},
        {"quest_chrome", 10, {item("material_scrap_part", 10), item("material_damaged_circuit_board", 5)},
         {item("s3_weapon", 1), item("s3_armor", 1), item("s3_accessory", 1)}, 3, {}},
        {"quest_skill_1", 8, {item("material_npu_chip", 1), item("material_scrap_part", 5)}, {item("potion_hp", 10)},
         5, {"skill_flame_vortex", "skill_overcurrent_field", "skill_energy_shield"}},
        {"quest_skill_2", 32, {item("material_ai_gpu_module", 2), item("material_broken_battery", 5)},
         {item("potion_hp", 20)}, 6, {"skill_signal_jammer", "skill_data_glitch", "skill_homing_missile"}},
        {"quest_skill_3", 40, {item("keyitem_agi256_auth", 1), item("keyitem_photonics_module", 1)},
         {item("potion_hp", 30)}, 6, {"skill_party_heal", "skill_party_attack", "skill_party_defense"}},
    };
    for (const sheets::exchange_recipes::Recipe& r : sheets::exchange_recipes::kRecipes)
        recipes.append({QString::fromLatin1(r.id), QString::fromLatin1(r.inItem), r.inCount,
                        QString::fromLatin1(r.outItem), r.outCount});
    // Maps the npc id a request names to the catalogue id compared with a quest's giver. A quest
    // with giver 3 needs an entry whose value is 3.
    npcCatalogIds = {{1, 1}, {2, 2}};
}

QString TownDesk::questListLine() const {
    QStringList entries;
    for (const TownQuest& q : quests) {
        // The first item of each list also gets fields of its own ahead of the full lists; an
        // empty list shows as "none" with count 1.
        const TownItem first = q.requires_.value(0, {QStringLiteral("none"), 1});
        const TownItem reward = q.rewards.value(0, {QStringLiteral("none"), 1});
        // quest_2 becomes
        // "quest_2:3:material_scrap_part:5:potion_atkspeed:20:material_scrap_part|5:potion_atkspeed|20:0:",
        // with the last field empty as it offers no skills.
        entries << QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8:%9:%10")
                       .arg(q.id)
                       .arg(q.minLevel)
                       .arg(first.id)
                       .arg(first.count)
                       .arg(reward.id)
                       .arg(reward.count)
                       .arg(itemList(q.requires_), itemList(q.rewards))
                       .arg(q.giver)
                       .arg(q.skills.isEmpty() ? QString() : q.skills.join(QLatin1Char(';')));
    }
    return QStringLiteral("QUESTLIST ") + (entries.isEmpty() ? QStringLiteral("-") : entries.join(QLatin1Char(',')));
}

QString TownDesk::exchangeListLine() const {
    QStringList entries;
    for (const TownRecipe& r : recipes)
        entries << QStringLiteral("%1:%2:%3:%4:%5").arg(r.id, r.inItem).arg(r.inCount).arg(r.outItem).arg(r.outCount);
    return QStringLiteral("EXLIST ") + (entries.isEmpty() ? QStringLiteral("-") : entries.join(QLatin1Char(',')));
}

// Words 2, 3 and 4 are the quest, the npc and the chosen skill. value() yields an empty string for
// a word that is absent, so a short request needs no length check.
QString TownDesk::turnIn(const QStringList& t, TownStock& stock) const {
    const QString id = t.value(2);
    const TownQuest* quest = nullptr;
    for (const TownQuest& q : quests)
        if (q.id == id) quest = &q;
    if (!quest) return questResult(id, QStringLiteral("unknown_quest"));
    const QString skill = t.value(4);
    if (const auto refusal = questRefusal(*this, *quest, t.value(3).toInt(), skill, stock))
        return questResult(id, *refusal);
    for (const TownItem& item : quest->requires_) take(stock, item.id, item.count);
    for (const TownItem& item : quest->rewards) giveItem(stock, item.id, item.count);
    // The recorded id is what makes a second turn-in answer "done".
    stock.completedQuests << id;
    if (!skill.isEmpty()) stock.learnedSkills << skill;
    return QStringLiteral("QUESTRES %1 1 ok").arg(id);
}

// Word 1 is echoed in every reply so that the sender can match it to its request; words 2 and 3
// are the recipe and how many times to apply it.
QString TownDesk::exchange(const QStringList& t, TownStock& stock) const {
    const QString seq = t.value(1);
    const auto refuse = [&](const QString& reason) { return QStringLiteral("EXCH %1 0 %2 0").arg(seq, reason); };
    if (forcedRefusal) return refuse(*forcedRefusal);
    if (stock.trading) return refuse(QStringLiteral("trading"));
    const TownRecipe* recipe = nullptr;
    for (const TownRecipe& r : recipes)
        if (r.id == t.value(2)) recipe = &r;
    if (!recipe) return refuse(QStringLiteral("unknown_exchange"));
    // A missing, unreadable, zero or negative number counts as one exchange.
    const qint64 times = std::max<qint64>(1, t.value(3).toLongLong());
    // The whole batch must be covered, with no partial exchange: 3 times a recipe that takes 5
    // needs 15.
    if (owned(stock, recipe->inItem) < times * recipe->inCount) return refuse(QStringLiteral("need_item"));
    take(stock, recipe->inItem, times * recipe->inCount);
    giveItem(stock, recipe->outItem, times * recipe->outCount);
    // Reports the number applied, so a request for 0 is answered with 1.
    return QStringLiteral("EXCH %1 1 ok %2").arg(seq).arg(times);
}

// Fields are told apart by position, so the fixed dashes must stay: critPotions is the eighth
// field after INV and the materials are the fourteenth.
QString inventoryLine(const TownStock& s, int revision) {
    return QStringLiteral("INV %1 %2 %3 %4 %5 - - %6 - - - - - %7 - %8 %9 %10")
        .arg(s.hpPotions)
        .arg(s.runPotions)
        .arg(s.aspdPotions)
        .arg(counts(s.stackables), s.weapon.value_or(QStringLiteral("-")))
        .arg(s.critPotions)
        .arg(counts(s.materials))
        .arg(revision)
        .arg(listOrDash(s.completedQuests), listOrDash(s.learnedSkills));
}

// Returns a pointer into the stock itself, so callers can change the count through it and must not
// keep it longer than the stock. Null means the id is not a potion and belongs in one of the maps.
int* potionCountOf(TownStock& stock, const QString& id) {
    if (id == QLatin1String("potion_hp")) return &stock.hpPotions;
    if (id == QLatin1String("potion_run")) return &stock.runPotions;
    if (id == QLatin1String("potion_atkspeed")) return &stock.aspdPotions;
    if (id == QLatin1String("potion_crit")) return &stock.critPotions;
    return nullptr;
}

// The id's prefix picks the map: container_recovered_supply goes to the materials, s3_weapon to
// the stackables. Indexing creates the entry at zero when the item is new.
void giveItem(TownStock& stock, const QString& id, qint64 count) {
    if (int* potions = potionCountOf(stock, id))
        *potions += int(count);
    else if (id.startsWith(QLatin1String("material_")) || id.startsWith(QLatin1String("container_")) ||
             id.startsWith(QLatin1String("keyitem_")))
        stock.materials[id] += int(count);
    else
        stock.stackables[id] += int(count);
}

}  // namespace zonepeer
