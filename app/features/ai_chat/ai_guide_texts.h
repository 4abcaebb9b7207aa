#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace companion {

struct GuideItem {
    const char* id;
    bool askAi;  // asks the AI chat service instead of showing a fixed answer
};

struct GuideMenu {
    const char* id;
    std::array<GuideItem, 3> items;
};

/// The AI guide's menu: four menus of three items.
const std::array<GuideMenu, 4>& guideMenus();

/// Texts of the guide's tables in a language code ("en", "ko", "ja", "zh"; any other reads English); an id
/// without a row gives the empty text.
QString guideLabel(const QString& id, const QString& languageCode);
QString guideQuestion(const QString& id, const QString& languageCode);
QString guideAnswer(const QString& id, const QString& languageCode);

/// The sheet's own texts.
enum class AiChatText { title, signedOut, typeMessage };
QString aiChatText(AiChatText text, const QString& languageCode);

/// "HH:mm" for a time of today (local), else "M/d HH:mm".
QString formatChatTime(std::int64_t msSinceEpoch, std::int64_t nowMs);

}  // namespace companion
