#pragma once

#include <QColor>
#include <vector>

#include "l10n/localized_text.h"

namespace sheets {

/// One topic of a guide sheet: its list card and its numbered paragraphs.
struct GuideTopic {
    char16_t icon = 0;
    QRgb color = 0xFF5BD8F7;
    l10n::LocalizedText title;
    l10n::LocalizedText subtitle;
    std::vector<l10n::LocalizedText> paragraphs;
};

/// The eleven topics of the game guide, in list order.
const std::vector<GuideTopic>& huntingGuideTopics();
/// The sixteen topics of the game rules, in list order.
const std::vector<GuideTopic>& gameRuleTopics();

}  // namespace sheets
