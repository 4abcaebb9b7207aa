#pragma once

#include <QChar>
#include <QFont>
#include <QString>
#include <QStringList>

namespace ui {

/// The text and icon fonts: Noto Sans CJK (in the variant of the display language, so shared Han
/// characters take that language's forms) with Noto Color Emoji after it, and the Material icon font.
class Fonts {
public:
    /// Families for text in the language with code "en", "ja", "ko" or "zh" (others as "en").
    static QStringList textFamilies(const QString& languageCode);
    static QFont text(const QString& languageCode, int pixelSize = 14, QFont::Weight weight = QFont::Normal);
    /// The Material icon font at the given pixel size; glyphs are the code points of Icons.
    static QFont icons(int pixelSize);
    /// True when the system has the family (fontconfig knows it).
    static bool available(const QString& family);

    /// Loads the solid icon font shipped in the asset folder (fonts/fa-solid-900.ttf), once; true when
    /// it is loaded. Without it the screens draw Material stand-ins.
    static bool loadItemIcons(const QString& assetFolder);
    static bool itemIconsLoaded();
    /// Forgets the loaded item icon font (a run without it).
    static void unloadItemIcons();
    /// The shipped solid icon font at the given pixel size (the item and skill catalogs' code points).
    static QFont itemIcons(int pixelSize);
};

/// Code points of the Material icon font used by the screens.
namespace Icons {
inline constexpr char16_t cloud = 0xe2bd;
inline constexpr char16_t cloudDownload = 0xe2c0;
inline constexpr char16_t openInNew = 0xe89e;
inline constexpr char16_t contentCopy = 0xe14d;
inline constexpr char16_t cardMembership = 0xe8f7;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t arrowBack = 0xe5c4;
}  // namespace Icons

}  // namespace ui
