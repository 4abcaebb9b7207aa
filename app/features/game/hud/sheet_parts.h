#pragma once

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "base/subscription.h"
#include "features/game/sheets/sheet_kit.h"
#include "l10n/localized_text.h"

class QScrollArea;

namespace hud {

/// A sheet's content: the dark surface, and the subscriptions that live as long as it does.
struct SheetContent : QWidget {
    std::vector<base::Subscription> subscriptions;
};

/// The faint barriers of the sheets over the game: the world stays in view behind them.
inline constexpr QRgb kFaintBarrier = 0x10000000;
inline constexpr QRgb kAutoCombatBarrier = 0x18000000;

/// Shows the content as a modal bottom sheet (at most `maxHeight` of the screen) on the navigator of
/// `context`, on the sheets' dark surface with 16 px top corners, over a barrier of `barrier`;
/// completes when it closes. Without a navigator the content is dropped.
QCoro::Task<> runSheet(QWidget* context, SheetContent* content, const QString& name, double maxHeight,
                       QRgb barrier = kFaintBarrier);

using sheet_kit::closerFor;
using sheet_kit::darkScrollArea;
using sheet_kit::glyphLabel;

/// A plain-text label in the display language's font, with its own style sheet.
QLabel* sheetLabel(const QString& text, int px, const QString& style, l10n::Lang lang,
                   QFont::Weight weight = QFont::Normal);

/// A thin divider line in white at 24 %.
inline QWidget* sheetDivider() { return sheet_kit::divider(QColor(255, 255, 255, 61)); }

}  // namespace hud
