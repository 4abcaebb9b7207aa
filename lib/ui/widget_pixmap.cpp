#include "ui/widget_pixmap.h"

#include <QWidget>

namespace ui {

namespace {
QSize devicePixels(const QWidget& widget) { return (QSizeF(widget.size()) * widget.devicePixelRatioF()).toSize(); }
}  // namespace

QPixmap widgetSizedPixmap(const QWidget& widget) {
    QPixmap pixmap(devicePixels(widget));
    pixmap.setDevicePixelRatio(widget.devicePixelRatioF());
    pixmap.fill(Qt::transparent);
    return pixmap;
}

bool coversWidget(const QPixmap& pixmap, const QWidget& widget) {
    return !pixmap.isNull() && pixmap.size() == devicePixels(widget) &&
           pixmap.devicePixelRatio() == widget.devicePixelRatioF();
}

}  // namespace ui
