/*
 * Hosts the application's root widget, draws it on request and reports each finished frame.
 * Requests are merged into one queued draw.
 */
#include "engine/view.h"

#include <QImage>
#include <QMetaObject>
#include <QResizeEvent>

namespace engine {

View::View(std::function<void()> onFrameDrawn) : onFrameDrawn_(std::move(onFrameDrawn)) {
    setFocusPolicy(Qt::StrongFocus);
}

void View::setContent(QWidget* content) {
    if (content_ == content) return;
    // The view owns its content, so the old widget is deleted before the new one takes its place.
    delete content_.data();
    content_ = content;
    if (content != nullptr) {
        content->setParent(this);
        content->setGeometry(rect());
        content->show();
        setFocusProxy(content);
    }
    scheduleFrame();
}

void View::scheduleFrame() {
    if (framePosted_) return;
    framePosted_ = true;
    QMetaObject::invokeMethod(this, [this] { drawFrame(); }, Qt::QueuedConnection);
}

void View::resizeEvent(QResizeEvent* event) {
    if (content_) content_->setGeometry(QRect(QPoint(0, 0), event->size()));
    scheduleFrame();
}

void View::drawFrame() {
    // Cleared first, so that a request made while painting posts another frame.
    framePosted_ = false;
    if (!content_) return;  // drawn when the application gives its first widget
    if (window()->isVisible()) {
        // Paints immediately, unlike update(), so the frame is done before it is reported below.
        repaint();
    } else {
        // A hidden window gets no paint, so the widgets are rendered into an image, letting a host
        // wait for the first frame before showing it. At ratio 2, 640 by 480 needs 1280 by 960
        // pixels.
        const qreal ratio = devicePixelRatioF();
        QImage frame(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        render(&frame);
    }
    if (onFrameDrawn_) onFrameDrawn_();
}

}  // namespace engine
