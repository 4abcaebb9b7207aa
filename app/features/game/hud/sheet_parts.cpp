#include "features/game/hud/sheet_parts.h"

#include "ui/fonts.h"
#include "ui/navigator.h"

namespace hud {

namespace {
constexpr QRgb kSheetBackground = 0xB01A1D24;
}

QCoro::Task<> runSheet(QWidget* context, SheetContent* content, const QString& name, double maxHeight) {
    ui::Navigator* navigator = context ? ui::Navigator::of(context) : nullptr;
    if (!navigator) {
        delete content;
        co_return;
    }
    ui::setRouteSurface(content, QColor::fromRgba(kSheetBackground), 16);
    // The content starts with its own `SheetHandle`, so the route draws none.
    co_await navigator->push({.kind = ui::RouteKind::bottomSheet, .name = name, .maxHeightFactor = maxHeight,
                              .dragHandle = false},
                             content);
}

QLabel* sheetLabel(const QString& text, int px, const QString& style, l10n::Lang lang, QFont::Weight weight) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(ui::Fonts::text(l10n::langCode(lang), px, weight));
    l->setStyleSheet(style);
    return l;
}

}  // namespace hud
