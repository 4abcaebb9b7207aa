#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

#include "features/game/sheets/town_sheet_kit.h"
#include "l10n/localized_text.h"

namespace game {
class IsoHuntGame;
}
namespace ui {
class Navigator;
}

namespace sheets {

/// Speaks a line in a given voice of the speech synthesizer (the companion's `speak` with a speaker
/// override, waiting for her voice model); none: silent.
using GreetingVoice = std::function<void(const QString& text, int speakerId)>;

/// The options of a town character, in the order the sheet lists them.
enum class TownNpcOption { exchange, quests, stats, mission };

/// A town character's sheet: the character's name and greeting and four options, each of which closes
/// the sheet and hands over to the next one (exchange, quests, the stat choice, the mission).
class TownNpcSheetBody : public town::TownSheetContent {
public:
    TownNpcSheetBody(int catalogId, l10n::Lang lang, std::function<void(TownNpcOption)> onOption,
                     QWidget* parent = nullptr);

private:
    void addOption(TownNpcOption option, char16_t glyph, const QString& label);

    l10n::Lang lang_;
    std::function<void(TownNpcOption)> onOption_;
};

class TownNpcSheet {
public:
    /// Greets the player in the character's voice, opens the sheet at half the screen's height and
    /// completes when it closes; the option chosen opens its sheet from `navigator` after that.
    static QCoro::Task<> show(ui::Navigator& navigator, game::IsoHuntGame& game, int catalogId, int npcId,
                              l10n::Lang lang, GreetingVoice voice);
};

}  // namespace sheets
