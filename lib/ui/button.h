#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>
#include <tuple>

#include "ui/cached_paint.h"

namespace ui {

class ProgressRing;

/// A push button painted to the theme: filled (the primary colour), text only, or outlined, with an
/// optional Material icon before its label. Colours come from the palette unless set: a filled button
/// takes the highlight, a text or outlined one the link colour (see `onDarkSurface`).
class Button : public QAbstractButton {
public:
    enum class Style { filled, text, outlined };

    Button(const QString& label, Style style = Style::filled, char16_t icon = 0, QWidget* parent = nullptr);

    void setColors(QColor background, QColor foreground);
    /// Replaces the Material icon glyph (0: none).
    void setGlyph(char16_t icon);
    Style style() const { return style_; }
    /// While busy the button is disabled and shows a small spinning ring (18 x 18, stroke 2) in place
    /// of its icon and label.
    void setBusy(bool busy);
    bool busy() const { return busy_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor background() const;
    QColor foreground() const;
    void paintLook(QPainter& p);

    Style style_;
    char16_t icon_;
    QColor background_;
    QColor foreground_;
    bool busy_ = false;
    ProgressRing* ring_ = nullptr;
    /// What the button shows: its picture is kept while the look stays (buttons above a backdrop that
    /// repaints every frame are asked to repaint with it).
    using Look = std::tuple<QString, char16_t, int, bool, bool, bool, QRgb, QRgb, QRgb, QFont>;
    CachedPaint<Look> painted_;
};

}  // namespace ui
