#pragma once

#include <QWidget>
#include <functional>

namespace hud {

/// What the HUD opens that lives outside it (sheets and screens of other parts of the client). The
/// game page fills in what exists; an absent entry falls back to the game object's hook of the same
/// purpose when it has one, else the button does nothing.
struct HudHostActions {
    std::function<void()> openGuide;
    std::function<void()> openFullMap;
    std::function<void()> openBoard;
    std::function<void()> openControlMenu;
    std::function<void()> openGearSheet;
    std::function<void()> openAutoAttackSettings;
    /// Builds the top bar's chat button (the group chat's own button) at the given sizes; absent: a
    /// plain chat button that calls the game's group-chat hook.
    std::function<QWidget*(int size, int iconSize)> makeChatButton;
    /// The guest gate of the selected-player chat: for a guest it shows its notice and the account
    /// upgrade sheet and answers true; absent: nobody is a guest.
    std::function<bool()> blockIfGuest;
    /// Opens the direct-message conversation with an account as a sheet; absent: Chat only closes
    /// the selection.
    std::function<void(const QString& accountId, const QString& name)> openDirectMessage;
    /// Builds the new-player onboarding card in the overlay (its parent given), which places and shows
    /// or hides itself; absent: no card.
    std::function<QWidget*(QWidget* parent)> makeOnboarding;
};

}  // namespace hud
