#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "l10n/localized_text.h"
#include "protocol/inventory_records.h"

namespace sheets {

/// The rules of a town character's quest list, apart from any widget: which quests it lists, which
/// one it recommends, what its guide line says and whether a quest can be turned in now.
namespace quest_board {

/// Whether a quest counts as done (the game's `isQuestDone`).
using DoneTest = std::function<bool(const QString& questId)>;

/// The quests this town character takes (its own and those for every character), by id in plain
/// code-unit order.
QList<zone::QuestWire> questsFor(const QList<zone::QuestWire>& quests, int catalogId);

/// How many of an item the inventory holds: the four potions by their counts, anything else from the
/// materials map (0 when absent).
int ownedOf(const zone::InventoryState& inventory, const QString& itemId);

/// The first quest of `list` that is not done and whose minimum level `level` reaches.
std::optional<zone::QuestWire> recommended(const QList<zone::QuestWire>& list, int level, const DoneTest& done);

/// The line under the title: the recommended quest, else why there is none (empty for an empty list).
QString guideLine(const QList<zone::QuestWire>& list, const std::optional<zone::QuestWire>& recommendedQuest,
                  const DoneTest& done, l10n::Lang lang);

/// What a quest row shows and allows.
struct RowState {
    bool done = false;
    bool levelOk = false;
    bool canComplete = false;  // every required item held, not done, level reached
};
RowState rowState(const zone::QuestWire& quest, int level, const zone::InventoryState& inventory, const DoneTest& done);

/// The text of a quest refusal's reason word; a generic text for any word without its own.
QString reasonText(const QString& reason, l10n::Lang lang);

}  // namespace quest_board

}  // namespace sheets
