/*
 * Builds the cards that ask the player to answer another player's request, and keeps at most one
 * current card for each of three game notifiers. A notifier's value goes through a builder, which
 * fills a RequestCardSpec and makes a RequestCard, and replace() then puts that card in its slot
 * and tells the owner that the layout changed. Buttons only call the game; a card leaves when its
 * notifier reports a new value. The cards hold a reference to the game, which must outlive them.
 * Positions are set in relayout(), which the owner has to call with the layer's width.
 */
#include "features/game/hud/request_cards.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/design/hud_surface.h"
#include "features/game/hud/party_texts.h"
#include "features/game/hud/party_widgets.h"
#include "ui/elided_label.h"
#include "ui/fonts.h"
#include "world/iso_hunt_game.h"

namespace hud {

namespace {

constexpr int kButtonHeight = 38;
constexpr int kButtonPadding = 14;
constexpr int kIconSize = 13;

/// The shown name of a request's other player.
QString shownName(const QString& name, std::int64_t sid) {
    // An unnamed player with sid 42 is shown as "P42".
    return name.isEmpty() ? QStringLiteral("P%1").arg(sid) : name;
}

/// Sets `spec`'s message to `text` of `name`, and where the name lies in it.
void nameMessage(RequestCardSpec& spec, const std::function<QString(const QString&)>& text, const QString& name) {
    // A character no text holds marks the name's place.
    const QChar mark(0xE000);
    // The text is built twice, once with the name and once with the mark, because searching the
    // message for the name could hit the wording: a player called "o" would be found inside
    // "Follow".
    spec.message = text(name);
    // For a text of the form "Follow {name}?" the mark is found at 7. A text that leaves the name
    // out gives -1, which becomes 0.
    spec.nameAt = std::max<qsizetype>(0, text(QString(mark)).indexOf(mark));
    spec.nameLength = name.size();
}

/// The accepting button: a check mark and the label on a tint of the accent.
QAbstractButton* filledHudActionButton(const QString& label, QColor accent, const QFont& font,
                                       std::function<void()> onTap) {
    // The painter captures label, accent and font by value, since it runs long after this function
    // has returned.
    auto* button = new PaintedButton(
        label,
        [label, accent, font](QPainter& p, const QRectF& box) {
            QPainterPath shape;
            // The half-pixel inset puts the 1 px outline on whole pixels, which keeps it sharp.
            shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
            p.fillPath(shape, withAlpha(accent, 0.22));
            p.setPen(QPen(withAlpha(accent, 0.72), 1));
            p.drawPath(shape);
            const int textWidth = QFontMetrics(font).horizontalAdvance(label);
            // Centres icon, gap and label as one group: a 60 px label makes 13 + 4 + 60 = 77, so
            // in a box centred at 100 the icon starts at 61.5.
            const double start = box.center().x() - (kIconSize + 4 + textWidth) / 2.0;
            p.setPen(QColor(kLightText));
            p.setFont(ui::Fonts::icons(kIconSize));
            p.drawText(QRectF(start, box.top(), kIconSize, box.height()), Qt::AlignCenter, glyphText(Glyph::check));
            p.setFont(font);
            p.drawText(QRectF(start + kIconSize + 4, box.top(), textWidth + 2, box.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, label);
        },
        std::move(onTap));
    // The same widths as in the painter plus the padding: a 60 px label needs 60 + 13 + 4 + 28 =
    // 105. If the icon size or gap changes in one place, the other must follow. Very short labels
    // still get 44 px.
    button->setMinimumSize(std::max(44, QFontMetrics(font).horizontalAdvance(label) + kIconSize + 4 + 2 * kButtonPadding),
                           kButtonHeight);
    // Fixes the height as well, so a layout can stretch the button only sideways.
    button->setFixedHeight(kButtonHeight);
    return button;
}

/// The declining button: the label in grey inside a grey outline.
QAbstractButton* outlinedHudActionButton(const QString& label, const QFont& font, std::function<void()> onTap) {
    auto* button = new PaintedButton(
        label,
        [label, font](QPainter& p, const QRectF& box) {
            QPainterPath shape;
            shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
            p.setPen(QPen(withAlpha(QColor(kMutedGrey), 0.52), 1));
            p.drawPath(shape);
            p.setFont(font);
            p.setPen(QColor(kGrey));
            p.drawText(box, Qt::AlignCenter, label);
        },
        std::move(onTap));
    // No icon here, so a 10 px label needs 38 and is raised to 44.
    button->setMinimumSize(std::max(44, QFontMetrics(font).horizontalAdvance(label) + 2 * kButtonPadding),
                           kButtonHeight);
    button->setFixedHeight(kButtonHeight);
    return button;
}

}  // namespace

RequestCard::RequestCard(RequestCardSpec spec, l10n::Lang lang, QWidget* parent) : QWidget(parent) {
    const QString code = l10n::langCode(lang);
    // The content is laid out on its own widget first, then handed to the surface that draws the
    // panel around it; the card's own layout holds only that surface.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(partyIconLabel(spec.icon, 16, spec.accent), 0, Qt::AlignVCenter);
    message_ = new ui::ElidedLabel(spec.message, QColor(kLightText), ui::Fonts::text(code, 14, QFont::ExtraBold),
                                  Qt::AlignCenter);
    // The range refers to positions in spec.message, so the message must reach the label
    // unchanged.
    message_->setCutFirst(spec.nameAt, spec.nameLength);
    message_->setObjectName(QStringLiteral("request-card-message"));
    top->addWidget(message_, 1);
    column->addLayout(top);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // This stretch and the one after the buttons share the spare width, which keeps the pair in
    // the middle.
    buttons->addStretch(1);
    // The callbacks are moved out of the spec, so they must not be read from it after this; the
    // accent is copied and is used again for the surface.
    accept_ = filledHudActionButton(spec.acceptLabel, spec.accent, ui::Fonts::text(code, 12, QFont::ExtraBold),
                                    std::move(spec.onAccept));
    accept_->setObjectName(QStringLiteral("request-card-accept"));
    decline_ = outlinedHudActionButton(spec.declineLabel, ui::Fonts::text(code, 12, QFont::Bold),
                                       std::move(spec.onDecline));
    decline_->setObjectName(QStringLiteral("request-card-decline"));
    buttons->addWidget(accept_);
    buttons->addWidget(decline_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    auto* surface = new HudSurface(content, QMargins(14, 12, 14, 10), 14, HudSurfaceVariant::action, spec.accent,
                                   true, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface);
}

QString RequestCard::message() const { return message_->text(); }

QSize RequestCard::fitTo(int layerWidth) {
    const int natural = sizeHint().width();
    // Leaves 12 px on both sides of a narrow layer: 360 allows 336. The inner maximum keeps the
    // width from going negative in a layer below 24 px.
    const int width = std::min({kMaxWidth, natural, std::max(0, layerWidth - 24)});
    // The height is asked for the width just chosen, not the natural one, because a narrower card
    // may need another height.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    resize(width, height);
    // Returns the real size rather than the requested one, as resize() keeps to the widget's
    // minimum and maximum.
    return size();
}

// Returns a card without a parent; the caller owns it until replace() puts it on the layer. The
// same holds for the two other builders.
RequestCard* buildInviteBox(l10n::Lang lang, const zone::PartyInvite& invite, game::IsoHuntGame& game) {
    RequestCardSpec spec;
    spec.accent = QColor(kCyan);
    spec.icon = Glyph::group;
    nameMessage(spec, [lang](const QString& name) { return party_texts::partyInvite(lang, name); },
                shownName(invite.name, invite.inviterId));
    spec.acceptLabel = party_texts::kAccept.in(lang);
    // Nothing here removes the card: that happens once pendingInvite reports a change and
    // replace() runs.
    spec.onAccept = [&game] { game.acceptInvite(); };
    spec.declineLabel = party_texts::kDecline.in(lang);
    spec.onDecline = [&game] { game.declineInvite(); };
    auto* card = new RequestCard(std::move(spec), lang);
    card->setObjectName(QStringLiteral("party-invite-card"));
    return card;
}

RequestCard* buildLeadInviteBox(l10n::Lang lang, const zone::PartyLeadInviteReceived& invite,
                                game::IsoHuntGame& game) {
    RequestCardSpec spec;
    spec.accent = QColor(kGreen);
    spec.icon = Glyph::directionsWalk;
    // The lambda takes the language by value and is used only during this call, twice, to build
    // the text and to locate the name.
    nameMessage(spec, [lang](const QString& name) { return party_texts::leadInvite(lang, name); },
                shownName(invite.leaderName, invite.leaderSid));
    spec.acceptLabel = party_texts::kFollow.in(lang);
    spec.onAccept = [&game] { game.acceptLead(); };
    spec.declineLabel = party_texts::kDecline.in(lang);
    spec.onDecline = [&game] { game.declineLead(); };
    auto* card = new RequestCard(std::move(spec), lang);
    card->setObjectName(QStringLiteral("lead-invite-card"));
    return card;
}

RequestCard* buildTradeRequestBox(l10n::Lang lang, const zone::TradeRequest& request, game::IsoHuntGame& game) {
    RequestCardSpec spec;
    spec.accent = QColor(kPurple);
    spec.icon = Glyph::swapHoriz;
    // The name comes from the record's displayName(), so the "P" fallback of shownName() is not
    // applied here.
    nameMessage(spec, [lang](const QString& name) { return party_texts::tradeRequest(lang, name); },
                request.displayName());
    spec.acceptLabel = party_texts::kAccept.in(lang);
    spec.onAccept = [&game] { game.acceptTradeRequest(); };
    spec.declineLabel = party_texts::kDecline.in(lang);
    spec.onDecline = [&game] { game.declineTradeRequest(); };
    auto* card = new RequestCard(std::move(spec), lang);
    card->setObjectName(QStringLiteral("trade-request-card"));
    return card;
}

RequestCards::RequestCards(game::IsoHuntGame& game, l10n::Lang lang, QWidget* layer, std::function<void()> changed)
    : game_(game), lang_(lang), layer_(layer), changed_(std::move(changed)) {
    // Each listener handles both cases: a value builds a new card, an empty optional passes null
    // and just clears the slot.
    const auto invite = [this](const std::optional<zone::PartyInvite>& v) {
        replace(invite_, v ? buildInviteBox(lang_, *v, game_) : nullptr);
    };
    const auto lead = [this](const std::optional<zone::PartyLeadInviteReceived>& v) {
        replace(leadInvite_, v ? buildLeadInviteBox(lang_, *v, game_) : nullptr);
    };
    const auto trade = [this](const std::optional<zone::TradeRequest>& v) {
        replace(trade_, v ? buildTradeRequestBox(lang_, *v, game_) : nullptr);
    };
    subscriptions_.push_back(game_.pendingInvite.listen(invite));
    subscriptions_.push_back(game_.leadInvite.listen(lead));
    subscriptions_.push_back(game_.incomingTradeRequest.listen(trade));
    // Run by hand with the current values, so that a request already pending when the HUD is built
    // gets its card. Each call reaches `changed` even with no request, so that callback runs while
    // this constructor is still busy and must not rely on the finished object.
    invite(game_.pendingInvite.value());
    lead(game_.leadInvite.value());
    trade(game_.incomingTradeRequest.value());
}

RequestCards::~RequestCards() {
    // Unsubscribes first, so no notification can fill a slot while the cards are being deleted.
    subscriptions_.clear();
    // The layer is the cards' parent and may have deleted them already; the QPointer is then null,
    // and deleting null does nothing.
    for (QPointer<RequestCard>* slot : {&invite_, &leadInvite_, &trade_}) delete slot->data();
}

void RequestCards::replace(QPointer<RequestCard>& slot, RequestCard* card) {
    if (slot) {
        // The card may be the one whose button was pressed: it goes after the event.
        slot->hide();
        slot->deleteLater();
    }
    // Set before `changed_` runs, so a relayout from there places the new card and no longer sees
    // the old one.
    slot = card;
    if (card) {
        // setParent() hides a widget, so show() has to come after it. From here on the layer owns
        // the card.
        card->setParent(layer_);
        card->show();
    }
    // Also runs when a slot is cleared, as the owner's stacking changes then too.
    if (changed_) changed_();
}

void RequestCards::relayout(int layerWidth) {
    const auto place = [layerWidth](RequestCard* card, int top) {
        if (!card) return;
        const QSize size = card->fitTo(layerWidth);
        // Centred by the fitted width: a 340 px card in an 800 px layer stands at x = 230.
        card->move((layerWidth - size.width()) / 2, top);
    };
    place(invite_.data(), kPartyTop);
    place(leadInvite_.data(), kPartyTop);
    place(trade_.data(), kTradeTop);
}

}  // namespace hud
