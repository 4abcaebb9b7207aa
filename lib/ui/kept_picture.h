#pragma once

#include <QMetaObject>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <utility>

#include "ui/widget_pixmap.h"

namespace ui {

/// The picture a widget keeps of itself, drawn again instead of the widget until what it shows changes:
/// `Key` holds what the picture depends on. A fresh picture is drawn when the event loop next turns,
/// never from inside a paint: drawing a widget into an image from its own paint event would end the
/// redirection that a grab or an effect set up for the paint still running. (A widget that paints itself
/// by hand keeps its looks with CachedPaint instead, drawn at once within its paint.)
template <typename Key>
class KeptPicture {
public:
    /// Whether the widget is painting into a fresh picture now (its paint then draws as a plain widget).
    bool rendering() const { return rendering_; }
    /// How many times the picture was drawn afresh.
    int renders() const { return renders_; }
    /// Something the key does not hold changed how the widget looks.
    void markStale() { stale_ = true; }
    void drop() { picture_ = QPixmap(); }

    /// Draws the picture onto `widget` when it is current for `key` and covers the widget as it is now.
    bool paintOnto(QWidget& widget, const Key& key) {
        if (stale_ || key != key_ || !coversWidget(picture_, widget)) return false;
        QPainter(&widget).drawPixmap(0, 0, picture_);
        return true;
    }

    /// Runs `renderIfKeepable` once the event loop next turns (once however often asked meanwhile).
    void request(QWidget& widget, std::function<void()> renderIfKeepable) {
        if (requested_) return;
        requested_ = true;
        QMetaObject::invokeMethod(
            &widget,
            [this, render = std::move(renderIfKeepable)] {
                requested_ = false;
                render();
            },
            Qt::QueuedConnection);
    }

    /// Draws a fresh picture of `widget` for `key`: what `beneath` paints, then the widget itself.
    void render(QWidget& widget, Key key, const std::function<void(QPainter&)>& beneath = {}) {
        picture_ = widgetSizedPixmap(widget);
        if (beneath) {
            QPainter painter(&picture_);
            beneath(painter);
        }
        rendering_ = true;
        widget.render(&picture_, QPoint(), QRegion(), QWidget::RenderFlags());
        rendering_ = false;
        key_ = std::move(key);
        stale_ = false;
        ++renders_;
    }

private:
    QPixmap picture_;
    Key key_{};
    bool stale_ = true;
    bool rendering_ = false;
    bool requested_ = false;
    int renders_ = 0;
};

/// Whether a graphics effect applies to `widget` or one of its parents in its window: the effect draws it
/// through pictures of its own, which a kept picture must not come from.
inline bool underGraphicsEffect(const QWidget& widget) {
    for (const QWidget* w = &widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->graphicsEffect()) return true;
    return false;
}

}  // namespace ui
