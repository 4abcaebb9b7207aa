#pragma once

#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

namespace game {

/// One button of a game-page dialog: its object name, label, whether it is filled, and the value
/// the dialog is popped with.
struct GameDialogButton {
    QString objectName;
    QString label;
    bool filled = false;
    bool result = true;
};

/// The content of a modal dialog of the game page: a title, a message (plain text) and the buttons
/// right-aligned below; a button pops the dialog from the navigator holding it with its result.
QWidget* buildGameDialog(const QString& objectName, const QString& title, const QString& message,
                         const std::vector<GameDialogButton>& buttons);

}  // namespace game
