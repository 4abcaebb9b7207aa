// The party panel, its badge and the party menu on a game whose party notifiers are set by hand:
// what shows when, the leader's actions, the menu's placement and close paths, the lead button and
// the roam range that is sent once per drag.
#include <QAbstractButton>
#include <QLabel>

#include "features/game/hud/party_menu.h"
#include "features/game/hud/party_panel.h"
#include "features/game/hud/party_widgets.h"
#include "features/game/hud/roam_range_slider.h"
#include "party_hud_fixture.h"

namespace {

using hud_test::PartyHudTest;

// The label is used without a null check, so the panel has to be showing its header.
QString countText(hud::PartyPanel* panel) {
    return panel->findChild<QLabel*>(QStringLiteral("party-panel-count"))->text();
}

// Either being in a party or having members is enough for the slot to show. All cases run on one
// HUD, so every case sets all five notifiers and nothing carries over from the case before.
TEST_F(PartyHudTest, theSlotShowsNothingThePanelOrTheBadge) {
    const struct {
        const char* what;
        bool inParty;
        int members;
        hud::PartyHudDensity density;
        bool hidden;
        bool expanded;
        bool shown, badge;
        QString count;
        int rows;
        QString more;
    } cases[] = {
        {"no party, no members", false, 0, hud::PartyHudDensity::detailed, false, false, false, false, {}, 0, {}},
        {"a party without a member list yet", true, 0, hud::PartyHudDensity::detailed, false, false, true, false,
         "0/32", 0, {}},
        {"members before the party state", false, 3, hud::PartyHudDensity::detailed, false, true, true, false, "3/32",
         3, {}},
        {"seven members show six rows", true, 7, hud::PartyHudDensity::detailed, false, false, true, false, "7/32", 6,
         "+1"},
        {"nine members show six rows", true, 9, hud::PartyHudDensity::detailed, false, false, true, false, "9/32", 6,
         "+3"},
        {"compact shows the header only", true, 9, hud::PartyHudDensity::compact, false, false, true, false, "9/32",
         0, {}},
        {"hidden shows the badge with every member", true, 9, hud::PartyHudDensity::detailed, true, true, true, true,
         "9", 0, {}},
    };
    showHud();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game->partyState.setValue(game::PartyState{c.inParty, c.inParty ? QStringLiteral("p1") : QString()});
        setMembers(c.members);
        game->partyHudDensity.setValue(c.density);
        game->partyHudHidden.setValue(c.hidden);
        game->pcInfoExpanded.setValue(c.expanded);
        settle();
        EXPECT_EQ(slot().isVisible(), c.shown);
        if (!c.shown) continue;
        // The slot sits 56 px lower while the player info is expanded, 188 instead of 132.
        EXPECT_EQ(slot().pos(), QPoint(8, c.expanded ? 188 : 132));
        if (c.badge) {
            ASSERT_NE(slot().badge(), nullptr);
            EXPECT_EQ(slot().badge()->objectName(), QStringLiteral("partyHudBadge"));
            // The badge counts all nine members; the limit of six applies to the panel's rows.
            EXPECT_EQ(slot().badge()->count(), c.members);
            continue;
        }
        hud::PartyPanel* panel = slot().panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(countText(panel), c.count);
        EXPECT_EQ(panel->rows().size(), c.rows);
        // A missing line reads as an empty text, so one comparison covers both outcomes. With
        // seven members and six rows the line says 7 - 6 = +1, with nine it says +3.
        EXPECT_EQ(panel->moreLine() ? static_cast<QLabel*>(panel->moreLine())->text() : QString(), c.more);
        EXPECT_LE(panel->width(), hud::PartyPanel::kMaxWidth);
    }
}

