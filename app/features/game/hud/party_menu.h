#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

#include "base/subscription.h"
#include "l10n/localized_text.h"
#include "protocol/party_records.h"

namespace game {
class IsoHuntGame;
}

namespace hud {

class RoamRangeSlider;

/// Where the party menu opens beside its button (`_partyMenuAlignLeft`, `_partyMenuWidth`,
/// `_partyMenuMaxHeight`, `_partyMenuShiftX`).
struct PartyMenuPlacement {
    bool alignLeft = true;
    double width = 0;
    double maxHeight = 0;
    double shiftX = 0;
    bool operator==(const PartyMenuPlacement&) const = default;
};

/// The placement for a button box on a screen: to the right of the button where 210 px fit, else to
/// the left, else across the screen 8 px from its left edge; as wide as the space allows within
/// 210..320 and as high as the space below the button allows within 210..520.
PartyMenuPlacement partyMenuPlacement(QSize screen, QRect button, int bottomInset = 0);

/// The party menu: a dropdown under the panel's menu button (7 px below it, left or right edges
/// meeting) listing every member with the leader's Promote and Kick, the lead button with the roam
/// range while leading, and Leave. It lies in the navigator's overlay, over every route; a press
/// anywhere outside it closes it and still reaches what lies below (its dismiss area,
/// "partyHudMenuDismissArea"). It rebuilds with the members and the lead state, and shows nothing
/// while the party has no members.
class PartyMenu : public QWidget {
public:
    /// `anchor` gives the menu button of the moment (none when it is not on screen); `isToggle`
    /// tells whether a screen point lies on a control that toggles the menu by itself (the dismiss
    /// area leaves those presses to it); `close` asks the owner to close the menu.
    PartyMenu(game::IsoHuntGame& game, l10n::Lang lang, PartyMenuPlacement placement,
              std::function<QWidget*()> anchor, std::function<bool(QPointF)> isToggle, std::function<void()> close,
              QWidget* parent = nullptr);
    ~PartyMenu() override;

    const PartyMenuPlacement& placement() const { return placement_; }
    /// Rebuilds the content from the game's members and lead state.
    void rebuild();
    /// Follows the button's position on screen; hidden while the button is not on screen.
    void reposition();
    /// Stops listening and hides; the owner deletes the menu later.
    void retire();

    /// The box ("partyHudMenuDropdown"); none while the party has no members.
    QWidget* dropdown() const { return dropdown_; }
    QWidget* closeButton() const { return closeButton_; }
    QWidget* memberList() const { return memberList_; }
    QWidget* leadButton() const { return leadButton_; }
    QWidget* leaveButton() const { return leaveButton_; }
    RoamRangeSlider* roamSlider() const;
    /// The member rows, in order.
    const std::vector<QWidget*>& memberRows() const { return rows_; }
    /// The object that watches presses outside the menu.
    QObject* dismissArea() const { return dismissArea_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildDropdown();
    QWidget* buildTitle(int count, const QString& names);
    QWidget* memberRow(const zone::PartyMemberStat& member, bool self, bool iAmLeader);
    QWidget* buildLeadButton();
    QWidget* buildLeaveButton();

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
    PartyMenuPlacement placement_;
    std::function<QWidget*()> anchor_;
    std::function<bool(QPointF)> isToggle_;
    std::function<void()> close_;
    QWidget* dropdown_ = nullptr;
    QWidget* closeButton_ = nullptr;
    QWidget* memberList_ = nullptr;
    QWidget* leadButton_ = nullptr;
    QWidget* leaveButton_ = nullptr;
    QPointer<RoamRangeSlider> slider_;
    std::int64_t sliderLeadId_ = 0;
    bool rebuildPending_ = false;
    std::vector<QWidget*> rows_;
    QObject* dismissArea_ = nullptr;
    std::vector<base::Subscription> subscriptions_;
};

}  // namespace hud
