#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace ui {

/// `popup` moved as little as it takes to lie inside a parent of size `bounds`, at least `margin` from
/// its edges; a popup too large for that keeps its top left `margin` from the parent's.
QRect keptInside(QRect popup, QSize bounds, int margin = 8);

class Navigator;

/// A transparent layer over the whole of its parent that holds one popup box (a menu). A press outside
/// the box or Escape dismisses the popup; a press inside it that no child of the box takes does
/// nothing. It holds the keyboard focus while shown and gives it back when dismissed. Shown by a
/// navigator (`Navigator::showPopup`), it tells that navigator's observers when it is dismissed.
class PopupLayer : public QWidget {
public:
    explicit PopupLayer(QWidget* parent);

    /// Makes `box` the popup, a child of the layer.
    void setBox(QWidget* box);
    QWidget* box() const { return box_; }
    /// Moves the box to `topLeft` (in the layer's coordinates), kept inside the layer.
    void placeBox(QPoint topLeft, int margin = 8);
    /// Hides the layer at once and deletes it once control returns to the event loop; a second
    /// dismissal does nothing.
    void dismiss();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class Navigator;

    QWidget* box_ = nullptr;
    QPointer<QWidget> focusBefore_;
    QPointer<Navigator> shownBy_;
    bool dismissed_ = false;
};

}  // namespace ui
