#pragma once

#include <QString>
#include <optional>

#include "l10n/localized_text.h"

namespace character {

/// The name rule of the character form, on the trimmed text (counted in UTF-16 units): 2 to 16
/// characters of ASCII letters and digits, Hangul syllables and compatibility jamo, the blank, "_"
/// and "-". The message for a name that breaks it, or none.
std::optional<QString> characterNameError(const QString& text, l10n::Lang lang);

/// The form's message for a failed save, chosen by the first substring of the failure's text that
/// matches (name in use, invalid characters, length, slots, gender, expired login), else "try again".
QString friendlyCharacterError(const QString& failureText, l10n::Lang lang);

}  // namespace character
