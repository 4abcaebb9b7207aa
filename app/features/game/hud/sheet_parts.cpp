#include "features/game/hud/sheet_parts.h"

#include <QPointer>
#include <QScrollArea>

#include "features/game/hud/design/hud_glyphs.h"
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

std::function<void()> closerFor(QWidget* content) {
    QPointer<QWidget> guard(content);
    return [guard] {
        if (!guard) return;
        if (ui::Navigator* n = ui::Navigator::of(guard)) {
            if (n->top() && n->top()->content() == guard) n->pop();
        }
    };
}

QLabel* sheetLabel(const QString& text, int px, const QString& style, l10n::Lang lang, QFont::Weight weight) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(ui::Fonts::text(l10n::langCode(lang), px, weight));
    l->setStyleSheet(style);
    return l;
}

QLabel* glyphLabel(char16_t glyph, int px, QColor color) {
    auto* l = new QLabel(glyphText(glyph));
    l->setFont(ui::Fonts::icons(px));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    return l;
}

QScrollArea* darkScrollArea() {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 4px 1px 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,70); border-radius: 2px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    return scroll;
}

QWidget* sheetDivider() {
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,61);"));
    return divider;
}

}  // namespace hud