// The buttons write to the game's notifiers and the slot follows them, so both sides are checked.
// Panel and badge are looked up again for each step, because a click can change what the slot
// holds.
TEST_F(PartyHudTest, theBadgeAndTheHideAndDensityButtonsSwitchThePanel) {
    showHud();
    game->partyState.setValue(game::PartyState{true, QStringLiteral("p1")});
    setMembers(3);
    click(slot().panel()->densityButton());
    EXPECT_EQ(game->partyHudDensity.value(), hud::PartyHudDensity::compact);
    EXPECT_TRUE(slot().panel()->rows().isEmpty());
    click(slot().panel()->densityButton());
    EXPECT_EQ(slot().panel()->rows().size(), 3);
    click(slot().panel()->hideButton());
    ASSERT_NE(slot().badge(), nullptr);
    click(slot().badge());
    EXPECT_FALSE(game->partyHudHidden.value());
    EXPECT_NE(slot().panel(), nullptr);
}

// Gold depends on the row being the own player's, the crown on who leads; here both fall on row 0.
// Each row has a crown label, which stays empty for members who do not lead.
TEST_F(PartyHudTest, theOwnRowIsGoldAndTheLeaderCarriesTheCrown) {
    showHud();
    game->partyState.setValue(game::PartyState{true, QStringLiteral("p1")});
    setMembers(3, kSelf);
    const auto& rows = slot().panel()->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0]->property("ownRow").toBool()) << "the own row, which leads, is gold";
    EXPECT_EQ(rows[0]->findChild<QLabel*>(QStringLiteral("party-row-crown"))->text(), QString::fromUtf8("👑"));
    EXPECT_FALSE(rows[1]->property("ownRow").toBool());
    EXPECT_TRUE(rows[1]->findChild<QLabel*>(QStringLiteral("party-row-crown"))->text().isEmpty());

    click(slot().panel()->menuButton());
    ASSERT_NE(slot().partyMenu(), nullptr);
    const auto& menuRows = slot().partyMenu()->memberRows();
    ASSERT_EQ(menuRows.size(), 3u);
    EXPECT_TRUE(menuRows[0]->property("ownRow").toBool());
    EXPECT_FALSE(menuRows[2]->property("ownRow").toBool());
}

TEST_F(PartyHudTest, promoteAndKickAreTheLeadersOnOtherMembersRows) {
    showHud();
    game->partyState.setValue(game::PartyState{true, QStringLiteral("p1")});
    // When the own player leads, 11 and 12 get the buttons but the own row does not. When 11
    // leads, no row gets them, not even 12's.
    const struct {
        std::int64_t leader;
        std::vector<std::int64_t> withActions;
    } cases[] = {{kSelf, {11, 12}}, {11, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leader);
        setMembers(3, c.leader);
        settle();
        // The menu stays open when the member list changes, so in the second case another click
        // would toggle it shut.
        if (!slot().partyMenuOpen()) click(slot().panel()->menuButton());
        hud::PartyMenu* menu = slot().partyMenu();
        ASSERT_NE(menu, nullptr);
        std::vector<std::int64_t> shown;
        for (std::int64_t sid : {kSelf, std::int64_t(11), std::int64_t(12)})
            if (menu->findChild<QAbstractButton*>(QStringLiteral("party-promote-%1").arg(sid))) shown.push_back(sid);
        EXPECT_EQ(shown, c.withActions);
    }
    // Presses reach the game, ask nothing and leave the menu open.
    setMembers(3, kSelf);
    // The second case left 11 as leader. The list set just above makes the own player lead again,
    // without which the buttons pressed next would not exist.
    sent.clear();
    click(slot().partyMenu()->findChild<QAbstractButton*>(QStringLiteral("party-promote-12")));
    // The promote press was only recorded, so the own player still leads and the kick button is
    // still there.
    click(slot().partyMenu()->findChild<QAbstractButton*>(QStringLiteral("party-kick-11")));
    EXPECT_EQ(sent, (QStringList{"promote 12", "kick 11"}));
    EXPECT_TRUE(slot().partyMenuOpen());
}

