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

/// Icon-font glyphs that topics of both guides show.
inline constexpr char16_t kTopicRoute = 0xe55c;     // my_location
inline constexpr char16_t kTopicShield = 0xe9e0;    // shield
inline constexpr char16_t kTopicUpgrade = 0xe5d8;   // arrow_upward
inline constexpr char16_t kTopicDrink = 0xe544;     // local_drink
inline constexpr char16_t kTopicGroups = 0xf233;    // groups

/// The eleven topics of the game guide, in list order.
const std::vector<GuideTopic>& huntingGuideTopics();
/// The sixteen topics of the game rules, in list order.
const std::vector<GuideTopic>& gameRuleTopics();

}  // namespace sheets
