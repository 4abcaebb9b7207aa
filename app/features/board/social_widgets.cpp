#include "features/board/social_widgets.h"

#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QScrollArea>

namespace social_widgets {

QLabel* plainLabel(const QString& text, QWidget* parent, int pixelSize, QColor color, bool bold, bool italic) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
    return label;
}

void TapRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
}

QScrollArea* clearScrollArea(QWidget* parent, const QString& bodyName) {
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* body = new QWidget();
    body->setObjectName(bodyName);
    body->setStyleSheet(QStringLiteral("#%1 { background: transparent; }").arg(bodyName));
    area->setWidget(body);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* gone = item->widget()) {
            gone->hide();
            gone->deleteLater();
        }
        delete item;
    }
}

}  // namespace social_widgets
