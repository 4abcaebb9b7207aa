#pragma once

#include <QCoro/QCoroTask>

#include "features/game/sheets/town_sheet_kit.h"
#include "l10n/localized_text.h"

namespace game {
class IsoHuntGame;
}
namespace ui {
class Navigator;
}

namespace sheets {

/// The long-term mission: three operations, each with its status computed from the level, the spent
/// stat points and the skill quests done. It only reads, and rebuilds on every change of the
/// inventory, level and level-up points.
class MissionSheet : public town::TownSheetContent {
public:
    MissionSheet(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent = nullptr);

private:
    void rebuild();

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
};

/// Opens the mission sheet at most 40 % of the screen high; completes when it closes.
QCoro::Task<> showMissionSheet(ui::Navigator& navigator, game::IsoHuntGame& game, l10n::Lang lang);

}  // namespace sheets
