#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "base/subscription.h"
#include "l10n/localized_text.h"
#include "protocol/party_records.h"
#include "protocol/trade_records.h"

class QAbstractButton;

namespace game {
class IsoHuntGame;
}

namespace ui {
class ElidedLabel;
}

namespace hud {

/// What one request card shows and does.
struct RequestCardSpec {
    QColor accent;
    char16_t icon = 0;
    QString message;
    /// Where the other player's name lies in `message`: cut there first when the message is too wide.
    qsizetype nameAt = 0;
    qsizetype nameLength = 0;
    QString acceptLabel;
    std::function<void()> onAccept;
    QString declineLabel;
    std::function<void()> onDecline;
};

/// A request addressed to the player: the icon and the message over a filled accepting and an outlined
/// declining button, on an emphasized action panel at most 340 px wide. The message takes one line: one
/// too wide is cut inside the other player's name first, so that what is asked stays whole.
class RequestCard : public QWidget {
public:
    static constexpr int kMaxWidth = 340;

    RequestCard(RequestCardSpec spec, l10n::Lang lang, QWidget* parent = nullptr);

    QString message() const;
    ui::ElidedLabel* messageLabel() const { return message_; }
    QAbstractButton* acceptButton() const { return accept_; }
    QAbstractButton* declineButton() const { return decline_; }
    /// Fits the card to the layer width (clear of the sides) and returns its size.
    QSize fitTo(int layerWidth);

private:
    ui::ElidedLabel* message_;
    QAbstractButton* accept_;
    QAbstractButton* decline_;
};

/// The party invitation card: "{name}'s party invite", Accept and Decline.
RequestCard* buildInviteBox(l10n::Lang lang, const zone::PartyInvite& invite, game::IsoHuntGame& game);
/// The lead invitation card: "Follow {name}?", Follow and Decline.
RequestCard* buildLeadInviteBox(l10n::Lang lang, const zone::PartyLeadInviteReceived& invite, game::IsoHuntGame& game);
/// The incoming trade request card: "{name} wants to trade", Accept and Decline.
RequestCard* buildTradeRequestBox(l10n::Lang lang, const zone::TradeRequest& request, game::IsoHuntGame& game);

/// The three request cards of the HUD, each built from its notifier of the game and gone as soon as
/// the notifier is cleared: the party invitation and the lead invitation 140 px below the top (the
/// lead one over the other), the trade request 210 px below the top. The cards are children of the
/// overlay; `changed` asks it to lay them out and restack.
class RequestCards {
public:
    static constexpr int kPartyTop = 140;
    static constexpr int kTradeTop = 210;

    RequestCards(game::IsoHuntGame& game, l10n::Lang lang, QWidget* layer, std::function<void()> changed);
    ~RequestCards();

    RequestCard* inviteCard() const { return invite_.data(); }
    RequestCard* leadInviteCard() const { return leadInvite_.data(); }
    RequestCard* tradeRequestCard() const { return trade_.data(); }
    /// Places the cards in a layer of the given width.
    void relayout(int layerWidth);

private:
    void replace(QPointer<RequestCard>& slot, RequestCard* card);

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
    QWidget* layer_;
    std::function<void()> changed_;
    QPointer<RequestCard> invite_;
    QPointer<RequestCard> leadInvite_;
    QPointer<RequestCard> trade_;
    std::vector<base::Subscription> subscriptions_;
};

}  // namespace hud
