/*
 * Shows the running trade as a card over a dimmed backdrop and turns taps into requests to the
 * game. The game's trade and inventory values are the only source of what is shown: each change of
 * either, a resize or a tab switch throws the card away and builds a new one. Buttons do not edit
 * the card; they call the game, and the new look follows when its values change. Only the chosen
 * tab, the shown trade's id and the scroll places carry over from one card to the next. Typing a
 * quantity runs as a coroutine that waits for a dialog and may outlive the overlay.
 */
#include "features/game/sheets/trade_overlay.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/render/iso_hunt_game.h"
#include "features/game/sheets/scroll_place.h"
#include "features/game/sheets/sheet_kit.h"
#include "features/game/sheets/trade_texts.h"
#include "ui/button.h"
#include "ui/elided_label.h"
#include "ui/fonts.h"
#include "ui/navigator.h"

namespace sheets {

namespace {

// Green marks readiness: the frame and tick of a ready offer, the banner once the peer has
// confirmed, and the confirm button until it is pressed, when it turns to kDarkGreen.
const QColor kTradeGreen = QColor::fromRgba(0xFF33AA55);
const QColor kDarkGreen(30, 110, 55);
const QColor kTradeAmber = QColor::fromRgba(0xFFE0A030);
const QColor kCard(28, 31, 40);
const QColor kPanel(38, 42, 54);
const QColor kTradeText(236, 238, 244);
const QColor kDim(150, 154, 166);
constexpr double kBackdropOpacity = 0.7;
constexpr int kMaxCardWidth = 460;

constexpr char16_t kIconSwap = 0xe8d4;
constexpr char16_t kTradeIconCheck = 0xe5ca;
constexpr char16_t kIconHourglass = 0xe88b;
constexpr char16_t kIconSync = 0xe627;
constexpr char16_t kIconRemove = 0xe15b;
constexpr char16_t kIconAdd = 0xe145;

/// Text in one line, cut with an ellipsis to the width it is given; it asks for no width of its own.
ui::ElidedLabel* elidedLabel(const QString& text, QColor colour, const QFont& font, QWidget* parent) {
    auto* label = new ui::ElidedLabel(text, colour, font, Qt::AlignLeft | Qt::AlignVCenter, 1, parent);
    // The ignored width lets the layout squeeze the label below its text, so a long name is cut
    // instead of widening the card.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

// The length of 1 is passed because a single code point has no terminator after it.
QString glyph(char32_t code) { return QString::fromUcs4(&code, 1); }

QLabel* iconLabel(char32_t code, QColor colour, int size, QWidget* parent) {
    auto* icon = new QLabel(glyph(code), parent);
    icon->setFont(ui::Fonts::icons(size));
    // The colour is written with its alpha, since the plain "#RRGGBB" form would drop it.
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
    return icon;
}

/// A panel with a rounded frame of the given colour and width.
class FramedPanel : public QWidget {
public:
    FramedPanel(QColor border, double borderWidth, QWidget* parent)
        : QWidget(parent), border_(border), borderWidth_(borderWidth) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so half of it would fall outside the widget and be
        // clipped. Moving the path in by half the width keeps the whole line visible: a width of 2
        // gives an inset of 1.
        const double inset = borderWidth_ / 2;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 10, 10);
        p.fillPath(path, kPanel);
        p.strokePath(path, QPen(border_, borderWidth_));
    }

private:
    QColor border_;
    double borderWidth_;
};

/// The card's own background.
class CardSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 16, 16);
        p.fillPath(path, kCard);
    }
    // The card takes its taps so they do not reach the backdrop below.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

ui::Button* stepButton(char16_t icon, QWidget* parent) {
    auto* button = new ui::Button(QString(), ui::Button::Style::outlined, icon, parent);
    button->setFixedSize(36, 36);
    button->setColors(Qt::transparent, kTradeText);
    return button;
}

QWidget* transparentBody(QWidget* parent) {
    auto* body = new QWidget(parent);
    body->setAttribute(Qt::WA_TranslucentBackground);
    body->setAutoFillBackground(false);
    return body;
}

}  // namespace

// Takes 94 % of the area up to the limit: an area 400 wide gives 376, one 600 wide would give 564
// and is held at 460.
int TradeOverlay::cardWidthFor(int areaWidth) { return std::clamp(int(areaWidth * 0.94), 0, kMaxCardWidth); }

