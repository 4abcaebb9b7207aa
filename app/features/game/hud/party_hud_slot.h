#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "base/subscription.h"
#include "l10n/localized_text.h"
#include "ui/navigator.h"
#include "ui/tween.h"

namespace game {
class IsoHuntGame;
}

namespace hud {

class PartyBadge;
class PartyMenu;
class PartyPanel;

/// The HUD's party slot at the upper left: nothing outside a party with no members, the badge while
/// the player has hidden the panel, else the panel in the chosen density. It owns the party menu
/// opened from the panel's menu button and closes it when the party runs out of members, when the
/// panel is hidden and when the slot goes.
class PartyHudSlot : public QWidget {
public:
    static constexpr int kLeft = 8;
    static constexpr int kTop = 132;
    static constexpr int kTopExpanded = 188;
    static constexpr int kResizeMs = 280;

    PartyHudSlot(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent);
    ~PartyHudSlot() override;

    PartyPanel* panel() const { return panel_; }
    PartyBadge* badge() const { return badge_; }
    /// The open party menu, or none.
    PartyMenu* partyMenu() const;
    bool partyMenuOpen() const;

    void togglePartyMenu();
    /// Opens the menu beside the panel's menu button; nothing when it is open already or the button
    /// is not on screen.
    void openPartyMenu();
    /// Closes the menu when it is open; `rebuild` shows the menu button's closed state at once.
    void removePartyMenuEntry(bool rebuild = true);
    /// Places the slot in its layer (below the top bar, lower while the player info is expanded).
    void place();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void syncPartyMenuAvailability();
    void setContent(QWidget* content, bool animate);
    QWidget* menuButton() const;

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
    QPointer<QWidget> content_;
    PartyPanel* panel_ = nullptr;
    PartyBadge* badge_ = nullptr;
    ui::OverlayEntry partyMenuEntry_;
    QPointer<PartyMenu> menu_;
    ui::Tween sizeTween_;
    std::vector<base::Subscription> subscriptions_;
};

}  // namespace hud
