#pragma once

#include <QString>
#include <optional>

#include "l10n/localized_text.h"

namespace hud {

/// Automatic combat: off, or attacking monsters in range while standing after arriving somewhere.
enum class AutoCombatMode { off, magnetic };

/// "off" or "magnetic", the form stored in settings.
QString name(AutoCombatMode mode);
/// "AutoCombatMode." followed by the name.
QString toString(AutoCombatMode mode);
/// A missing or unknown stored name reads as off.
AutoCombatMode autoCombatModeFromName(const std::optional<QString>& name);

QString label(AutoCombatMode mode, l10n::Lang lang);
QString description(AutoCombatMode mode, l10n::Lang lang);

}  // namespace hud
