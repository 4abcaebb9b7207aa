#include "features/game/hud/design/hud_glyphs.h"

#include <QFontMetrics>
#include <QLabel>
#include <array>
#include <utility>

#include "ui/fonts.h"
#include "ui/kept_label.h"

namespace hud {

namespace {

// Catalog glyph -> Material glyph of the same meaning.
constexpr std::array<std::pair<char32_t, char16_t>, 28> kCatalogGlyphs{{
    {0xF004, 0xe87d},  // heart
    {0xF70C, 0xe566},  // running figure
    {0xF0E7, 0xea0b},  // bolt
    {0xF601, 0xe1b3},  // crosshair
    {0xF05B, 0xe1b3},  // crosshair
    {0xE4DC, 0xe3e4},  // burst
    {0xF7E4, 0xef55},  // flame
    {0xE0B7, 0xea0b},  // lightning
    {0xE0B6, 0xe3e7},  // charged bolt
    {0xF3ED, 0xe9e0},  // shield
    {0xE574, 0xe9e0},  // shield
    {0xF519, 0xe1e2},  // broadcast tower
    {0xF188, 0xe868},  // bug
    {0xF135, 0xeb9b},  // rocket
    {0xF7C0, 0xeb3a},  // satellite
    {0xF544, 0xf06c},  // robot
    {0xF21E, 0xeaa2},  // pulse
    {0xF625, 0xe9e4},  // gauge
    {0xF240, 0xe1a4},  // full battery
    {0xF5DF, 0xe19c},  // battery
    {0xF013, 0xe8b8},  // cog
    {0xF2DB, 0xe322},  // microchip
    {0xF538, 0xe322},  // memory
    {0xF5FD, 0xe53b},  // layers
    {0xF233, 0xe875},  // server
    {0xF6FF, 0xeb2f},  // network
    {0xF084, 0xe0da},  // key
    {0xF49E, 0xe1a1},  // open box
}};

// Catalog glyphs that the free solid font lacks, or holds with another meaning (a question bubble
// at the neural chip's point, split arrows at the charged bolt's) -> a glyph of that font with the
// item's meaning.
constexpr std::array<std::pair<char32_t, char32_t>, 4> kFreeSubstitutes{{
    {0xF71C, 0xE19B},  // sword -> gun: the weapon slot
    {0xF782, 0xF54B},  // boot -> shoe prints: the boots slot
    {0xE0C6, 0xF5DC},  // neural chip -> brain: the NPU neural chip
    {0xE0B6, 0xF0E7},  // charged bolt -> bolt: the plasma shot
}};

bool inItemFont(char32_t code) {
    return QFontMetrics(ui::Fonts::itemIcons(24)).inFontUcs4(code);
}

}  // namespace

QFont CatalogIcon::font(int pixelSize) const {
    return itemFont ? ui::Fonts::itemIcons(pixelSize) : ui::Fonts::icons(pixelSize);
}

CatalogIcon catalogIcon(char32_t catalogGlyph) {
    if (ui::Fonts::itemIconsLoaded()) {
        char32_t code = catalogGlyph;
        for (const auto& [from, to] : kFreeSubstitutes)
            if (from == code) code = to;
        if (inItemFont(code)) return {QString::fromUcs4(&code, 1), true};
    }
    return {QString(QChar(glyphForCatalogIcon(catalogGlyph))), false};
}

QLabel* catalogIconLabel(char32_t catalogGlyph, const QColor& colour, int pixelSize, QWidget* parent) {
    QLabel* label = catalogIconLabel(catalogIcon(catalogGlyph), colour, pixelSize, parent);
    label->setProperty("catalogGlyph", quint32(catalogGlyph));
    return label;
}

QLabel* catalogIconLabel(const CatalogIcon& icon, const QColor& colour, int pixelSize, QWidget* parent) {
    auto* label = new ui::KeptLabel(icon.text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(icon.font(pixelSize));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
    label->setProperty("itemFont", icon.itemFont);
    return label;
}

char16_t glyphForCatalogIcon(char32_t catalogGlyph) {
    for (const auto& [from, to] : kCatalogGlyphs)
        if (from == catalogGlyph) return to;
    return Glyph::inventory;
}

}  // namespace hud