// Takes 18 % of the area's height within fixed bounds: 800 gives 144, 400 would give 72 and is
// raised to 92, and 1000 would give 180 and is cut to 156.
int TradeOverlay::panelHeightFor(int areaHeight) { return std::clamp(int(0.2 * areaHeight * 0.9), 92, 156); }

// Covers the parent and follows its size through an event filter, as the overlay sits in no layout
// here. The closing rebuild shows a trade that is already running, or hides the overlay when there
// is none, without waiting for the first change.
TradeOverlay::TradeOverlay(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent)
    : QWidget(parent), game_(game), lang_(lang) {
    setObjectName(QStringLiteral("tradeOverlay"));
    setFont(ui::Fonts::text(l10n::langCode(lang)));
    if (QWidget* area = parentWidget()) {
        setGeometry(area->rect());
        area->installEventFilter(this);
    }
    tradeSubscription_ = game_.trade.listen([this](const auto&) { rebuild(); });
    inventorySubscription_ = game_.inventory.listen([this](const auto&) { rebuild(); });
    rebuild();
}

bool TradeOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The new geometry leads to resizeEvent and so to a rebuild. The event is only observed; the
    // parent still handles it itself.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void TradeOverlay::selectTab(int tab) {
    // A tap on the open tab must not rebuild, which would needlessly replace every widget of the
    // card.
    if (tab == tab_) return;
    tab_ = tab;
    rebuild();
}

void TradeOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, int(kBackdropOpacity * 255 + 0.5)));
}

// The backdrop swallows every tap: the trade ends only by its buttons or the server.
void TradeOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TradeOverlay::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

// Moving the card would not be enough, because the offer panels get a fixed height from the
// overlay's height when they are built.
void TradeOverlay::resizeEvent(QResizeEvent*) { rebuild(); }

namespace {

// These names are set on the scroll areas in buildOfferPanel and searched for in buildCard; both
// must use the same constant or the scroll place is lost.
const QString kOwnLines = QStringLiteral("tradeOwnOfferLines");
const QString kPeerLines = QStringLiteral("tradePeerOfferLines");

QString listName(int tab) { return tab == 0 ? QStringLiteral("tradePotionList") : QStringLiteral("tradeGearList"); }

int placeOf(const QWidget* card, const QString& scrollName) {
    return card != nullptr ? scrollPlace(card->findChild<QScrollArea*>(scrollName)) : 0;
}

}  // namespace

// Keeps builds from nesting. Building can itself cause a rebuild, for instance when show()
// delivers a pending resize; a nested build would then set card_, the outer one would overwrite
// it, and the first card would stay on screen with no owner to remove it. Such a call only raises
// a flag, and the loop builds once more with the latest state, however many calls came in.
void TradeOverlay::rebuild() {
    if (rebuilding_) {
        rebuildAgain_ = true;
        return;
    }
    rebuilding_ = true;
    do {
        rebuildAgain_ = false;
        buildCard();
    } while (rebuildAgain_);
    rebuilding_ = false;
}

