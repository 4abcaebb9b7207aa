#pragma once

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QWidget>

namespace ui {

/// Plain text cut with an ellipsis to the width it is given, in one line (or up to `maxLines`,
/// wrapping at word boundaries, the last line cut). The text is laid out once per width and font,
/// not at every paint.
class ElidedLabel : public QWidget {
public:
    ElidedLabel(QString text, QColor color, QFont font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                   int maxLines = 1, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    /// In one line, a text too wide is cut inside the `length` characters from `at` first (a name within
    /// a sentence), so that the rest stays whole; only when the rest alone is too wide is its end cut.
    void setCutFirst(qsizetype at, qsizetype length);
    /// The text as drawn at the current width (with its ellipsis, lines joined by "\n").
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maxLines_ > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The lines at `width`, laid out at the first call for that width.
    const QStringList& linesFor(int width) const;
    QStringList layOut(int width) const;
    /// The one line at `width`, cut inside the part set by setCutFirst.
    QString cutInPart(int width) const;

    QString text_;
    QColor color_;
    Qt::Alignment align_;
    int maxLines_;
    qsizetype cutAt_ = 0;
    qsizetype cutLength_ = 0;  // none set
    mutable int naturalWidth_ = -1;  // the whole text in one line; -1 until measured
    mutable QHash<int, QStringList> linesByWidth_;  // the few widths a layout asks for
};

}  // namespace ui
