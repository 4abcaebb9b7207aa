#pragma once

#include <QCoro/QCoroTask>
#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

#include "base/subscription.h"
#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/sheets/sheet_kit.h"
#include "l10n/localized_text.h"

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace ui {
class Navigator;
}

/// The dark look shared by the town character's sheets: surface, texts, glyphs, item looks and the
/// short message at the bottom of the screen.
namespace sheets::town {

inline constexpr QRgb kAccentGreen = 0xFF69F0AE;
inline constexpr QRgb kLightRed = 0xFFFF8A80;
inline constexpr QRgb kAmber = 0xFFFFC857;
inline constexpr QRgb kDimWhite = 0x8AFFFFFF;
inline constexpr QRgb kGreyText = 0xFF9E9E9E;
/// Near-black at 96 % opacity.
inline constexpr QRgb kSheetBackground = 0xF5121418;

/// How long the short message at the bottom of the screen stays.
inline constexpr int kMessageMs = 2000;

/// The content of a town sheet: it paints nothing itself (the navigator paints its dark surface) and
/// keeps the subscriptions that live as long as it does. Its preferred height is the natural height
/// of its rows, so that a sheet shorter than its limit does not stretch; a sheet of fixed height
/// asks for more than any screen.
class TownSheetContent : public QWidget {
public:
    explicit TownSheetContent(QWidget* parent = nullptr);

    /// The scroll area whose whole content counts toward the preferred height.
    void setScrollArea(QScrollArea* scroll) { scroll_ = scroll; }
    void setFillsLimit(bool fills) { fillsLimit_ = fills; }
    QSize sizeHint() const override;

    std::vector<base::Subscription> subscriptions;

private:
    QScrollArea* scroll_ = nullptr;
    bool fillsLimit_ = false;
};

/// Opens the content as a dark bottom sheet at most `heightFactor` of the screen high (a drag down or a
/// tap outside closes it); completes when it closes.
QCoro::Task<> showTownSheet(ui::Navigator& navigator, TownSheetContent* content, QString name, double heightFactor);

/// Takes a rebuilt part out of the tree at once and deletes it later (it may be running the click that
/// rebuilt it).
void discard(QWidget* widget);

using sheet_kit::darkScrollArea;
using sheet_kit::glyphLabel;
using sheet_kit::textLabel;

/// A thin light line across the sheet.
inline QWidget* divider(QWidget* parent) { return sheet_kit::divider(QColor(255, 255, 255, 30), parent); }

/// A sheet's header line: icon, bold title, and a badge at the right when `badge` is not empty.
QWidget* sheetHeader(char16_t glyph, const QString& title, const QString& badge, l10n::Lang lang, QWidget* parent);

/// How an item id shows: icon, colour and label.
struct ItemLook {
    hud::CatalogIcon icon;
    QColor colour;
    QString label;
};
/// A potion ("potion_" ids), else a material, else, when `resolveGear`, a gear item, each with its own
/// icon; else a question mark in dimmed white with the raw id.
ItemLook itemLook(const QString& itemId, l10n::Lang lang, bool resolveGear);
/// The look's icon as a label at the pixel size, in `colour`.
QLabel* itemLookIcon(const ItemLook& look, int pixelSize, const QColor& colour, QWidget* parent);

/// Shows `text` at the bottom of the screen for two seconds.
void showMessage(ui::Navigator& navigator, const QString& text, const QString& objectName);

/// A filled button in the sheets' accent green.
QAbstractButton* accentButton(const QString& label, QWidget* parent);

}  // namespace sheets::town
