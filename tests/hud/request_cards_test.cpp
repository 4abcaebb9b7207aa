// The request cards and the selected player's action bar on a game whose notifiers are set by hand:
// where the cards lie and what their buttons answer, the bar's party and trade items, its chat, its
// overflow menu and its 30 s close.
#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>

#include "ui/elided_label.h"
#include "features/game/hud/request_cards.h"
#include "features/game/hud/selected_player_bar.h"
#include "party_hud_fixture.h"

namespace {

using hud_test::PartyHudTest;

// Shorthands over the shown HUD. They look it up through `overlay` at the time of the call, so
// after a case replaces the HUD they reach the new one; a case has to call showHud before using
// them.
class RequestCardsTest : public PartyHudTest {
protected:
    hud::RequestCards& cards() const { return overlay->requestCards(); }
    hud::SelectedPlayerBar& bar() const { return *overlay->selectedPlayerBar(); }
    /// The position of a widget among its siblings, later ones painting above.
    static int stackIndex(QWidget* w) { return int(w->parentWidget()->children().indexOf(w)); }
    QString snack() const {
        QWidget* bar = navigator.currentSnackBar();
        return bar ? bar->accessibleName() : QString();
    }
    // Reduces the party item to one text. A button answers with its own caption, the status widget
    // is known by its object name, and what is neither reads "member". The item must exist, so a
    // player has to be selected and settled first.
    QString partyItemText() const {
        QWidget* item = bar().partyItem();
        if (auto* button = dynamic_cast<QAbstractButton*>(item)) return button->accessibleName();
        if (item->objectName() == QStringLiteral("remote-player-invite-status")) return QStringLiteral("sent");
        return QStringLiteral("member");
    }
};

TEST_F(RequestCardsTest, cardsLieWhereTheyShouldAndTheLeadInvitationCoversThePartyOne) {
    showHud();
    game->pendingInvite.setValue(zone::PartyInvite{21, QStringLiteral("Bora"), QStringLiteral("p9")});
    // The empty name makes the card fall back to "P" and the sender's id, so 22 reads "P22"; the 5
    // is returned in the answer, "lead accept 5 22".
    game->leadInvite.setValue(zone::PartyLeadInviteReceived{5, 22, QString()});
    game->incomingTradeRequest.setValue(zone::TradeRequest{23, QStringLiteral("Chae")});
    settle();
    hud::RequestCard* invite = cards().inviteCard();
    hud::RequestCard* lead = cards().leadInviteCard();
    hud::RequestCard* trade = cards().tradeRequestCard();
    ASSERT_TRUE(invite && lead && trade);
    EXPECT_EQ(invite->message(), QStringLiteral("Bora's party invite"));
    EXPECT_EQ(lead->message(), QStringLiteral("Follow P22?")) << "a nameless leader";
    EXPECT_EQ(trade->message(), QStringLiteral("Chae wants to trade"));
    EXPECT_EQ(invite->y(), 140);
    EXPECT_EQ(lead->y(), 140);
    EXPECT_EQ(trade->y() - invite->y(), 70) << "the trade card can be answered beside the others";
    // The two party cards share the place at 140, which is why the stacking order matters; the
    // trade card lies at 140 + 70 = 210.
    EXPECT_GT(stackIndex(lead), stackIndex(invite)) << "the lead invitation lies over the party invitation";
    EXPECT_LE(trade->width(), hud::RequestCard::kMaxWidth);

    click(lead->acceptButton());
    EXPECT_EQ(cards().leadInviteCard(), nullptr);
    EXPECT_EQ(cards().inviteCard(), invite) << "answering the lead invitation reveals the party invitation";
    click(invite->declineButton());
    click(trade->acceptButton());
    EXPECT_EQ(sent, (QStringList{"lead accept 5 22", "decline 21", "trade accept 23"}));
    EXPECT_EQ(cards().inviteCard(), nullptr);
    EXPECT_EQ(cards().tradeRequestCard(), nullptr);
}

TEST_F(RequestCardsTest, aLongNameIsCutInOneLineAndTheTextsFollowTheLanguage) {
    showHud({}, l10n::Lang::Ko);
    game->pendingInvite.setValue(zone::PartyInvite{21, QString(60, QLatin1Char('W')), QStringLiteral("p9")});
    game->incomingTradeRequest.setValue(zone::TradeRequest{23, QString()});
    settle();
    const QString shown = cards().inviteCard()->messageLabel()->shownText();
    EXPECT_FALSE(shown.contains(QLatin1Char('\n'))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("WW"))) << shown.toStdString();
    // U+2026 is the ellipsis. Checking it together with the Korean ending shows that the cut falls
    // inside the name and not in the words after it.
    EXPECT_TRUE(shown.endsWith(QString(QChar(0x2026)) + QStringLiteral(" 님의 파티 초대")))
        << "the name is cut, what is asked stays whole: " << shown.toStdString();
    EXPECT_EQ(cards().tradeRequestCard()->message(), QStringLiteral("P23 님이 교환을 요청했습니다"));
    EXPECT_EQ(cards().tradeRequestCard()->acceptButton()->accessibleName(), QStringLiteral("수락"));
}

