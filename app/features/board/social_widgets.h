#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLayout;

/// Small widgets shared by the board and direct-message screens.
namespace social_widgets {

/// Plain text in the default font at `pixelSize`, in `color`, on a clear background.
QLabel* plainLabel(const QString& text, QWidget* parent, int pixelSize, QColor color, bool bold = false,
                   bool italic = false);

/// A row that calls back when a left press is released inside it.
class TapRow : public QWidget {
public:
    TapRow(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
};

/// Takes every item out of `layout`, hiding its widgets and deleting them later (one of them may be
/// the sender of the signal being handled).
void clearLayout(QLayout* layout);

}  // namespace social_widgets
