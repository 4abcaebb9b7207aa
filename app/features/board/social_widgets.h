#pragma once

#include <QColor>
#include <QLabel>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLayout;
class QScrollArea;
class QVBoxLayout;

/// Small widgets shared by the board, direct-message and group chat screens.
namespace social_widgets {

/// Plain text in the default font at `pixelSize`, in `color`, on a clear background.
QLabel* plainLabel(const QString& text, QWidget* parent, int pixelSize, QColor color, bool bold = false,
                   bool italic = false);

/// Word-wrapped text as wide as its longest line up to its maximum width, wrapping there. A plain
/// wrapped QLabel asks for a guessed width instead, so a short text breaks after a few words.
class FittedLabel : public QLabel {
public:
    /// Without an indent: QLabel would otherwise indent the text of a framed (padded) label by an "x".
    FittedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setIndent(0); }

    QSize sizeHint() const override;
};

/// Like plainLabel, as a FittedLabel that wraps at `maxWidth`.
FittedLabel* fittedLabel(const QString& text, QWidget* parent, int pixelSize, QColor color,
                         int maxWidth = QWIDGETSIZE_MAX, bool italic = false);

/// A row that calls back when a left press is released inside it.
class TapRow : public QWidget {
public:
    TapRow(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
};

/// A frameless scroll area over the sheet's surface whose resizing body is a clear widget named
/// `bodyName` (its layout is the caller's).
QScrollArea* clearScrollArea(QWidget* parent, const QString& bodyName);

/// Takes every item from `first` on out of `layout`, hiding its widgets and deleting them later (one of
/// them may be the sender of the signal being handled).
void clearLayout(QLayout* layout, int first = 0);

/// A conversation's lines in a clear scroll area, newest at the bottom under a stretch. Older lines put
/// in front keep the reader's place; while it follows the bottom, a growing range keeps the bottom in view.
/// It belongs to its scroll area.
class BottomAnchoredList : public QObject {
public:
    /// The area is made in `parent`, named `name`, its body `bodyName`; the lines have `margins` and
    /// `spacing`.
    BottomAnchoredList(QWidget* parent, const QString& name, const QString& bodyName, QMargins margins, int spacing);

    QScrollArea* area() const { return area_; }
    QWidget* body() const { return body_; }
    void addLine(QWidget* line);
    /// Removes every line, keeping the stretch.
    void clearLines();
    /// Removes the `count` oldest (topmost) lines.
    void removeFirstLines(qsizetype count);
    /// Older lines went in front of a range of `oldMax` scrolled to `oldValue`: once the range grows,
    /// the lines that were on screen stay where they were.
    void keepPlace(int oldMax, int oldValue);
    /// Whether the bottom is in view (within 4 px).
    bool atBottom() const;
    void setFollowBottom(bool follow) { followBottom_ = follow; }

private:
    void onRangeChanged(int max);

    QScrollArea* area_;
    QWidget* body_;
    QVBoxLayout* layout_;
    std::optional<std::pair<int, int>> anchor_;
    bool followBottom_ = false;
};

}  // namespace social_widgets
