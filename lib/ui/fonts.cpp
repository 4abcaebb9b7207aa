#include "ui/fonts.h"

#include <QFontDatabase>

namespace ui {

QStringList Fonts::textFamilies(const QString& languageCode) {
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

}  // namespace ui