TEST_F(PartyHudTest, theMenuClosesByItsButtonsTheDismissAreaHidingLeavingAndAnEmptyParty) {
    showHud();
    game->partyState.setValue(game::PartyState{true, QStringLiteral("p1")});
    // Brings the party back to three members before each step, since one step empties the list,
    // and clicks only if the menu is closed because the button toggles. Its assertion leaves the
    // lambda, not the test.
    const auto open = [this] {
        setMembers(3);
        settle();
        if (!slot().partyMenuOpen()) click(slot().panel()->menuButton());
        ASSERT_TRUE(slot().partyMenuOpen());
        EXPECT_TRUE(slot().panel()->menuButton()->active()) << "the button shows the open menu";
    };

    open();
    click(slot().panel()->menuButton());
    EXPECT_FALSE(slot().partyMenuOpen()) << "the menu button toggles";
    EXPECT_FALSE(slot().panel()->menuButton()->active());

    open();
    click(slot().partyMenu()->closeButton());
    EXPECT_FALSE(slot().partyMenuOpen()) << "the close button";

    open();
    click(slot().panel()->headerToggle());
    EXPECT_FALSE(slot().partyMenuOpen()) << "the header toggles too";

    // A press outside closes the menu and still reaches the world below.
    open();
    int hostPresses = 0;
    struct Counter : QObject {
        int* count;
        // Returning false lets the event go on to the host, so counting does not alter what is
        // tested.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress) ++*count;
            return false;
        }
    } counter;
    counter.count = &hostPresses;
    host->installEventFilter(&counter);
    // The click goes to the window rather than to a chosen widget, so Qt itself picks what lies
    // under the point. Clicking a widget directly would bypass the dismiss area.
    QTest::mouseClick(navigator.windowHandle(), Qt::LeftButton, {}, QPoint(600, 400));
    settle();
    host->removeEventFilter(&counter);
    EXPECT_FALSE(slot().partyMenuOpen()) << "the dismiss area";
    EXPECT_GE(hostPresses, 1) << "the press went on to the world";

    open();
    click(slot().panel()->hideButton());
    EXPECT_FALSE(slot().partyMenuOpen()) << "hiding the panel";
    // The hide button left the notifier set, and open() needs the panel's menu button again.
    game->partyHudHidden.setValue(false);

    open();
    // The party state still says in a party, so it is losing the members that closes the menu. A
    // menu opened while the list is still empty stays open, as the next test shows.
    game->partyMembers.setValue({});
    settle();
    EXPECT_FALSE(slot().partyMenuOpen()) << "the members are gone";

    open();
    // Leaving comes last because it ends the party that the other steps depend on.
    sent.clear();
    click(slot().partyMenu()->leaveButton());
    EXPECT_FALSE(slot().partyMenuOpen()) << "Leave";
    EXPECT_EQ(sent, QStringList{"leave"}) << "no confirmation";
    // The leave callback only records the call, so the HUD clears the party without waiting for a
    // server's answer.
    EXPECT_FALSE(slot().isVisible()) << "nothing shows outside a party";
}

TEST_F(PartyHudTest, aMenuOpenedBeforeTheMemberListShowsItWhenItArrives) {
    showHud();
    game->partyState.setValue(game::PartyState{true, QStringLiteral("p1")});
    click(slot().panel()->menuButton());
    ASSERT_TRUE(slot().partyMenuOpen());
    // The menu counts as open although there is no dropdown to show until members arrive.
    EXPECT_EQ(slot().partyMenu()->dropdown(), nullptr);
    setMembers(2);
    settle();
    ASSERT_NE(slot().partyMenu()->dropdown(), nullptr);
    EXPECT_EQ(slot().partyMenu()->memberRows().size(), 2u);
    EXPECT_EQ(slot().partyMenu()->findChild<QLabel*>(QStringLiteral("party-menu-title"))->text(),
              QStringLiteral("Party 2/32"));
    // 7 px under the menu button, their left edges meeting.
    const QWidget* button = slot().panel()->menuButton();
    // The menu's geometry is relative to its parent, so the button's corner is mapped to the
    // navigator before the two are compared.
    const QPoint buttonAt = button->mapTo(&navigator, QPoint(0, 0));
    EXPECT_EQ(slot().partyMenu()->geometry().topLeft(), buttonAt + QPoint(0, button->height() + 7));
}

