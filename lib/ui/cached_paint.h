#pragma once

#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <optional>
#include <utility>

#include "ui/widget_pixmap.h"

namespace ui {

/// What a widget painted last, kept as an image and drawn again while what it shows (the key, and the
/// widget's size and pixel ratio) is unchanged: for widgets whose paint is costly and that are asked to
/// repaint more often than they change.
template <class Key>
class CachedPaint {
public:
    /// Draws the kept image into `widget`, painting it first with `draw` when the key or the size moved.
    template <class Draw>
    void paint(QWidget& widget, const Key& key, Draw&& draw) {
        if (!key_ || !(*key_ == key) || !coversWidget(image_, widget)) {
            image_ = widgetSizedPixmap(widget);
            QPainter p(&image_);
            std::forward<Draw>(draw)(p);
            p.end();
            key_ = key;
        }
        QPainter(&widget).drawPixmap(0, 0, image_);
    }

private:
    std::optional<Key> key_;
    QPixmap image_;
};

}  // namespace ui