// Replaces the card with one for the current trade, or hides the overlay when there is none. Meant
// to be called through rebuild() only, which prevents nesting. The scroll places have to be read
// before the old card is dropped and are put back at the very end.
void TradeOverlay::buildCard() {
    const auto& trade = game_.trade.value();
    // Every offer echo rebuilds the card; the lists keep the reader's place within one trade and tab.
    const bool sameView = card_ && trade && tradeId_ == trade->tradeId && shownTab_ == tab_;
    const int listPlace = sameView ? placeOf(card_, listName(tab_)) : 0;
    const int ownPlace = sameView ? placeOf(card_, kOwnLines) : 0;
    const int peerPlace = sameView ? placeOf(card_, kPeerLines) : 0;
    if (card_) {
        card_->hide();
        // The rebuild may come from a click on one of this card's own buttons, as with a tab, so
        // deleting it at once would destroy the button while it is still sending its signal. It is
        // hidden now and deleted from the event loop.
        card_->deleteLater();
        card_ = nullptr;
    }
    if (!trade) {
        // Forgetting the id makes the next trade count as new, so it opens on the potions whatever
        // tab was last used.
        tradeId_.reset();
        hide();
        return;
    }
    // Has to run before tradeId_ is updated, or the comparison could never find a new trade, and
    // before the tab bar and the list are built from tab_.
    if (tradeId_ != trade->tradeId) tab_ = 0;  // a new trade starts on the potions
    tradeId_ = trade->tradeId;
    show();
    // Brings the overlay above siblings that were added to the parent after it.
    raise();

    auto* card = new CardSurface(this);
    card->setObjectName(QStringLiteral("tradeCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    column->addWidget(buildHeader(card, trade->peerDisplayName()));
    const TradeBanner banner = tradeBannerFor(trade->own.ready, trade->peer.ready);
    if (banner != TradeBanner::none) column->addWidget(buildBanner(card, banner));
    auto* panels = new QHBoxLayout();
    panels->setSpacing(8);
    panels->addWidget(buildOfferPanel(card, trade_texts::kYourOffer.in(lang_), trade->own, true), 1);
    panels->addWidget(buildOfferPanel(card, trade_texts::kTheirOffer.in(lang_), trade->peer, false), 1);
    column->addLayout(panels);
    column->addWidget(buildTabBar(card));
    const zone::InventoryState& inventory = game_.inventory.value();
    const bool potions = tab_ == 0;
    // The own offer goes in along with the inventory because each row shows how many of its item
    // are already offered.
    const QList<TradeStepRow> rows =
        potions ? tradePotionRows(inventory, trade->own, lang_) : tradeGearRows(inventory, trade->own, lang_);
    // The only stretching part of the column, so the list takes up whatever height the card has
    // left.
    column->addWidget(buildList(card, rows, potions), 1);
    auto* divider = new QFrame(card);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 40);"));
    column->addWidget(divider);
    column->addWidget(buildActions(card, trade->own.ready));
    // Set before placeCard(), which works on card_ and would return at once while it is null.
    card_ = card;
    shownTab_ = tab_;
    placeCard();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    card->show();
    // Done last, once the card has its size. An offer without lines has no scroll area, so
    // findChild yields null for it and restoreScrollPlace has to cope with that.
    restoreScrollPlace(card->findChild<QScrollArea*>(listName(tab_)), listPlace);
    restoreScrollPlace(card->findChild<QScrollArea*>(kOwnLines), ownPlace);
    restoreScrollPlace(card->findChild<QScrollArea*>(kPeerLines), peerPlace);
}

void TradeOverlay::placeCard() {
    if (!card_) return;
    const int w = cardWidthFor(width());
    const int maxH = int(height() * 0.9);
    // The card is as tall as its content, but at least 560 and at most 90 % of the overlay, the
    // upper limit winning. At a height of 1000 a hint of 700 stays 700 and a hint of 300 becomes
    // 560; at a height of 500 the card is 450 whatever the hint.
    const int h = std::min(maxH, std::max(card_->sizeHint().height(), std::min(maxH, 560)));
    card_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

QWidget* TradeOverlay::buildHeader(QWidget* parent, const QString& peerName) {
    auto* header = transparentBody(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(iconLabel(kIconSwap, kTradeGreen, 22, header));
    const QString code = l10n::langCode(lang_);
    row->addWidget(sheet_kit::label(trade_texts::kTitle.in(lang_), kTradeText, ui::Fonts::text(code, 17, QFont::Bold), header));
    row->addSpacing(12);
    auto* peer = elidedLabel(peerName, kDim, ui::Fonts::text(code, 14), header);
    peer->setObjectName(QStringLiteral("tradePeerName"));
    row->addWidget(peer, 1, Qt::AlignRight);
    return header;
}

// Starts from the look for waiting on the peer and replaces it for the other two states;
// finalizing keeps the amber colour and changes only icon and text. buildCard does not call this
// for TradeBanner::none, which would otherwise show as waiting.
QWidget* TradeOverlay::buildBanner(QWidget* parent, TradeBanner banner) {
    QColor colour = kTradeAmber;
    char16_t icon = kIconHourglass;
    QString text = trade_texts::kWaiting.in(lang_);
    if (banner == TradeBanner::peerConfirmed) {
        colour = kTradeGreen;
        icon = kTradeIconCheck;
        text = trade_texts::kPeerConfirmed.in(lang_);
    } else if (banner == TradeBanner::finalizing) {
        icon = kIconSync;
        text = trade_texts::kFinalizing.in(lang_);
    }
    auto* box = new FramedPanel(colour, 1, parent);
    box->setObjectName(QStringLiteral("tradeBanner"));
    // Repeats the text on the box itself, so that the banner can be read as one element by
    // assistive tools.
    box->setAccessibleName(text);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 6, 10, 6);
    row->addWidget(iconLabel(icon, colour, 18, box));
    auto* label = sheet_kit::label(text, colour, ui::Fonts::text(l10n::langCode(lang_), 13, QFont::DemiBold), box);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return box;
}

// Builds either side's panel from the same code. The peer's differs by its object names, by having
// no clear button and by showing no hint when empty, as the player cannot change that offer.
QWidget* TradeOverlay::buildOfferPanel(QWidget* parent, const QString& title, const zone::TradeOffer& offer, bool own) {
    auto* panel = new FramedPanel(offer.ready ? kTradeGreen : QColor(255, 255, 255, 40), offer.ready ? 2 : 1, parent);
    panel->setObjectName(own ? QStringLiteral("tradeOwnOffer") : QStringLiteral("tradePeerOffer"));
    // Both panels get the same height whatever they hold, so the card does not jump as items are
    // added; longer offers scroll inside.
    panel->setFixedHeight(panelHeightFor(height()));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    const QString code = l10n::langCode(lang_);
    auto* header = new QHBoxLayout();
    header->addWidget(elidedLabel(title, kTradeText, ui::Fonts::text(code, 13, QFont::Bold), panel), 1);
    if (offer.ready) {
        auto* check = iconLabel(kTradeIconCheck, kTradeGreen, 16, panel);
        check->setObjectName(own ? QStringLiteral("tradeOwnReady") : QStringLiteral("tradePeerReady"));
        header->addWidget(check);
    }
    if (own && !offer.isEmpty()) {
        auto* clear = new ui::Button(trade_texts::kClear.in(lang_), ui::Button::Style::text, 0, panel);
        clear->setObjectName(QStringLiteral("tradeClear"));
        clear->setColors(Qt::transparent, kTradeAmber);
        clear->setFixedHeight(24);
        connect(clear, &QAbstractButton::clicked, this, [this] {
            // The lines stay until the game's trade value changes and rebuilds the card.
            game_.clearTradeOffer();
        });
        header->addWidget(clear);
    }
    column->addLayout(header);
    const QList<TradeOfferLine> lines = tradeOfferLines(offer, lang_);
    if (lines.isEmpty()) {
        if (own) {
            auto* hint = sheet_kit::label(trade_texts::kOwnEmpty.in(lang_), kDim, ui::Fonts::text(code, 12), panel);
            hint->setObjectName(QStringLiteral("tradeOwnEmpty"));
            hint->setWordWrap(true);
            column->addWidget(hint);
        }
        // Keeps the header at the top of the fixed-height panel when no list follows to fill it.
        column->addStretch(1);
        return panel;
    }
    auto* scroll = sheet_kit::darkScrollArea(panel);
    scroll->setObjectName(own ? kOwnLines : kPeerLines);
    auto* body = transparentBody(scroll);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (const TradeOfferLine& line : lines) {
        auto* row = new QHBoxLayout();
        row->addWidget(hud::catalogIconLabel(line.icon, line.colour, 15, body));
        auto* label = elidedLabel(line.label, kTradeText, ui::Fonts::text(code, 12), body);
        label->setObjectName(QStringLiteral("tradeOfferLine"));
        row->addWidget(label, 1);
        // A single item shows without a count; the number appears from "×2" on.
        if (line.count > 1)
            row->addWidget(sheet_kit::label(QStringLiteral("×") + QString::number(line.count), kDim, ui::Fonts::text(code, 12), body));
        rows->addLayout(row);
    }
    rows->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    return panel;
}

QWidget* TradeOverlay::buildTabBar(QWidget* parent) {
    auto* bar = transparentBody(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The order fixes the meaning of tab_: 0 is potions and 1 is gear, as listName() and buildCard
    // also assume.
    const QString labels[] = {trade_texts::kPotions.in(lang_), trade_texts::kGear.in(lang_)};
    for (int i = 0; i < 2; ++i) {
        auto* tab = new ui::Button(labels[i], i == tab_ ? ui::Button::Style::filled : ui::Button::Style::text, 0, bar);
        tab->setObjectName(i == 0 ? QStringLiteral("tradeTabPotions") : QStringLiteral("tradeTabGear"));
        tab->setFixedHeight(32);
        tab->setColors(i == tab_ ? QColor(255, 255, 255, 36) : QColor(Qt::transparent), i == tab_ ? kTradeText : kDim);
        connect(tab, &QAbstractButton::clicked, this, [this, i] { selectTab(i); });
        row->addWidget(tab, 1);
    }
    return bar;
}

QWidget* TradeOverlay::buildList(QWidget* parent, const QList<TradeStepRow>& rows, bool potions) {
    auto* scroll = sheet_kit::darkScrollArea(parent);
    // The name comes from listName(), by which buildCard finds this area again to read and restore
    // its place.
    scroll->setObjectName(listName(potions ? 0 : 1));
    auto* body = transparentBody(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(4);
    if (rows.isEmpty()) {
        auto* none = sheet_kit::label(QStringLiteral("—"), kDim, ui::Fonts::text(l10n::langCode(lang_), 16), body);
        none->setObjectName(QStringLiteral("tradeListEmpty"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
    }
    // Rows sit directly above the stretch, so a short list gathers at the top instead of spreading
    // over the height.
    for (const TradeStepRow& row : rows) column->addWidget(buildStepperRow(body, row, potions));
    column->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

// Builds one item's line: icon, name, the row's maximum and the controls for the offered quantity.
// The handlers hold copies of the row's values from this build, so they stay valid when the row
// list is gone, and a new offer brings new handlers with the next card.
QWidget* TradeOverlay::buildStepperRow(QWidget* parent, const TradeStepRow& row, bool potions) {
    auto* line = transparentBody(parent);
    line->setObjectName(QStringLiteral("tradeRow_") + row.id);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const QString code = l10n::langCode(lang_);
    const QColor labelColour = row.disabled ? kDim : kTradeText;
    layout->addWidget(hud::catalogIconLabel(row.icon, row.disabled ? kDim : row.colour, 18, line));
    auto* label = elidedLabel(row.label, labelColour, ui::Fonts::text(code, 13), line);
    label->setObjectName(QStringLiteral("tradeRowLabel"));
    layout->addWidget(label, 1);
    layout->addWidget(sheet_kit::label(QStringLiteral("×") + QString::number(row.maximum), kDim, ui::Fonts::text(code, 11), line));
    auto* minus = stepButton(kIconRemove, line);
    minus->setObjectName(QStringLiteral("tradeMinus"));
    // Unlike the chip and the plus button, this ignores row.disabled, so that something already
    // offered can still be taken back.
    minus->setEnabled(row.offered >= 1);
    connect(minus, &QAbstractButton::clicked, this,
            [this, id = row.id, offered = row.offered, potions] { sendQuantity(id, offered - 1, potions); });
    layout->addWidget(minus);
    // The pencil hints that the number can be tapped to type it, and is left out where the chip is
    // disabled.
    auto* chip = new ui::Button(QString::number(row.offered) + (row.disabled ? QString() : QStringLiteral(" ✎")),
                                ui::Button::Style::outlined, 0, line);
    chip->setObjectName(QStringLiteral("tradeQuantity"));
    chip->setMinimumWidth(52);
    chip->setFixedHeight(32);
    chip->setColors(QColor(255, 255, 255, 18), kTradeText);
    chip->setEnabled(!row.disabled);
    // The whole row is copied, as the prompt needs its label, offered quantity and maximum after
    // this card may have been replaced. The returned task is not awaited; the prompt runs on by
    // itself.
    connect(chip, &QAbstractButton::clicked, this, [this, row, potions] { promptQuantity(row, potions); });
    layout->addWidget(chip);
    auto* plus = stepButton(kIconAdd, line);
    plus->setObjectName(QStringLiteral("tradePlus"));
    // Needs something left to add: once the row reports none available, only taking back or typing
    // a number remains.
    plus->setEnabled(!row.disabled && row.available > 0);
    connect(plus, &QAbstractButton::clicked, this,
            [this, id = row.id, offered = row.offered, potions] { sendQuantity(id, offered + 1, potions); });
    layout->addWidget(plus);
    return line;
}

// Builds the confirm and cancel buttons. Confirm is a switch: once the player is ready it reads as
// waiting, and another press sends setTradeReady(false) to withdraw.
QWidget* TradeOverlay::buildActions(QWidget* parent, bool ownReady) {
    auto* bar = transparentBody(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* confirm = new ui::Button(ownReady ? trade_texts::kWaiting.in(lang_) : trade_texts::kConfirm.in(lang_), ui::Button::Style::filled, 0, bar);
    confirm->setObjectName(QStringLiteral("tradeConfirm"));
    confirm->setColors(ownReady ? kDarkGreen : kTradeGreen, Qt::white);
    connect(confirm, &QAbstractButton::clicked, this, [this, ownReady] {
        // ownReady is the state the button was built with, so the press asks for the opposite of
        // what the player sees.
        game_.setTradeReady(!ownReady);
    });
    row->addWidget(confirm, 1);
    auto* cancel = new ui::Button(trade_texts::kCancel.in(lang_), ui::Button::Style::outlined, 0, bar);
    cancel->setObjectName(QStringLiteral("tradeCancel"));
    cancel->setColors(Qt::transparent, kTradeText);
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        game_.cancelTrade();
    });
    row->addWidget(cancel, 1);
    return bar;
}

// Takes the total to offer, not a change, and picks the game call by the kind of item, because
// potions and gear have separate ones.
void TradeOverlay::sendQuantity(const QString& id, int quantity, bool potions) {
    if (potions) game_.setTradeOfferPotion(id, quantity);
    else game_.setTradeOfferGear(id, quantity);
}

// Asks for a quantity in a dialog and sends it if it differs from the one offered. The row is
// taken by value so that it lives in the coroutine across the wait, while offers may change and
// cards be rebuilt. With no navigator around the overlay, nothing happens.
QCoro::Task<> TradeOverlay::promptQuantity(TradeStepRow row, bool potions) {
    // Taken before the wait, so that afterwards the coroutine can tell whether the overlay still
    // exists.
    const auto guard = lifetime_.guard();
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (navigator == nullptr) co_return;
    const QString code = l10n::langCode(lang_);
    auto* dialog = new QWidget();
    dialog->setObjectName(QStringLiteral("tradeQuantityPrompt"));
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(sheet_kit::label(row.label + QStringLiteral(" — ") + trade_texts::kEnterQuantity.in(lang_), QColor(32, 32, 40),
                                ui::Fonts::text(code, 16, QFont::Bold), dialog));
    auto* field = new QLineEdit(QString::number(row.offered), dialog);
    field->setObjectName(QStringLiteral("tradeQuantityField"));
    // Lets only digits in but also accepts an empty field, so the text can be cleared while
    // typing. Neither the maximum nor emptiness is checked here; parseTradeQuantity gets the text
    // together with the current and maximum quantity.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    // The old number is selected, so the first digit typed replaces it.
    field->selectAll();
    column->addWidget(field);
    column->addWidget(sheet_kit::label(trade_texts::kOwned.in(lang_) + QString::number(row.maximum), QColor(110, 110, 120),
                                ui::Fonts::text(code, 12), dialog));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    const auto addButton = [&](const QString& text, const char* name) {
        auto* button = new ui::Button(text, ui::Button::Style::text, 0, dialog);
        button->setObjectName(QLatin1String(name));
        buttons->addWidget(button);
        return button;
    };
    auto* max = addButton(QStringLiteral("MAX"), "tradeQuantityMax");
    auto* cancel = addButton(trade_texts::kCancel.in(lang_), "tradeQuantityCancel");
    auto* ok = addButton(trade_texts::kOk.in(lang_), "tradeQuantityOk");
    column->addLayout(buttons);
    const int current = row.offered;
    const int maximum = row.maximum;
    // Shared by the OK button and the return key. The captured field belongs to the dialog, and
    // the dialog is the context of both connections, so the handler is cut off when they go.
    const auto accept = [navigator, field, current, maximum] {
        navigator->pop(QVariant(parseTradeQuantity(field->text(), current, maximum)));
    };
    // Answers with the maximum straight away, without passing through the field or OK.
    connect(max, &QAbstractButton::clicked, dialog, [navigator, maximum] { navigator->pop(QVariant(maximum)); });
    // An invalid QVariant stands for "no answer", which keeps cancelling apart from a chosen
    // quantity of 0.
    connect(cancel, &QAbstractButton::clicked, dialog, [navigator] { navigator->pop(QVariant()); });
    connect(ok, &QAbstractButton::clicked, dialog, accept);
    connect(field, &QLineEdit::returnPressed, dialog, accept);
    ui::RouteResult result = navigator->showDialog(dialog, QStringLiteral("tradeQuantityPrompt"), true);
    // The focus is set once the dialog is up, so that typing can start without a tap on the field.
    field->setFocus();
    const QVariant answer = co_await result;
    // The guard comes first, because the overlay may have been destroyed during the wait and
    // sendQuantity below uses its members. Without a valid answer the offer stays as it is.
    if (!guard || !answer.isValid()) co_return;
    const int quantity = answer.toInt();
    // Compared with the quantity at the time the prompt opened: confirming an untouched 3 sends
    // nothing, while changing it to 0 sends 0.
    if (quantity != current) sendQuantity(row.id, quantity, potions);
}

}  // namespace sheets
