/*
 * Puts a finished content widget on the navigator of a context widget and suspends until that
 * route ends, and builds labels through the sheet kit.
 */
#include "features/game/hud/sheet_parts.h"

#include "ui/navigator.h"

namespace hud {

namespace {
constexpr QRgb kSheetBackground = 0xB01A1D24;
}

QCoro::Task<> runSheet(QWidget* context, SheetContent* content, const QString& name, double maxHeight,
                       QRgb barrier) {
    ui::Navigator* navigator = context ? ui::Navigator::of(context) : nullptr;
    if (!navigator) {
        // No route takes the content here, so it is deleted at once; a caller must not use its
        // pointer after this call.
        delete content;
        co_return;
    }
    ui::setRouteSurface(content, QColor::fromRgba(kSheetBackground), 16);
    // The content starts with its own `SheetHandle`, so the route draws none.
    co_await navigator->push({.kind = ui::RouteKind::bottomSheet, .name = name, .maxHeightFactor = maxHeight,
                              .dragHandle = false, .barrierColor = QColor::fromRgba(barrier)},
                             content);
}

QLabel* sheetLabel(const QString& text, int px, const QString& style, l10n::Lang lang, QFont::Weight weight) {
    return sheet_kit::styledLabel(text, sheet_kit::font(lang, px, weight), style);
}

}  // namespace hud
