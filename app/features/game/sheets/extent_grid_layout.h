#pragma once

#include <QLayout>
#include <QList>

namespace sheets {

/// The number of columns of a grid whose columns are at most `maxExtent` wide: as many as fit in
/// `width` with `spacing` between them (at least one).
int extentGridColumns(int width, int maxExtent, int spacing);

/// Lays its items out in rows of equal tiles: as many columns as fit at most `maxExtent` wide, each
/// tile `tileHeight` high, `spacing` apart both ways. Its height follows its width.
class ExtentGridLayout : public QLayout {
public:
    ExtentGridLayout(int maxExtent, int tileHeight, int spacing, QWidget* parent = nullptr);
    ~ExtentGridLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int maxExtent_;
    int tileHeight_;
    int gap_;
    QList<QLayoutItem*> items_;
};

}  // namespace sheets
