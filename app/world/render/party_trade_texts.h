#pragma once

#include <QString>
#include <optional>

#include "l10n/localized_text.h"

namespace game {

/// The text of a party reason code in `lang`; none for "self" (nothing is shown). Before the page
/// has handed over its text table (`lang` none) every other code reads "Party request (<code>)".
std::optional<QString> partyErrorMessage(std::optional<l10n::Lang> lang, const QString& code,
                                         const std::optional<QString>& declinerName = std::nullopt);

/// The toast of a trade reason code in `lang`; none for "self". Without a text table every other code
/// reads "Trade (<code>)"; a code outside the table reads as a cancelled trade.
std::optional<QString> tradeMessage(std::optional<l10n::Lang> lang, const QString& code);

}  // namespace game