// Calls the placement function directly with sizes and rectangles, so no HUD is shown and the
// fixture's window size plays no part.
TEST_F(PartyHudTest, thePartyMenuOpensWhereThereIsRoomBesideItsButton) {
    const struct {
        const char* what;
        QSize screen;
        // On the 400 px screen the button's right edge is at 280, and 280 - 8 leaves a width of
        // 272 towards the left. On the 300 px screen each side would leave 157, so the menu spans
        // 300 - 16 = 284 and shifts by 8 - 135 = -127 to start 8 px from the edge.
        QRect button;
        // The height is what remains below the button, kept between 210 and 520. With the button's
        // bottom at 170, a 600 px screen leaves 600 - 170 - 7 - 8 = 415. A 720 px screen would
        // leave 535 and is cut to 520, and a 300 px one would leave 115 and is raised to 210.
        hud::PartyMenuPlacement expected;
    } cases[] = {
        {"room on the right", {1280, 720}, {160, 140, 30, 30}, {true, 320, 520, 0}},
        {"100 px from the right edge", {1280, 720}, {1180, 140, 30, 30}, {false, 320, 520, 0}},
        {"narrow room on the left", {400, 720}, {250, 140, 30, 30}, {false, 272, 520, 0}},
        {"neither side: across the screen", {300, 720}, {135, 140, 30, 30}, {true, 284, 520, -127}},
        {"a short screen keeps 210 px", {1280, 300}, {160, 140, 30, 30}, {true, 320, 210, 0}},
        {"room below in between", {1280, 600}, {160, 140, 30, 30}, {true, 320, 415, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hud::partyMenuPlacement(c.screen, c.button), c.expected);
    }
}

TEST_F(PartyHudTest, theLeadButtonFollowsTheLeadState) {
    showHud();
    game->partyState.setValue(game::PartyState{true, QStringLiteral("p1")});
    setMembers(2);
    click(slot().panel()->menuButton());
    // Builds a state with lead id 5, leader session 11, two followers and a range of 3 m. The
    // leader stays 11 even for "leading", so the button goes by the state word and not by whose id
    // it carries.
    const auto lead = [](const char* state, QString leaderName = QStringLiteral("Bora")) {
        return zone::PartyLeadStateReceived{QString::fromLatin1(state), 5, 11, leaderName, 2, 3};
    };
    // An empty leader name falls back to "P" and the session id, hence "Stop following P11".
    // Following an offer sends both the lead id and the leader's session id.
    const struct {
        std::optional<zone::PartyLeadStateReceived> state;
        QString label;
        QString sends;
    } cases[] = {
        {std::nullopt, "Lead party", "lead start"},
        {lead("leading"), "Stop leading (2)", "lead stop"},
        {lead("following"), "Stop following Bora", "lead stop"},
        {lead("following", QString()), "Stop following P11", "lead stop"},
        {lead("available"), "Follow Bora", "lead accept 5 11"},
        {lead("paused"), "Lead party", "lead stop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        game->leadState.setValue(c.state);
        settle();
        // Looked up again in each case, because a new lead state may rebuild the menu's contents.
        auto* button = static_cast<QAbstractButton*>(slot().partyMenu()->leadButton());
        EXPECT_EQ(button->accessibleName(), c.label);
        sent.clear();
        click(button);
        EXPECT_EQ(sent, QStringList{c.sends});
        // The slider belongs to leading alone. The optional is tested before its state is read,
        // since the first case has none.
        EXPECT_EQ(slot().partyMenu()->roamSlider() != nullptr, c.state && c.state->state == "leading");
    }
    // The panel: the lead summary while leading or following, the follow button while on offer.
    game->leadState.setValue(lead("available"));
    settle();
    ASSERT_NE(slot().panel()->followButton(), nullptr);
    sent.clear();
    // The panel's follow button sends the same message as the menu's lead button does for this
    // state.
    click(slot().panel()->followButton());
    EXPECT_EQ(sent, QStringList{"lead accept 5 11"});
    EXPECT_EQ(slot().panel()->findChild<QWidget*>(QStringLiteral("party-lead-summary")), nullptr);
    // The summary and the follow button replace each other, so both are checked before and after
    // the change.
    game->leadState.setValue(lead("leading"));
    settle();
    EXPECT_EQ(slot().panel()->followButton(), nullptr);
    EXPECT_NE(slot().panel()->findChild<QWidget*>(QStringLiteral("party-lead-summary")), nullptr);
}

TEST_F(PartyHudTest, theRoamRangeIsSentOnceWhenTheDragEnds) {
    showHud();
    game->partyState.setValue(game::PartyState{true, QStringLiteral("p1")});
    setMembers(2);
    game->leadState.setValue(zone::PartyLeadStateReceived{QStringLiteral("leading"), 5, kSelf, QStringLiteral("Mira"), 1, 3});
    click(slot().panel()->menuButton());
    hud::RoamRangeSlider* slider = slot().partyMenu()->roamSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->objectName(), QStringLiteral("roam-5"));
    EXPECT_EQ(slider->caption(), QStringLiteral("Roam range: 3m"));
    sent.clear();
    // The range is 3 m, so the press lands where the thumb already is and changes nothing by
    // itself.
    QTest::mousePress(slider, Qt::LeftButton, {}, slider->pointForMeters(3));
    QTest::mouseMove(slider, slider->pointForMeters(4.4));
    QTest::mouseMove(slider, slider->pointForMeters(5.2));
    // A member list arriving mid-drag does not take the thumb away.
    setMembers(2, kSelf, 60);
    settle();
    // It has to be the same object, not an equal one: a rebuilt slider would not have received the
    // press, and the drag would be lost. The 60 hit points differ from the default 80, so the list
    // really changes.
    ASSERT_EQ(slot().partyMenu()->roamSlider(), slider);
    QTest::mouseMove(slider, slider->pointForMeters(5.8));
    // The thumb shows whole metres, so 5.8 reads as 6.
    EXPECT_EQ(slider->shownMeters(), 6);
    EXPECT_TRUE(sent.isEmpty()) << "nothing is sent while dragging";
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->pointForMeters(5.8));
    settle();
    // One entry for the whole drag, although the pointer moved three times in between.
    EXPECT_EQ(sent, QStringList{"lead range 6"});

    // The server repeating the old range leaves the thumb; a new range moves it.
    slider = slot().partyMenu()->roamSlider();
    // The follower count goes from 1 to 2, so this is a new state that still carries the old range
    // of 3. The thumb keeps 6, which shows that an incoming range is compared with the last one
    // received and not with the thumb.
    game->leadState.setValue(zone::PartyLeadStateReceived{QStringLiteral("leading"), 5, kSelf, QStringLiteral("Mira"), 2, 3});
    settle();
    EXPECT_EQ(slot().partyMenu()->roamSlider()->shownMeters(), 6);
    // Now the range itself changes from 3 to 2, so the server's value replaces the dragged one.
    game->leadState.setValue(zone::PartyLeadStateReceived{QStringLiteral("leading"), 5, kSelf, QStringLiteral("Mira"), 2, 2});
    settle();
    EXPECT_EQ(slot().partyMenu()->roamSlider()->shownMeters(), 2);
}

}  // namespace
