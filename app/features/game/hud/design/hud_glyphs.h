#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace hud {

/// Code points of the Material icon font used by the HUD.
namespace Glyph {
inline constexpr char16_t help = 0xe887;          // question mark in a circle
inline constexpr char16_t map = 0xe55b;           // folded map
inline constexpr char16_t list = 0xe896;          // list
inline constexpr char16_t menu = 0xe5d2;          // three bars
inline constexpr char16_t search = 0xe8b6;        // magnifier
inline constexpr char16_t autorenew = 0xe863;     // circular arrows
inline constexpr char16_t gamepad = 0xe30f;       // controls
inline constexpr char16_t shield = 0xe9e0;        // shield
inline constexpr char16_t warning = 0xe002;       // warning triangle
inline constexpr char16_t swapHoriz = 0xe8d4;     // two opposed arrows
inline constexpr char16_t sparkle = 0xe65f;       // auto awesome
inline constexpr char16_t place = 0xe55f;         // location pin
inline constexpr char16_t expandLess = 0xe5ce;    // chevron up
inline constexpr char16_t expandMore = 0xe5cf;    // chevron down
inline constexpr char16_t swords = 0xea3d;        // sports martial arts: attack
inline constexpr char16_t settings = 0xe8b8;      // gear
inline constexpr char16_t close = 0xe5cd;         // cross
inline constexpr char16_t backpack = 0xf19c;      // weapons and armour
inline constexpr char16_t science = 0xea4b;       // flask: potions
inline constexpr char16_t openWith = 0xe89f;      // four-way arrows
inline constexpr char16_t add = 0xe145;           // plus
inline constexpr char16_t block = 0xe14b;         // crossed circle
inline constexpr char16_t localFire = 0xef55;     // attack buff
inline constexpr char16_t gpsFixed = 0xe1b3;      // crit buff
inline constexpr char16_t security = 0xe32a;      // defence buff
inline constexpr char16_t speed = 0xe9e4;         // haste buff
inline constexpr char16_t flash = 0xe3e7;         // auto-attack
inline constexpr char16_t autoMode = 0xea40;      // automatic potions
inline constexpr char16_t pets = 0xe91d;          // monster
inline constexpr char16_t inventory = 0xe179;     // fallback: a box
// Party, requests and the selected player.
inline constexpr char16_t group = 0xe7ef;         // party members
inline constexpr char16_t groupAdd = 0xe7f0;      // join a lead
inline constexpr char16_t person = 0xe7fd;        // one player
inline constexpr char16_t personAdd = 0xe7fe;     // invite
inline constexpr char16_t unfoldLess = 0xe5d6;    // fold up
inline constexpr char16_t unfoldMore = 0xe5d7;    // fold out
inline constexpr char16_t visibilityOff = 0xe8f5; // crossed-out eye
inline constexpr char16_t arrowForward = 0xe5c8;  // following
inline constexpr char16_t logout = 0xe9ba;        // leave
inline constexpr char16_t pauseCircle = 0xe036;   // stop leading
inline constexpr char16_t linkOff = 0xe16f;       // stop following
inline constexpr char16_t navigation = 0xe55d;    // lead
inline constexpr char16_t check = 0xe5ca;         // accept
inline constexpr char16_t directionsWalk = 0xe536; // follow a route
inline constexpr char16_t send = 0xe163;          // paper plane
inline constexpr char16_t forum = 0xe0bf;         // speech bubbles
inline constexpr char16_t moreHoriz = 0xe5d3;     // horizontal ellipsis
inline constexpr char16_t flag = 0xe153;          // report
}  // namespace Glyph

/// The Material glyph that stands for an item or skill glyph of the catalogs (which name their icons
/// by another icon set's code points); a generic box for glyphs without a counterpart.
char16_t glyphForCatalogIcon(char32_t catalogGlyph);

/// How an item or skill icon of the catalogs is drawn: with the shipped solid icon font loaded, the
/// item's own glyph (or one of the same meaning from that font where the free font lacks the glyph);
/// without it, the Material stand-in of `glyphForCatalogIcon`.
struct CatalogIcon {
    QString text;
    bool itemFont = false;
    /// The font to draw `text` in at the given pixel size.
    QFont font(int pixelSize) const;
};
CatalogIcon catalogIcon(char32_t catalogGlyph);
/// A label showing the catalog icon in the colour at the given pixel size.
QLabel* catalogIconLabel(char32_t catalogGlyph, const QColor& colour, int pixelSize, QWidget* parent = nullptr);
/// A label showing an icon already resolved by `catalogIcon`.
QLabel* catalogIconLabel(const CatalogIcon& icon, const QColor& colour, int pixelSize, QWidget* parent = nullptr);

/// The glyph as a one-character text for the icon font.
inline QString glyphText(char16_t glyph) { return QString(QChar(glyph)); }

}  // namespace hud
