#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace ui {

/// A row of joined segments of which exactly one is selected, as in a choice of levels. A click on a
/// segment that is not selected calls onChosen with its index; the selection follows setSelected.
class SegmentedControl : public QWidget {
public:
    explicit SegmentedControl(QStringList labels, QWidget* parent = nullptr);

    int selected() const { return selected_; }
    void setSelected(int index);
    void setAccent(QColor accent);
    int count() const { return int(labels_.size()); }
    /// The area of a segment, for pointers and tests that drive them.
    QRect segmentRect(int index) const;

    std::function<void(int)> onChosen;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStringList labels_;
    int selected_ = 0;
    QColor accent_;
};

}  // namespace ui
