#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>

#include "l10n/localized_text.h"

class QLabel;
class QScrollArea;

namespace ui {
class Button;
}

/// Small pieces shared by the sheets over the game (the HUD's, the town characters', the gear sheet and
/// the reference sheets: leaderboard, guides, onboarding, expedition report).
namespace sheet_kit {

/// The dark, translucent surface of the sheets over the game.
inline const QColor kSurface = QColor::fromRgba(0xB01A1D24);
inline const QColor kText(236, 238, 244);
inline const QColor kDimText(236, 238, 244, 150);
inline const QColor kAmber = QColor::fromRgba(0xFFFFC107);

/// The text font of a display language.
QFont font(l10n::Lang lang, int pixelSize, QFont::Weight weight = QFont::Normal);
/// A label that shows its text as plain text, styled by a style sheet of its own.
QLabel* styledLabel(const QString& text, const QFont& font, const QString& styleSheet, QWidget* parent = nullptr);
/// A label that shows its text as plain text.
QLabel* label(const QString& text, const QColor& colour, const QFont& font, QWidget* parent = nullptr);
/// A plain-text label in the display language's font.
QLabel* textLabel(const QString& text, int pixelSize, const QColor& colour, l10n::Lang lang, QWidget* parent = nullptr,
                  QFont::Weight weight = QFont::Normal);
/// A glyph of the icon font as a label.
QLabel* glyphLabel(char16_t glyph, int pixelSize, const QColor& colour, QWidget* parent = nullptr);
/// A glyph of the icon font in a fixed square.
QLabel* icon(char16_t glyph, int size, const QColor& colour, QWidget* parent);
/// A round icon-only button with a tooltip.
ui::Button* iconButton(char16_t glyph, const QString& tooltip, QWidget* parent);
/// Lets a scroll area show the sheet's surface through it, with a thin light scroll bar.
void makeScrollTransparent(QScrollArea* area);
/// A frameless, resizing, vertical-only scroll area made transparent as above.
QScrollArea* darkScrollArea(QWidget* parent = nullptr);
/// A line 1 px high across the sheet.
QWidget* divider(const QColor& colour, QWidget* parent = nullptr);
/// Pops the route whose content is `content` when it is the navigator's top route.
void closeRoute(QWidget* content);
/// Closes the route of `content` as above, doing nothing once the content has gone.
std::function<void()> closerFor(QWidget* content);

/// The tooltip of the close and back buttons in the display language.
inline constexpr l10n::LocalizedText kClose{.en = "Close", .ko = "닫기", .ja = "閉じる", .zh = "关闭"};
inline constexpr l10n::LocalizedText kBack{.en = "Back", .ko = "뒤로", .ja = "戻る", .zh = "返回"};

// Icon font code points.
inline constexpr char16_t kIconClose = 0xe5cd;
inline constexpr char16_t kIconBack = 0xe5c4;        // arrow_back
inline constexpr char16_t kIconChevron = 0xe5cc;     // chevron_right
inline constexpr char16_t kIconHelp = 0xe8fd;        // help_outline
inline constexpr char16_t kIconLeaderboard = 0xf20c; // leaderboard
inline constexpr char16_t kIconCloudOff = 0xe2c1;
inline constexpr char16_t kIconRefresh = 0xe5d5;
inline constexpr char16_t kIconTrendingUp = 0xe8e5;
inline constexpr char16_t kIconStar = 0xe838;
inline constexpr char16_t kIconArrowUp = 0xe5d8;     // arrow_upward
inline constexpr char16_t kIconGem = 0xead3;         // diamond
inline constexpr char16_t kIconMoon = 0xea46;        // nights_stay

/// A circular progress indicator (a fixed arc: the sheets never wait on time themselves).
class ProgressIndicator : public QWidget {
public:
    explicit ProgressIndicator(QColor colour, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

}  // namespace sheet_kit

namespace sheet_kit {

/// A number in a filled circle of an accent colour, for numbered steps and paragraphs.
class NumberBadge : public QWidget {
public:
    NumberBadge(int number, QColor accent, int diameter, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int number_;
    QColor accent_;
};

/// A rounded box tinted with an accent colour, with a faint border of it.
class TintedBox : public QWidget {
public:
    TintedBox(QColor accent, int radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accent_;
    int radius_;
};

/// The colour with its alpha scaled by `factor` (0 to 1).
QColor faded(QColor colour, double factor);

}  // namespace sheet_kit
