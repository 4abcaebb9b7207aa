#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

#include "l10n/localized_text.h"

namespace state {
class CharactersListing;
}
namespace ui {
class Navigator;
}

namespace hud {

/// The "Game Info" dialog: the account's e-mail ("Guest" when empty) and the characters in use of the
/// slots, which follow the character list (0 / 5 while it has no value). Completes when it closes.
QCoro::Task<> showGameInfoDialog(ui::Navigator& navigator, l10n::Lang lang, QString accountEmail,
                                 std::shared_ptr<state::CharactersListing> characters);

/// "{used} / {max}" of the list, "0 / 5" while it is loading or failed (none: the same).
QString characterSlotsText(const state::CharactersListing* characters);

}  // namespace hud