// The longest name a character may have, in the widest letters of each language, shows on the party and
// trade cards in one piece: whole, or cut with an ellipsis, never a line cut through by the card's edge.
// Pictures of the cards are written to the build tree to look at.
TEST_F(RequestCardsTest, aCharacterNameOfSixteenLettersShowsWholeOrElidedOnTheCards) {
    // One row per language: the file name of the picture and a name of sixteen equal letters. The
    // letters given by code each fit in one QChar, so the count of 16 holds.
    const struct {
        l10n::Lang lang;
        const char* shot;
        QString name;
    } cases[] = {
        {l10n::Lang::En, "request_cards_en", QString(16, QLatin1Char('W'))},
        {l10n::Lang::Ko, "request_cards_ko", QString(16, QChar(0xD6CC))},
        {l10n::Lang::Ja, "request_cards_ja", QString(16, QChar(0x30E0))},
        {l10n::Lang::Zh, "request_cards_zh", QString(16, QChar(0x9F98))},
    };
    for (const auto& c : cases) {
        // The HUD of the round before goes first, as showHud builds one in the row's language. The
        // cards are looked up again below; no card pointer may be carried from one round to the
        // next.
        delete overlay;
        showHud({}, c.lang);
        game->pendingInvite.setValue(zone::PartyInvite{21, c.name, QStringLiteral("p9")});
        game->incomingTradeRequest.setValue(zone::TradeRequest{23, c.name});
        settle();
        for (hud::RequestCard* card : {cards().inviteCard(), cards().tradeRequestCard()}) {
            ASSERT_NE(card, nullptr);
            ui::ElidedLabel* label = card->messageLabel();
            const QStringList lines = label->shownText().split(QLatin1Char('\n'));
            const int lineHeight = QFontMetrics(label->font()).height();
            // The label must be tall enough for what it shows: with a line height of 20 px, two
            // lines would need 40 px.
            EXPECT_GE(label->height(), int(lines.size()) * lineHeight)
                << c.shot << ": " << label->shownText().toStdString() << " is cut by the card";
            EXPECT_EQ(lines.size(), 1) << c.shot << ": " << label->shownText().toStdString();
            // What is asked stays whole; the name shows whole or cut with an ellipsis.
            const QString tail = card->message().mid(card->message().indexOf(c.name) + c.name.size());
            // The tail is what follows the name: with "Bora" in "Bora's party invite" it is "'s
            // party invite".
            EXPECT_TRUE(lines.first().endsWith(tail)) << c.shot << ": " << lines.first().toStdString();
            EXPECT_TRUE(lines.first().contains(c.name) || lines.first().contains(QChar(0x2026))) << c.shot;
            // geometry() is relative to the label's parent, so it is moved by the parent's origin
            // within the card before the two are compared.
            EXPECT_TRUE(card->rect().contains(label->geometry().translated(label->parentWidget()->mapTo(card, QPoint()))))
                << c.shot;
        }
        QDir().mkpath(QStringLiteral(VIRNAK_HUD_SCREENSHOT_DIR));
        // The layer the cards lie on, from above the party card to below the trade card.
        QWidget* layer = cards().inviteCard()->parentWidget();
        // kPartyTop cancels out of the lower edge: the last row is (kPartyTop - 10) + (bottom -
        // kPartyTop + 20) - 1 = bottom + 9, so the picture ends 9 px below the trade card.
        const QRect area(0, hud::RequestCards::kPartyTop - 10, layer->width(),
                         cards().tradeRequestCard()->geometry().bottom() - hud::RequestCards::kPartyTop + 20);
        EXPECT_TRUE(layer->grab(area).save(QStringLiteral("%1/%2.png").arg(VIRNAK_HUD_SCREENSHOT_DIR, c.shot)));
    }
}

