/*
 * Turns the token lists of inventory, item, exchange and quest messages into typed records. Token
 * 0 is the message kind, so the fields start at index 1. Each single-message decoder checks the
 * token count first, then the required numbers, and returns nothing if either fails, so callers
 * never see a half-read record. The list decoders work the other way: they skip a bad entry and
 * keep the others. The small parsers for comma and semicolon lists are shared by these decoders,
 * and the methods at the end answer questions about the decoded records.
 */
#include "protocol/inventory_decoders.h"

#include <array>

#include "protocol/zone_tokens.h"
#include "protocol/zone_wire_words.h"

namespace zone {

using namespace tokens;

namespace {

bool isNone(const QString& token) {
    return token.isEmpty() || token == QLatin1String("-");
}

std::optional<QString> slotAt(const QStringList& t, qsizetype i) {
    if (i >= t.size() || t[i] == QLatin1String("-")) return std::nullopt;
    return t[i];
}

// A missing result code reads as the OK word.
QString codeOr(const QStringList& t, qsizetype i) {
    return textOr(t, i, QString::fromLatin1(wire::kOk));
}

/// Set id of an item: the text before its first "_", when that "_" exists and is not first.
std::optional<QString> setIdOf(const std::optional<QString>& itemId) {
    if (!itemId) return std::nullopt;
    const qsizetype underscore = itemId->indexOf(QLatin1Char('_'));
    // "iron_sword" gives "iron"; "sword" and "_sword" belong to no set.
    if (underscore <= 0) return std::nullopt;
    return itemId->left(underscore);
}

// Zero, negative and unreadable numbers all give nothing, which makes the callers drop the entry.
std::optional<int> positiveInt(QStringView text) {
    const auto value = parseInt(text);
    return value && *value > 0 ? value : std::nullopt;
}

std::optional<NpcExchangeWire> decodeExchangeEntry(const QString& entry) {
    const QStringList parts = entry.split(QLatin1Char(':'));
    // Exactly five parts: two texts, the count taken, a text, and the count given.
    if (parts.size() != 5) return std::nullopt;
    const auto inCount = positiveInt(parts[2]);
    const auto outCount = positiveInt(parts[4]);
    if (!inCount || !outCount) return std::nullopt;
    return NpcExchangeWire{parts[0], parts[1], *inCount, parts[3], *outCount};
}

std::optional<QuestWire> decodeQuestEntry(const QString& entry) {
    const QStringList parts = entry.split(QLatin1Char(':'));
    // The first six parts are required and later ones optional, so an entry may be short. A
    // minimum level of 0 is accepted, but both counts must be positive.
    if (parts.size() < 6) return std::nullopt;
    const auto minLevel = parseInt(parts[1]);
    const auto reqCount = positiveInt(parts[3]);
    const auto rewardCount = positiveInt(parts[5]);
    if (!minLevel || !reqCount || !rewardCount) return std::nullopt;
    QuestWire quest{parts[0], *minLevel, parts[2], *reqCount, parts[4], *rewardCount, {}, {}, 0, {}};
    // The two item lists are read only as a pair: with seven parts the seventh is ignored, and
    // requireList() and rewardList() fall back to the single items.
    if (parts.size() >= 8) {
        quest.requires_ = parseQuestItemList(parts[6]);
        quest.rewards = parseQuestItemList(parts[7]);
    }
    if (parts.size() >= 9) quest.giverKind = parseInt(parts[8]).value_or(0);
    if (parts.size() >= 10) quest.skillIds = parts[9].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return quest;
}

/// A list token after the kind: empty for a missing token or "-".
QStringList listEntries(const QStringList& t) {
    if (t.size() < 2 || t[1] == QLatin1String("-")) return {};
    // Empty entries are kept here; they fail the part count in the entry decoders and vanish
    // there.
    return t[1].split(QLatin1Char(','));
}

}  // namespace

std::optional<InventoryState> decodeInv(const QStringList& t) {
    // Tokens 1 to 7 are required, up to the accessory; everything after them is optional.
    if (t.size() < 8) return std::nullopt;
    const auto hp = intAt(t, 1);
    const auto run = intAt(t, 2);
    const auto aspd = intAt(t, 3);
    if (!hp || !run || !aspd) return std::nullopt;
    InventoryState inv;
    // The revision is token 16, so it exists only from 17 tokens on. A shorter line leaves the
    // field at its default, while a bad value rejects the whole message.
    if (t.size() > 16) {
        const auto revision = intAt(t, 16);
        if (!revision || *revision < 1) return std::nullopt;  // a present revision must be valid
        inv.revision = *revision;
    }
    inv.hpPotions = *hp;
    inv.runPotions = *run;
    inv.aspdPotions = *aspd;
    inv.stackables = parseStackableCsv(t[4]);
    inv.weapon = slotAt(t, 5);
    inv.armor = slotAt(t, 6);
    inv.accessory = slotAt(t, 7);
    inv.critPotions = intOr(t, 8, 0);
    // The order of this array is the wire order: cloak is token 9, gloves 10, legs 11, helmet 12
    // and boots 13. Reordering it would put items into the wrong slots.
    std::optional<QString>* const laterSlots[] = {&inv.cloak, &inv.gloves, &inv.legs, &inv.helmet,
                                                  &inv.boots};
    qsizetype token = 9;
    for (auto* slot : laterSlots) *slot = slotAt(t, token++);
    inv.materials = parseStackableCsv(textOr(t, 14));
    inv.setEnhanceLevels = parseStackableCsv(textOr(t, 15));
    inv.completedQuests = parseQuestCsv(textOr(t, 17));
    inv.learnedSkills = parseQuestCsv(textOr(t, 18));
    inv.ready = true;
    return inv;
}

std::optional<DropEvent> decodeDrop(const QStringList& t) {
    if (t.size() < 3) return std::nullopt;
    const auto count = intAt(t, 2);
    if (!count) return std::nullopt;
    return DropEvent{t[1], *count};
}

std::optional<EnhanceEvent> decodeEnh(const QStringList& t) {
    if (t.size() < 4) return std::nullopt;
    const auto level = intAt(t, 2);
    const auto status = intAt(t, 3);
    if (!level || !status) return std::nullopt;
    return EnhanceEvent{*level, *status, codeOr(t, 4)};
}

std::optional<ExchangeEvent> decodeExch(const QStringList& t) {
    if (t.size() < 3) return std::nullopt;
    const auto status = intAt(t, 2);
    if (!status) return std::nullopt;
    return ExchangeEvent{*status, codeOr(t, 3), intOr(t, 4, 0)};
}

std::optional<BoxOpenEvent> decodeBoxRes(const QStringList& t) {
    if (t.size() < 6) return std::nullopt;
    const auto seq = intAt(t, 1);
    if (!seq) return std::nullopt;
    const bool ok = t[3] == QLatin1String(wire::kOk);
    // The contents are read only on success; otherwise the counts stay empty whatever token 5
    // holds.
    return BoxOpenEvent{*seq, ok, t[4], ok ? parseStackableCsv(t[5]) : ItemCounts{}};
}

std::optional<QuestEvent> decodeQuestRes(const QStringList& t) {
    if (t.size() < 3) return std::nullopt;
    const auto status = intAt(t, 2);
    if (!status) return std::nullopt;
    return QuestEvent{t[1], *status, codeOr(t, 3)};
}

QList<NpcExchangeWire> decodeExlist(const QStringList& t) {
    QList<NpcExchangeWire> list;
    for (const QString& entry : listEntries(t))
        if (auto exchange = decodeExchangeEntry(entry)) list.append(*exchange);
    return list;
}

QList<QuestWire> decodeQuestList(const QStringList& t) {
    QList<QuestWire> list;
    for (const QString& entry : listEntries(t))
        if (auto quest = decodeQuestEntry(entry)) list.append(*quest);
    return list;
}

// An item without a count, or with an unreadable one, counts as 1. An id listed twice gets the
// sum, so counts of 2 and 3 give 5.
ItemCounts parseStackableCsv(const QString& token) {
    ItemCounts counts;
    forEachListItem(
        token, [&](const QString& id) { counts.add(id, 1); },
        [&](const QString& id, QStringView n) { counts.add(id, parseInt(n).value_or(1)); });  // counts add up
    return counts;
}

QSet<QString> parseQuestCsv(const QString& token) {
    QSet<QString> ids;
    if (isNone(token)) return ids;
    for (const QString& id : token.split(QLatin1Char(','), Qt::SkipEmptyParts)) ids.insert(id);
    return ids;
}

QList<QuestItemWire> parseQuestItemList(const QString& part) {
    QList<QuestItemWire> items;
    if (isNone(part)) return items;
    for (const QString& item : part.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList pieces = item.split(QLatin1Char('|'));
        // "a|2;b|0;|3" yields only two of a: b has no positive count and the last item has no id.
        if (pieces.size() != 2 || pieces[0].isEmpty()) continue;
        if (const auto count = positiveInt(pieces[1])) items.append({pieces[0], *count});
    }
    return items;
}

std::optional<QString> InventoryState::fullSetId() const {
    const auto set = setIdOf(weapon);
    // Only weapon, armor and accessory decide the set. An empty slot has no set id and so differs
    // from the weapon's, which means all three must be filled.
    if (!set || setIdOf(armor) != set || setIdOf(accessory) != set) return std::nullopt;
    return set;
}

// Counts slots, not stacks: the same id worn in two of the eight slots gives 2.
int InventoryState::equippedCount(const QString& itemId) const {
    const std::array<const std::optional<QString>*, 8> equipped{&weapon, &armor, &accessory, &cloak,
                                                                &gloves, &legs,  &helmet,    &boots};
    int count = 0;
    for (const auto* slot : equipped)
        if (*slot && **slot == itemId) ++count;
    return count;
}

QList<QuestItemWire> QuestWire::requireList() const {
    // The list replaces the single item rather than adding to it. It is empty when the entry had
    // no list parts or when none of their items could be read.
    return requires_.isEmpty() ? QList<QuestItemWire>{{reqItem, reqCount}} : requires_;
}

QList<QuestItemWire> QuestWire::rewardList() const {
    return rewards.isEmpty() ? QList<QuestItemWire>{{rewardItem, rewardCount}} : rewards;
}

}  // namespace zone
