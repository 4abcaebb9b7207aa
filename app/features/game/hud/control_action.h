#pragma once

#include <QString>

#include "l10n/localized_text.h"

namespace hud {

/// The buttons of the control pad, in the order the pad builds them.
enum class ControlAction { attack, skill, skillAdvanced, skillParty, autoHunt, autoHuntSettings, inventory, potion };

/// The value's name ("autoHuntSettings").
QString name(ControlAction action);
/// "ControlAction." followed by the name.
QString toString(ControlAction action);
/// The accessible name of the attack, auto-attack, settings, inventory and potion buttons; empty for
/// the skill buttons (they take their skill's name).
QString label(ControlAction action, l10n::Lang lang);
/// The icon glyph of the action's button.
char16_t icon(ControlAction action);

}  // namespace hud
