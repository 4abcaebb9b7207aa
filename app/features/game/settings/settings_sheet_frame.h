#pragma once

#include <QColor>
#include <QWidget>

#include "l10n/localized_text.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace game_settings {

/// The look the settings sheets share: a dark surface with light text and one accent.
namespace sheet_colors {
QColor surface();
QColor text();
QColor dimmedText();
QColor accent();
QColor danger();
}  // namespace sheet_colors

/// The body of a dark settings sheet: its rows stack from the top inside a scroll area, so that the
/// sheet scrolls when they are taller than the height it is given. Its size hint is the rows' height.
class SettingsSheetFrame : public QWidget {
public:
    explicit SettingsSheetFrame(l10n::Lang lang, QWidget* parent = nullptr);

    l10n::Lang lang() const { return lang_; }
    /// The column the rows go into.
    QVBoxLayout* rows() const { return rows_; }
    /// A label in the sheet's font and text colour.
    QLabel* addLabel(const QString& text, QWidget* parent, int pixelSize = 14, bool bold = false) const;
    /// A Material icon glyph in the accent colour.
    QLabel* addIcon(char16_t glyph, QWidget* parent, int pixelSize = 22) const;

    QSize sizeHint() const override;

private:
    l10n::Lang lang_;
    QScrollArea* scroll_;
    QWidget* content_;
    QVBoxLayout* rows_;
};

/// Shows the widget at full strength or dimmed (a disabled row, a switched-off text).
void setDimmed(QWidget* widget, bool dimmed);

/// Material icon code points of the settings sheets.
namespace SettingsIcons {
inline constexpr char16_t musicNote = 0xe405;
inline constexpr char16_t volumeUp = 0xe050;
inline constexpr char16_t volumeOff = 0xe04f;
inline constexpr char16_t libraryMusic = 0xe030;
inline constexpr char16_t directionsWalk = 0xe536;
inline constexpr char16_t flashOn = 0xe3e7;
inline constexpr char16_t graphicEq = 0xe1b8;
inline constexpr char16_t mic = 0xe029;
inline constexpr char16_t recordVoiceOver = 0xe91f;
inline constexpr char16_t playArrow = 0xe037;
inline constexpr char16_t tune = 0xe429;
inline constexpr char16_t image = 0xe3f4;
inline constexpr char16_t palette = 0xe40a;
inline constexpr char16_t vibration = 0xe62d;
inline constexpr char16_t whatshot = 0xe80e;
}  // namespace SettingsIcons

}  // namespace game_settings
