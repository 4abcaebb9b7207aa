#pragma once

#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ui/widget_pixmap.h"

namespace ui {

/// What a widget painted, kept as images and drawn again while what it shows (the key, and the
/// widget's size and pixel ratio) is one of the looks kept: for widgets whose paint is costly and that
/// are asked to repaint more often than they change. A widget that cycles through a few looks (a pulse
/// in steps) keeps `kKept` of them, the most recently drawn first.
template <class Key, int kKept = 1>
class CachedPaint {
    static_assert(kKept >= 1);

public:
    /// Draws the kept image of `key` into `widget`, painting it first with `draw` when none is kept
    /// for that key at the widget's size.
    template <class Draw>
    void paint(QWidget& widget, const Key& key, Draw&& draw) {
        QPainter(&widget).drawPixmap(0, 0, picture(widget, key, std::forward<Draw>(draw)));
    }

private:
    template <class Draw>
    const QPixmap& picture(QWidget& widget, const Key& key, Draw&& draw) {
        for (std::size_t i = 0; i < kept_.size(); ++i) {
            if (!(kept_[i].first == key)) continue;
            if (!coversWidget(kept_[i].second, widget)) break;
            if (i > 0) std::rotate(kept_.begin(), kept_.begin() + std::ptrdiff_t(i), kept_.begin() + std::ptrdiff_t(i) + 1);
            return kept_.front().second;
        }
        // Every look is kept at one size: a new size makes them all stale.
        if (!kept_.empty() && !coversWidget(kept_.front().second, widget)) kept_.clear();
        if (int(kept_.size()) >= kKept) kept_.pop_back();
        QPixmap image = widgetSizedPixmap(widget);
        QPainter p(&image);
        std::forward<Draw>(draw)(p);
        p.end();
        kept_.insert(kept_.begin(), {key, std::move(image)});
        return kept_.front().second;
    }

    std::vector<std::pair<Key, QPixmap>> kept_;
};

/// A pulse's value (0 to 1) in one of `steps` + 1 even steps: a pulsing look drawn from kept images
/// takes few enough distinct values to keep them all, with steps too small to see.
inline double pulseStep(double value, int steps) { return std::round(value * steps) / steps; }

}  // namespace ui
