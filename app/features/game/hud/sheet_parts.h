#pragma once

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "base/subscription.h"
#include "l10n/localized_text.h"

class QScrollArea;

namespace hud {

/// A sheet's content: the dark surface, and the subscriptions that live as long as it does.
struct SheetContent : QWidget {
    std::vector<base::Subscription> subscriptions;
};

/// Shows the content as a modal bottom sheet (at most `maxHeight` of the screen) on the navigator of
/// `context`, on the sheets' dark surface with 16 px top corners; completes when it closes. Without a
/// navigator the content is dropped.
QCoro::Task<> runSheet(QWidget* context, SheetContent* content, const QString& name, double maxHeight);

/// Closes the sheet holding `content` while it is the top route; nothing once it has gone.
std::function<void()> closerFor(QWidget* content);

/// A plain-text label in the display language's font.
QLabel* sheetLabel(const QString& text, int px, const QString& style, l10n::Lang lang,
                   QFont::Weight weight = QFont::Normal);

/// A Material icon glyph as a label.
QLabel* glyphLabel(char16_t glyph, int px, QColor color);

/// A scroll view over a dark surface: clear background, no frame, no horizontal scrolling and a thin
/// light scroll bar.
QScrollArea* darkScrollArea();

/// A thin divider line in white at 24 %.
QWidget* sheetDivider();

}  // namespace hud
