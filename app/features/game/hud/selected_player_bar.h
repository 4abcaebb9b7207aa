#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "base/clock.h"
#include "base/subscription.h"
#include "l10n/localized_text.h"
#include "ui/navigator.h"
#include "ui/popup_layer.h"

class QAbstractButton;

namespace game {
class IsoHuntGame;
struct SelectedRemotePc;
}  // namespace game

namespace hud {

/// What the bar needs from outside the HUD.
struct SelectedPlayerHost {
    /// The guest gate: for a guest it shows its notice and the account upgrade sheet and answers true.
    std::function<bool()> blockIfGuest;
    /// Opens the direct-message conversation with an account as a sheet.
    std::function<void(const QString& accountId, const QString& name)> openDirectMessage;
};

/// The overflow menu of the selected player: Block and Report (only for a player whose account is
/// known from a zone chat line) and Close, in a dark popup over the screen. A press outside closes it.
class SelectedPlayerMenu : public ui::PopupLayer {
public:
    struct Entry {
        QString value;  // "block", "report" or "close"
        char16_t icon = 0;
        QColor color;
        QString label;
    };
    SelectedPlayerMenu(std::vector<Entry> entries, QRect anchor, l10n::Lang lang,
                       std::function<void(const QString&)> onSelected, QWidget* parent);
    /// The entry buttons, in order.
    const std::vector<QAbstractButton*>& entryButtons() const { return buttons_; }

private:
    void choose(const QString& value);

    std::function<void(const QString&)> onSelected_;
    std::vector<QAbstractButton*> buttons_;
};

/// The bar of actions for the selected player at the bottom centre of the HUD: the name, Close, the
/// party item (invite, invitation status with Cancel, or "✓ Member"), Trade, Chat and the overflow
/// menu. It rebuilds with the selection, the party, the sent invitation and the sent trade request,
/// and a selection left alone for 30 s is closed.
class SelectedPlayerBar : public QWidget {
public:
    static constexpr int kMaxWidth = 600;
    static constexpr int kBottom = 150;
    static constexpr int kAutoCloseMs = 30000;

    SelectedPlayerBar(game::IsoHuntGame& game, l10n::Lang lang, SelectedPlayerHost host, QWidget* parent);
    ~SelectedPlayerBar() override;

    /// The bar ("remote-player-context-panel"), none while nobody is selected.
    QWidget* panel() const { return panel_; }
    QAbstractButton* closeButton() const { return close_; }
    /// The party item: an action button, the invitation status or the member pill.
    QWidget* partyItem() const { return partyItem_; }
    /// Cancel of the invitation status, or none.
    QAbstractButton* cancelInviteButton() const { return cancelInvite_; }
    QAbstractButton* tradeButton() const { return trade_; }
    QAbstractButton* chatButton() const { return chat_; }
    QAbstractButton* moreButton() const { return more_; }
    /// The open overflow menu, or none.
    SelectedPlayerMenu* openMenu() const { return menu_.data(); }
    /// Places the bar in a layer of the given size.
    void place(QSize layer);
    /// Opens the direct-message conversation with the selected player (after the guest gate and
    /// the account id lookup).
    QCoro::Task<> openSelectedPcChat(game::SelectedRemotePc selected);

private:
    void rebuild();
    QWidget* buildContextActionBar(const game::SelectedRemotePc& selected);
    QWidget* buildPartyItem(const game::SelectedRemotePc& selected);
    QWidget* buildContextInviteStatus();
    void openContextMenu(const game::SelectedRemotePc& selected);
    void syncRemotePcMenuAutoClose();
    void showSnackBar(const QString& text);

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
    SelectedPlayerHost host_;
    QWidget* panel_ = nullptr;
    QAbstractButton* close_ = nullptr;
    QWidget* partyItem_ = nullptr;
    QAbstractButton* cancelInvite_ = nullptr;
    QAbstractButton* trade_ = nullptr;
    QAbstractButton* chat_ = nullptr;
    QAbstractButton* more_ = nullptr;
    QPointer<SelectedPlayerMenu> menu_;
    ui::OverlayEntry menuEntry_;
    base::ScopedTimer remotePcAutoCloseTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<base::Subscription> subscriptions_;
};

}  // namespace hud