TEST_F(RequestCardsTest, thePartyItemTakesOneOfItsThreeForms) {
    showHud();
    game->selectRemotePc(21, QStringLiteral("Bora"));
    settle();
    ASSERT_NE(bar().panel(), nullptr);
    EXPECT_EQ(bar().panel()->objectName(), QStringLiteral("remote-player-context-panel"));
    EXPECT_EQ(partyItemText(), QStringLiteral("Party")) << "outside a party";
    game->partyState.setValue(game::PartyState{true, QStringLiteral("p1")});
    settle();
    EXPECT_EQ(partyItemText(), QStringLiteral("Invite to party"));

    click(bar().partyItem());
    EXPECT_EQ(sent, QStringList{"invite 21"});
    EXPECT_EQ(partyItemText(), QStringLiteral("sent"));
    // 9.9 s is just inside the limit, and the further 200 ms reach 10.1 s, just past it; the spare
    // 100 ms on either side keep the check off the exact tick.
    advance(9900);
    EXPECT_EQ(partyItemText(), QStringLiteral("sent"));
    advance(200);
    EXPECT_EQ(partyItemText(), QStringLiteral("Invite to party")) << "the sent invitation lasts 10 s";

    click(bar().partyItem());
    click(bar().cancelInviteButton());
    EXPECT_EQ(sent.last(), QStringLiteral("cancel 21"));
    EXPECT_EQ(partyItemText(), QStringLiteral("Invite to party"));

    // A member, whoever leads.
    for (std::int64_t leader : {kSelf, std::int64_t(21)}) {
        // The last field marks the leader, so each round has one: first this player, then Bora.
        // Being in the member list is what turns the item to "member", not who leads.
        QMap<std::int64_t, zone::PartyMemberStat> members;
        members.insert(kSelf, {kSelf, "a7", "Mira", 10, 10, 1, leader == kSelf});
        members.insert(21, {21, "a21", "Bora", 10, 10, 1, leader == 21});
        game->partyMembers.setValue(members);
        settle();
        EXPECT_EQ(partyItemText(), QStringLiteral("member"));
    }
}

TEST_F(RequestCardsTest, aTradeRequestReadsRequestedForAMinute) {
    showHud();
    game->selectRemotePc(21, QStringLiteral("Bora"));
    settle();
    // The request starts its 60 s here. The bar closes at 30 s and is opened again, and just after
    // 60 s the request has lapsed, so its state must outlive the closing of the bar.
    click(bar().tradeButton());
    EXPECT_EQ(bar().tradeButton()->accessibleName(), QStringLiteral("Trade requested"));
    advance(29000);
    game->selectRemotePc(21, QStringLiteral("Bora"));  // the same player again does not restart the close
    advance(1000);
    EXPECT_FALSE(game->selectedPc.value()) << "closed after 30 s alone";
    game->selectRemotePc(21, QStringLiteral("Bora"));
    settle();
    EXPECT_EQ(bar().tradeButton()->accessibleName(), QStringLiteral("Trade requested"));
    advance(30100);  // the game's notices count frames, a frame or so behind the clock
    game->selectRemotePc(21, QStringLiteral("Bora"));
    settle();
    EXPECT_EQ(bar().tradeButton()->accessibleName(), QStringLiteral("Trade")) << "60 s without an answer";
    // After the lapse the button asks anew, and pressed while the request stands it withdraws it.
    // The lapse itself sends nothing, hence two "trade 21" and one cancel.
    click(bar().tradeButton());
    click(bar().tradeButton());
    EXPECT_EQ(sent, (QStringList{"trade 21", "trade 21", "trade cancel 21"}));
}

