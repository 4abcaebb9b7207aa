/*
 * Measures, opens and furnishes the town sheets. A caller fills a TownSheetContent with rows built
 * from the helpers here and passes it to showTownSheet, which sets the surface and waits for the
 * navigator to close the sheet. The content's size hint, computed from its layout and its scroll
 * area, tells how much height the sheet would like below its limit.
 */
#include "features/game/sheets/town_sheet_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>

#include "features/game/hud/design/item_icon.h"
#include "game_data/gear_catalog.h"
#include "game_data/material_catalog.h"
#include "game_data/potion_catalog.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/navigator.h"

namespace sheets::town {

namespace {

constexpr char16_t kQuestionMark = 0xe8fd;  // help_outline
constexpr int kSurfaceRadius = 20;
// Used as a wish, not as a real size: the sheet's height limit is expected to cut it down.
constexpr int kTallerThanAnyScreen = 100000;

}  // namespace

TownSheetContent::TownSheetContent(QWidget* parent) : QWidget(parent) {}

QSize TownSheetContent::sizeHint() const {
    QSize hint = layout() ? layout()->sizeHint() : QWidget::sizeHint();
    if (fillsLimit_) return {hint.width(), kTallerThanAnyScreen};
    // The layout counts a scroll area with its own modest hint, so that share is swapped for the
    // full height of the scrolled content plus the frame above and below. With a layout hint of
    // 300, a scroll hint of 100, content of 400 and no frame, the result is 300 - 100 + 400 = 600.
    if (scroll_ && scroll_->widget()) {
        const int inner = scroll_->widget()->sizeHint().height();
        hint.setHeight(hint.height() - scroll_->sizeHint().height() + inner + 2 * scroll_->frameWidth());
    }
    return hint;
}

QCoro::Task<> showTownSheet(ui::Navigator& navigator, TownSheetContent* content, QString name, double heightFactor) {
    ui::setRouteSurface(content, QColor::fromRgba(kSheetBackground), kSurfaceRadius);
    co_await navigator.showModalBottomSheet(content, std::move(name), heightFactor);
}

void discard(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    // Without a parent the widget leaves the old layout and is no longer met by findChild there,
    // so its replacement can take the same object name.
    widget->setParent(nullptr);
    widget->deleteLater();
}


QWidget* sheetHeader(char16_t glyph, const QString& title, const QString& badge, l10n::Lang lang, QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(glyphLabel(glyph, 22, QColor::fromRgba(kAccentGreen), header));
    QLabel* titleLabel = textLabel(title, 17, Qt::white, lang, header, QFont::Bold);
    titleLabel->setObjectName(QStringLiteral("sheetTitle"));
    row->addWidget(titleLabel, 1);
    if (!badge.isEmpty()) {
        QLabel* badgeLabel = textLabel(badge, 12, QColor::fromRgba(kAccentGreen), lang, header, QFont::Bold);
        badgeLabel->setObjectName(QStringLiteral("sheetBadge"));
        badgeLabel->setStyleSheet(QStringLiteral("color: #69F0AE; background: rgba(105, 240, 174, 40);"
                                                 "border-radius: 8px; padding: 2px 8px;"));
        row->addWidget(badgeLabel);
    }
    return header;
}

ItemLook itemLook(const QString& itemId, l10n::Lang lang, bool resolveGear) {
    const catalogs::PotionDef* potion =
        itemId.startsWith(QLatin1String("potion_")) ? catalogs::kPotionCatalog.find(itemId) : nullptr;
    // Also tried for a "potion_" id that the potion catalog does not know, so such an id can still
    // end as a material, gear or the raw-id fallback.
    const catalogs::MaterialItemDef* material = potion ? nullptr : catalogs::kMaterialCatalog.find(itemId);
    if (potion || material) {
        const hud::ItemIcon item = hud::itemIconOf(itemId);
        return {item.icon, item.colour, potion ? potion->displayLabel(lang) : material->displayLabel(lang)};
    }
    // Auxiliary gear is asked about separately, so an id missing from the gear catalog still
    // resolves if it is of that kind.
    if (resolveGear && (catalogs::gearCatalog().find(itemId) || catalogs::isAuxGear(itemId))) {
        const hud::ItemIcon item = hud::itemIconOf(itemId);
        return {item.icon, item.colour, catalogs::gearDefOf(itemId).displayName(lang)};
    }
    return {hud::CatalogIcon{QString(QChar(kQuestionMark)), false}, QColor::fromRgba(kDimWhite), itemId};
}

QLabel* itemLookIcon(const ItemLook& look, int pixelSize, const QColor& colour, QWidget* parent) {
    return hud::catalogIconLabel(look.icon, colour, pixelSize, parent);
}

void showMessage(ui::Navigator& navigator, const QString& text, const QString& objectName) {
    ui::SnackBar bar;
    bar.text = text;
    bar.durationMs = kMessageMs;
    bar.objectName = objectName;
    navigator.showSnackBar(bar);
}

QAbstractButton* accentButton(const QString& label, QWidget* parent) {
    auto* button = new ui::Button(label, ui::Button::Style::filled, 0, parent);
    button->setColors(QColor::fromRgba(kAccentGreen), QColor(16, 32, 24));
    return button;
}

}  // namespace sheets::town
