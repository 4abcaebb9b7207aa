#pragma once

#include <QEvent>
#include <QWidget>

namespace game_overlays {

/// Makes a layer cover its parent now and after every resize of it, and pass the pointer through.
/// The layer forwards its eventFilter to fillParentFilter.
inline void fillParent(QWidget* layer) {
    layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer->setFocusPolicy(Qt::NoFocus);
    if (QWidget* parent = layer->parentWidget()) {
        layer->setGeometry(parent->rect());
        parent->installEventFilter(layer);
    }
}

inline void fillParentFilter(QWidget* layer, QObject* watched, QEvent* event) {
    if (watched == layer->parentWidget() && event->type() == QEvent::Resize)
        layer->setGeometry(layer->parentWidget()->rect());
}

}  // namespace game_overlays