TEST_F(RequestCardsTest, aSelectionClosesAfterThirtySecondsAloneAndAnotherPlayerGetsAFreshThirty) {
    showHud();
    game->selectRemotePc(21, QStringLiteral("Bora"));
    advance(29000);
    game->selectRemotePc(22, QStringLiteral("Chae"));
    // This makes 58 s in all, more than 30, yet the bar is still open since Chae's time began at
    // 29 s; one more second completes it.
    advance(29000);
    ASSERT_TRUE(game->selectedPc.value());
    EXPECT_EQ(game->selectedPc.value()->sid, 22);
    advance(1000);
    EXPECT_FALSE(game->selectedPc.value());
    EXPECT_EQ(bar().panel(), nullptr);
    EXPECT_FALSE(bar().isVisible());

    game->selectRemotePc(21, QStringLiteral("Bora"));
    settle();
    click(bar().closeButton());
    EXPECT_FALSE(game->selectedPc.value());
}

TEST_F(RequestCardsTest, chatOpensTheConversationOnlyForAKnownAccountOfAMember) {
    bool guest = true;
    QStringList opened;
    hud::HudHostActions actions;
    // guest is captured by reference, so setting it to false below changes the answer without
    // building the HUD again.
    actions.blockIfGuest = [&guest] { return guest; };
    actions.openDirectMessage = [&opened](const QString& id, const QString& name) { opened << id + " " + name; };
    showHud(actions);
    game->selectRemotePc(21, QStringLiteral("Bora"));
    settle();
    click(bar().chatButton());
    EXPECT_TRUE(game->selectedPc.value()) << "a guest keeps the selection";
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(sent.isEmpty()) << "and nobody is asked";

    guest = false;
    click(bar().chatButton());
    EXPECT_EQ(sent, QStringList{"whois 21"}) << "an unknown account is asked of the zone";
    // Nobody answers the whois here; after 2 s the wait ends in a message, and the selection stays
    // so that the player can try again.
    advance(2000);
    EXPECT_EQ(snack(), QStringLiteral("Couldn't load the other player's info. Try again shortly."));
    EXPECT_TRUE(game->selectedPc.value());
    EXPECT_TRUE(opened.isEmpty());

    // A zone chat line carries the account id, which the conversation needs in place of the zone's
    // 21. With it stored under the player's sid, the same click opens the chat.
    game->lastChatBySid.insert(21, zone::ZoneChatEvent{21, QStringLiteral("acct-21"), QStringLiteral("Bora"),
                                                       QStringLiteral("hi")});
    click(bar().chatButton());
    EXPECT_EQ(opened, QStringList{"acct-21 Bora"});
    EXPECT_FALSE(game->selectedPc.value()) << "the bar closes for the conversation";
}

TEST_F(RequestCardsTest, blockAndReportAreOfferedOnlyForAPlayerHeardInTheZoneChat) {
    QStringList hooks;
    showHud();
    game->onBlockUser = [&hooks](const QString& id, const QString& name) { hooks << "block " + id + " " + name; };
    game->onReportUser = [&hooks](const QString& id, const QString& name, const QString& text) {
        hooks << "report " + id + " " + name + " " + text;
    };
    // Presses More and lists the entries of the menu that opens, empty if none did. The menu is
    // left open, so the caller can press an entry next.
    const auto entries = [this] {
        QStringList names;
        click(bar().moreButton());
        if (!bar().openMenu()) return names;
        for (QAbstractButton* b : bar().openMenu()->entryButtons()) names << b->accessibleName();
        return names;
    };
    game->selectRemotePc(21, QStringLiteral("Bora"));
    settle();
    EXPECT_EQ(entries(), QStringList{"Close"});
    click(bar().openMenu()->entryButtons().front());
    EXPECT_FALSE(game->selectedPc.value());

    // The stored line gives the menu the account to block or report, and its text goes along with
    // the report: "rude words" comes back in the hook.
    game->lastChatBySid.insert(21, zone::ZoneChatEvent{21, QStringLiteral("acct-21"), QStringLiteral("Bora"),
                                                       QStringLiteral("rude words")});
    game->selectRemotePc(21, QStringLiteral("Bora"));
    settle();
    EXPECT_EQ(entries(), (QStringList{"Block", "Report", "Close"}));
    click(bar().openMenu()->entryButtons()[1]);
    EXPECT_TRUE(game->selectedPc.value()) << "reporting keeps the selection";
    // Called for its press on More, the list being dropped: the next line needs an open menu.
    entries();
    click(bar().openMenu()->entryButtons()[0]);
    EXPECT_FALSE(game->selectedPc.value()) << "blocking closes it";
    EXPECT_EQ(hooks, (QStringList{"report acct-21 Bora rude words", "block acct-21 Bora"}));
}

}  // namespace
