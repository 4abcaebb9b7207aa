/*
 * Paints a two-line page by hand, the screen's name above the middle and its location below. Both
 * strings also go into the accessible name, because text drawn with a painter is not exposed to
 * assistive technology.
 */
#include "ui/placeholder_page.h"

#include <QPainter>

namespace app {

PlaceholderPage::PlaceholderPage(const QString& screen, const QString& location, QWidget* parent)
    : QWidget(parent), screen_(screen), location_(location) {
    setObjectName(QStringLiteral("placeholder:") + screen);
    setAccessibleName(screen + QStringLiteral(" ") + location);
}

void PlaceholderPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::WindowText));
    QFont title = font();
    title.setPixelSize(28);
    title.setWeight(QFont::DemiBold);
    p.setFont(title);
    // The two 4-pixel offsets part the lines: at height 600 the title ends at 296 and the location
    // starts at 304.
    const QRect upper(0, 0, width(), height() / 2 - 4);
    p.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, screen_);
    QFont sub = font();
    sub.setPixelSize(16);
    p.setFont(sub);
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(QRect(0, height() / 2 + 4, width(), height() / 2), Qt::AlignHCenter | Qt::AlignTop, location_);
}

}  // namespace app
