#pragma once

#include <QMargins>
#include <algorithm>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace entry {

/// Where the form panel of an entry screen goes inside the safe area.
struct EntryPanelPlacement {
    bool wide = false;
    /// The panel's box inside the (possibly taller) scrolling area.
    QRect panel;
    /// The scrolling area's content height: at least the available height.
    int contentHeight = 0;
};

/// Wide when the width is at least 840 and greater than 1.05 times the height.
bool isWideEntryLayout(QSize available);

/// Places a panel whose height for a given width is `panelHeight(width)` in `available`: insets 42 x 28
/// wide and 18 narrow, width limited to `wideMaxWidth` (wide) or 440 (narrow), at the alignment
/// (x and y from -1 to 1) of the layout.
template <typename HeightForWidth>
EntryPanelPlacement placeEntryPanel(QSize available, QPointF compactAlignment, QPointF wideAlignment, int wideMaxWidth,
                                    HeightForWidth panelHeight) {
    EntryPanelPlacement out;
    out.wide = isWideEntryLayout(available);
    const int hInset = out.wide ? 42 : 18;
    const int vInset = out.wide ? 28 : 18;
    const int innerWidth = std::max(0, available.width() - 2 * hInset);
    const int innerMinHeight = std::max(0, available.height() - 2 * vInset);
    const int width = std::min(innerWidth, out.wide ? wideMaxWidth : 440);
    const int height = panelHeight(width);
    const int innerHeight = std::max(innerMinHeight, height);
    const QPointF align = out.wide ? wideAlignment : compactAlignment;
    const int x = hInset + int((innerWidth - width) * (align.x() + 1) / 2);
    const int y = vInset + int((innerHeight - height) * (align.y() + 1) / 2);
    out.panel = QRect(x, y, width, height);
    out.contentHeight = innerHeight + 2 * vInset;
    return out;
}

}  // namespace entry
