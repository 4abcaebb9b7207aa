#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

namespace hud {

/// Opens one of the client's sheets on the screen that opened the control menu.
using ControlMenuOpener = std::function<void(QWidget* host)>;

/// What the control menu reaches outside the HUD: the account, the environment and the sheets and
/// screens of the other parts of the client. The game page fills in what exists; an absent entry
/// makes its row only close the menu (or, for the flags, hides its row).
struct ControlMenuHost {
    /// The signed-in player is a guest: the account-upgrade row shows. Asked at each build of the list.
    std::function<bool()> isGuest;
    /// The staging-server line, none in production. Asked at each build of the list.
    std::function<QWidget*()> stagingLine;
    /// Open on the root navigator at once, when it exists.
    std::function<void()> openAccountUpgrade;
    std::function<void()> openGameInfo;
    ControlMenuOpener openLeaderboard;
    ControlMenuOpener openBoard;
    ControlMenuOpener openMessages;
    ControlMenuOpener openBlockedUsers;
    ControlMenuOpener openSoundSettings;
    ControlMenuOpener openGraphicsSettings;
    /// The About view for the menu's own page stack; `back` returns to the list.
    std::function<QWidget*(std::function<void()> back)> aboutView;
    /// The log-out road from the row's own context: asks, tidies up, signs out and leaves the game
    /// screen; false when the player declined.
    std::function<QCoro::Task<bool>(QWidget* row)> logOut;
};

}  // namespace hud
