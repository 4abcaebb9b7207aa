/*
 * Builds a menu from a list of rows and shows it in a popup layer just below an anchor widget.
 * Each labelled row becomes a button that closes the layer and then runs its action. The menu is
 * sized before it is placed, since its position depends on its width.
 */
#include "features/character/popup_menu.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/fonts.h"
#include "ui/navigator.h"
#include "ui/popup_layer.h"

namespace character {

namespace {

/// One row: the tinted icon box and the label.
class MenuRowButton : public QAbstractButton {
public:
    // Keeps its own copy of the row, because painting goes on after showPopupMenu() has returned
    // and its list is gone.
    MenuRowButton(const PopupMenuRow& row, QWidget* parent) : QAbstractButton(parent), row_(row) {
        setObjectName(row.objectName);
        setText(row.label);
        setAccessibleName(row.label);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(44);
    }
    QSize sizeHint() const override { return {200, 44}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) p.fillRect(rect(), QColor(255, 255, 255, 18));
        // Centred in the fixed height of 44: 7 above, 30 for the box and 7 below.
        const QRectF box(12, 7, 30, 30);
        QColor tint = row_.accent;
        tint.setAlphaF(0.16f);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        p.fillPath(path, tint);
        p.setPen(row_.accent);
        p.setFont(ui::Fonts::icons(18));
        p.drawText(box, Qt::AlignCenter, QString(QChar(row_.icon)));
        p.setPen(row_.labelColor);
        p.setFont(font());
        // Starts 12 after the icon box (12 + 30 + 12 = 54) and leaves 12 at the right. In the 220
        // wide menu that gives the label 154 before it is elided.
        const QRectF text(54, 0, width() - 66, height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(font()).elidedText(row_.label, Qt::ElideRight, int(text.width())));
    }

private:
    PopupMenuRow row_;
};

}  // namespace

void showPopupMenu(QWidget* anchor, const QString& name, std::vector<PopupMenuRow> rows) {
    // Over the routes of the anchor's navigator, which hears it open and close; over the whole window
    // outside one.
    ui::Navigator* navigator = ui::Navigator::of(anchor);
    QWidget* host = navigator ? static_cast<QWidget*>(navigator) : anchor->window();
    auto* layer = new ui::PopupLayer(host);
    auto* menu = new QFrame(layer);
    layer->setBox(menu);
    menu->setObjectName(name);
    menu->setAttribute(Qt::WA_StyledBackground);
    // The selector carries the object name so that the background does not spread to the dividers,
    // which are QFrames too. The name must therefore be usable as a style sheet identifier.
    menu->setStyleSheet(QStringLiteral("QFrame#%1 { background: #1A1A1E; border-radius: 12px; }").arg(name));
    auto* column = new QVBoxLayout(menu);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    for (const PopupMenuRow& row : rows) {
        // An empty label marks a divider; the row's other fields are then ignored.
        if (row.label.isEmpty()) {
            auto* divider = new QFrame(menu);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.1);"));
            column->addWidget(divider);
            continue;
        }
        auto* button = new MenuRowButton(row, menu);
        // The action is captured by value because the rows do not outlive this call. The layer is
        // closed first, so whatever the action opens does not compete with this menu.
        QObject::connect(button, &QAbstractButton::clicked, layer, [layer, action = row.action] {
            layer->dismiss();
            if (action) action();
        });
        column->addWidget(button);
    }
    menu->setFixedWidth(220);
    menu->adjustSize();
    if (navigator)
        navigator->showPopup(layer);
    else
        layer->show();
    // Lines up the right edges: for a 40 wide anchor the menu starts 180 to the left of the
    // anchor's left edge. The point is mapped to the host, the widget the layer was created on.
    layer->placeBox(anchor->mapTo(host, QPoint(anchor->width() - menu->width(), anchor->height())));
    layer->raise();
}

}  // namespace character
