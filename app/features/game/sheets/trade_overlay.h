#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "features/game/sheets/trade_rows.h"
#include "l10n/localized_text.h"

namespace game {
class IsoHuntGame;
}

namespace sheets {

/// The trade window: while the game holds an open trade it darkens the whole game area (swallowing
/// every tap) and shows the card with both offers, the potion and gear lists with steppers, the
/// status banner and the confirm and cancel buttons. It changes nothing itself: every change goes
/// through the game object and what it shows comes back from the server. It fills its parent.
class TradeOverlay : public QWidget {
public:
    TradeOverlay(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent = nullptr);

    /// 0 potions, 1 gear; back to 0 for every new trade.
    int tab() const { return tab_; }
    void selectTab(int tab);
    /// The card on screen, or none while no trade is open.
    QWidget* card() const { return card_; }

    /// Card width and offer panel height for a game area.
    static int cardWidthFor(int areaWidth);
    static int panelHeightFor(int areaHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Builds the card anew; a rebuild asked for while one runs (showing the overlay delivers its first
    /// resize) runs once that one has ended, so only one card is ever shown.
    void rebuild();
    void buildCard();
    void placeCard();
    QWidget* buildHeader(QWidget* parent, const QString& peerName);
    QWidget* buildBanner(QWidget* parent, TradeBanner banner);
    QWidget* buildOfferPanel(QWidget* parent, const QString& title, const zone::TradeOffer& offer, bool own);
    QWidget* buildTabBar(QWidget* parent);
    QWidget* buildList(QWidget* parent, const QList<TradeStepRow>& rows, bool potions);
    QWidget* buildStepperRow(QWidget* parent, const TradeStepRow& row, bool potions);
    QWidget* buildActions(QWidget* parent, bool ownReady);
    QCoro::Task<> promptQuantity(TradeStepRow row, bool potions);
    void sendQuantity(const QString& id, int quantity, bool potions);

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
    int tab_ = 0;
    /// The tab of the card on screen.
    int shownTab_ = 0;
    std::optional<std::int64_t> tradeId_;
    QPointer<QWidget> card_;
    bool rebuilding_ = false;
    bool rebuildAgain_ = false;
    base::Subscription tradeSubscription_;
    base::Subscription inventorySubscription_;
    base::Lifetime lifetime_;
};

}  // namespace sheets
