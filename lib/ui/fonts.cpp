/*
 * Builds the fonts the screens draw with, from families named here and one icon font loaded from a
 * file. The loaded font's family and id live in function statics shared by the whole process. A
 * non-empty family is the sign that it is loaded, so the two are set and cleared together.
 */
#include "ui/fonts.h"

#include <QFontDatabase>

namespace ui {

QStringList Fonts::textFamilies(const QString& languageCode) {
    // The Japanese variant is the default, so it also serves English and unknown codes.
    QString cjk = QStringLiteral("Noto Sans CJK JP");
    if (languageCode == QStringLiteral("ko")) cjk = QStringLiteral("Noto Sans CJK KR");
    if (languageCode == QStringLiteral("zh")) cjk = QStringLiteral("Noto Sans CJK SC");
    return {cjk, QStringLiteral("Noto Color Emoji")};
}

QFont Fonts::text(const QString& languageCode, int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies(textFamilies(languageCode));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont Fonts::icons(int pixelSize) {
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(pixelSize);
    return font;
}

bool Fonts::available(const QString& family) { return QFontDatabase::hasFamily(family); }

namespace {
/// The family of the loaded item icon font; empty while none is loaded.
QString& itemIconFamily() {
    static QString family;
    return family;
}
int& itemIconFontId() {
    static int id = -1;
    return id;
}
}  // namespace

bool Fonts::loadItemIcons(const QString& assetFolder) {
    // The first successful load wins: later calls return true without looking at their folder. A
    // failed load stores nothing, so it can be tried again.
    if (!itemIconFamily().isEmpty()) return true;
    const int id = QFontDatabase::addApplicationFont(assetFolder + QStringLiteral("/fonts/fa-solid-900.ttf"));
    if (id < 0) return false;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        QFontDatabase::removeApplicationFont(id);
        return false;
    }
    itemIconFamily() = families.front();
    itemIconFontId() = id;
    return true;
}

void Fonts::unloadItemIcons() {
    // Ids from QFontDatabase start at 0, so -1 means none and a repeated unload does nothing here.
    if (itemIconFontId() >= 0) QFontDatabase::removeApplicationFont(itemIconFontId());
    itemIconFontId() = -1;
    itemIconFamily().clear();
}

bool Fonts::itemIconsLoaded() { return !itemIconFamily().isEmpty(); }

QFont Fonts::itemIcons(int pixelSize) {
    QFont font(itemIconFamily());
    font.setPixelSize(pixelSize);
    // The solid style is the font's black weight.
    font.setWeight(QFont::Black);
    return font;
}

}  // namespace ui
