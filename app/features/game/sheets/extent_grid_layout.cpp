/*
 * Arranges items in equal tiles whose column count depends on the width available.
 * extentGridColumns is the single source of that count, used for both the height and the
 * placement, so the two agree for the same width.
 */
#include "features/game/sheets/extent_grid_layout.h"

#include <QWidget>
#include <algorithm>

namespace sheets {

// Rounds up: width 400, maxExtent 180 and spacing 10 give 599 / 190 = 3 columns, since two would
// be 195 wide each.
int extentGridColumns(int width, int maxExtent, int spacing) {
    if (width <= 0 || maxExtent <= 0) return 1;
    // The fewest columns that keep each at most maxExtent wide.
    const int columns = (width + spacing + maxExtent + spacing - 1) / (maxExtent + spacing);
    return std::max(1, columns);
}

ExtentGridLayout::ExtentGridLayout(int maxExtent, int tileHeight, int spacing, QWidget* parent)
    : QLayout(parent), maxExtent_(maxExtent), tileHeight_(tileHeight), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; takeAt passes ownership to its caller, here to be deleted.
ExtentGridLayout::~ExtentGridLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void ExtentGridLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* ExtentGridLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

int ExtentGridLayout::heightForWidth(int width) const {
    if (items_.isEmpty()) return 0;
    const int columns = extentGridColumns(width, maxExtent_, gap_);
    const int rows = (int(items_.size()) + columns - 1) / columns;
    return rows * tileHeight_ + (rows - 1) * gap_;
}

// At a width of maxExtent there is exactly one column, so this is the height of a single stack.
QSize ExtentGridLayout::sizeHint() const { return {maxExtent_, heightForWidth(maxExtent_)}; }

QSize ExtentGridLayout::minimumSize() const { return {0, items_.isEmpty() ? 0 : tileHeight_}; }

void ExtentGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const int columns = extentGridColumns(rect.width(), maxExtent_, gap_);
    const double tileWidth = double(rect.width() - (columns - 1) * gap_) / columns;
    for (int i = 0; i < items_.size(); ++i) {
        const int column = i % columns;
        const int row = i / columns;
        // Both edges are truncated from the exact position, so rounding errors do not add up
        // across a row. With tiles of 126.67 and a gap of 10, the first is 126 wide and the second
        // 127.
        const int x = rect.x() + int(column * (tileWidth + gap_));
        const int right = rect.x() + int(column * (tileWidth + gap_) + tileWidth);
        items_[i]->setGeometry(QRect(x, rect.y() + row * (tileHeight_ + gap_), right - x, tileHeight_));
    }
}

}  // namespace sheets
