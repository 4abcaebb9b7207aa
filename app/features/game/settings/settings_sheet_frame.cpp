/*
 * Supplies the common body of the settings sheets: a transparent scroll area around one column of
 * rows, plus factories for labels and icons in the shared font and colours. The derived sheets
 * fill the column through rows(), and the size hint follows what they put there.
 */
#include "features/game/settings/settings_sheet_frame.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/game/sheets/sheet_kit.h"
#include "ui/fonts.h"

namespace game_settings {

namespace sheet_colors {
QColor surface() { return {24, 26, 33}; }
QColor text() { return {236, 238, 244}; }
// The text colour at alpha 97 of 255, about 38 percent.
QColor dimmedText() { return {236, 238, 244, 97}; }
QColor accent() { return {94, 196, 255}; }
QColor danger() { return {255, 82, 82}; }
}  // namespace sheet_colors

namespace {
constexpr int kSidePadding = 20;
constexpr int kTopPadding = 4;
constexpr int kBottomPadding = 16;
}  // namespace

SettingsSheetFrame::SettingsSheetFrame(l10n::Lang lang, QWidget* parent) : QWidget(parent), lang_(lang) {
    setFont(ui::Fonts::text(l10n::langCode(lang)));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    sheet_kit::makeScrollTransparent(scroll_);
    // Has no parent here because setWidget() below hands it to the scroll area, which then owns
    // it. Its layout is installed before that call, as QScrollArea expects.
    content_ = new QWidget();
    content_->setObjectName(QStringLiteral("settingsSheetContent"));
    content_->setAutoFillBackground(false);
    // The object name selector keeps the rule to this widget; a bare rule would reach the children
    // too.
    content_->setStyleSheet(QStringLiteral("#settingsSheetContent { background: transparent; }"));
    rows_ = new QVBoxLayout(content_);
    rows_->setContentsMargins(kSidePadding, kTopPadding, kSidePadding, kBottomPadding);
    rows_->setSpacing(6);
    scroll_->setWidget(content_);
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);
}

QLabel* SettingsSheetFrame::addLabel(const QString& text, QWidget* parent, int pixelSize, bool bold) const {
    auto* label = new QLabel(text, parent);
    // Plain text keeps characters such as < from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::Fonts::text(l10n::langCode(lang_), pixelSize, bold ? QFont::Bold : QFont::Normal));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(sheet_colors::text().name()));
    return label;
}

QLabel* SettingsSheetFrame::addIcon(char16_t glyph, QWidget* parent, int pixelSize) const {
    auto* icon = new QLabel(QString(QChar(glyph)), parent);
    icon->setFont(ui::Fonts::icons(pixelSize));
    // The box is 6 pixels wider than the glyph size, so 22 gives 28, and icons of one size line up
    // across rows.
    icon->setFixedWidth(pixelSize + 6);
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(sheet_colors::accent().name()));
    return icon;
}

// Asks the content rather than the scroll area, whose own hint is bounded and would not report the
// full height of the rows. The width is at least 420.
QSize SettingsSheetFrame::sizeHint() const {
    const QSize inner = content_->sizeHint();
    return {std::max(inner.width(), 420), inner.height()};
}

// Reuses the opacity effect from an earlier call. If the widget has none, or one of another type,
// a new one is installed, and Qt deletes the effect it replaces.
void setDimmed(QWidget* widget, bool dimmed) {
    auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(dimmed ? 0.4 : 1.0);
}

}  // namespace game_settings
