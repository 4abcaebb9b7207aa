#pragma once

#include <QString>

#include "l10n/localized_text.h"

namespace catalogs {

/// The quest's title; an id the catalog does not know (compared exactly) is returned unchanged.
QString questTitle(l10n::Lang lang, QStringView questId);
/// What the quest asks and gives; empty for an unknown id. The numbers in it are text, never read.
QString questDesc(l10n::Lang lang, QStringView questId);

}  // namespace catalogs
