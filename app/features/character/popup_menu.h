#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace character {

/// One row of a pop-up menu: an icon in a tinted box and a label; a row without label is a divider.
struct PopupMenuRow {
    QString objectName;
    char16_t icon = 0;
    QString label;
    QColor accent;
    QColor labelColor = Qt::white;
    std::function<void()> action;
};

/// Opens a dark pop-up menu under `anchor` over the whole window; a tap outside closes it, choosing a
/// row closes it and then runs the row's action. The menu's object name is `name`.
void showPopupMenu(QWidget* anchor, const QString& name, std::vector<PopupMenuRow> rows);

}  // namespace character
