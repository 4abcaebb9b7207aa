#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLayout;
class QScrollArea;

/// Small widgets shared by the board, direct-message and group chat screens.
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

/// A frameless scroll area over the sheet's surface whose resizing body is a clear widget named
/// `bodyName` (its layout is the caller's).
QScrollArea* clearScrollArea(QWidget* parent, const QString& bodyName);

/// Takes every item out of `layout`, hiding its widgets and deleting them later (one of them may be
/// the sender of the signal being handled).
void clearLayout(QLayout* layout);

}  // namespace social_widgets
