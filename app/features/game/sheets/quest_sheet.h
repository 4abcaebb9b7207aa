#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "base/lifetime.h"
#include "features/game/sheets/town_sheet_kit.h"
#include "l10n/localized_text.h"
#include "protocol/inventory_records.h"

class QScrollArea;
class QVBoxLayout;

namespace game {
class IsoHuntGame;
}
namespace ui {
class Navigator;
}

namespace sheets {

/// The quests a town character takes: the zone server's list filtered to the character, each with its
/// required items against the inventory, its rewards and the button that turns it in; a skill quest
/// leads to a permanent choice of one skill. Results come back as a banner and a short message. It
/// rebuilds on every change of the quest list, inventory, companion memory and level.
class QuestSheet : public town::TownSheetContent {
public:
    QuestSheet(game::IsoHuntGame& game, int catalogId, int npcId, l10n::Lang lang, QWidget* parent = nullptr);

    /// The quest whose skill choice shows instead of the list, none in the list view.
    const std::optional<QString>& choosingQuestId() const { return choosingQuestId_; }
    /// The text of the last result since the sheet opened, none before the first.
    const std::optional<QString>& bannerText() const { return bannerText_; }
    bool bannerOk() const { return bannerOk_; }

private:
    void rebuild();
    void buildList(QVBoxLayout* top, QVBoxLayout* rows, const QList<zone::QuestWire>& list);
    void buildSkillChoice(QVBoxLayout* top, QVBoxLayout* rows, const zone::QuestWire& quest);
    QWidget* questRow(const zone::QuestWire& quest, bool isRecommended, QWidget* parent);
    QWidget* skillCard(const zone::QuestWire& quest, const QString& skillId, QWidget* parent);
    QWidget* banner(QWidget* parent) const;
    void pressQuest(const zone::QuestWire& quest);
    QCoro::Task<> confirmSkillChoice(QString questId, QString skillId);
    void onQuestResult(const std::optional<zone::QuestEvent>& event);

    game::IsoHuntGame& game_;
    int catalogId_;
    int npcId_;
    l10n::Lang lang_;
    std::optional<QString> choosingQuestId_;
    std::optional<QString> bannerText_;
    bool bannerOk_ = false;
    QWidget* top_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    base::Lifetime lifetime_;
};

/// Opens the quest sheet at most half the screen high; completes when it closes.
QCoro::Task<> showQuestSheet(ui::Navigator& navigator, game::IsoHuntGame& game, int catalogId, int npcId,
                             l10n::Lang lang);

}  // namespace sheets
