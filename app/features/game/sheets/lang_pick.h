#pragma once

#include <QString>

#include "l10n/localized_text.h"

namespace sheets {

/// The text of a four-language map for a language code ("ko", "en", "ja", "zh"): that language's
/// entry, else the Korean one, else the first entry that exists (in the order ko, en, ja, zh), else
/// the empty text. An empty entry counts as missing.
QString pick(const l10n::LocalizedText& map, const QString& languageCode);

}  // namespace sheets
