// The control menu over a game connected to the zone peer: what each entry opens and when, its own
// page stack with the list kept where it was, its switches, and the destination and auto-attack
// sheets behind it.
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "features/game/hud/auto_attack_settings_sheet.h"
#include "features/game/hud/design/game_panel.h"
#include "features/game/hud/destination_sheet.h"
#include "features/game/hud/menu/control_menu_sheet.h"
#include "features/game/hud/menu/game_info_dialog.h"
#include "hud_fixture.h"
#include "timed_drag.h"
#include "services/settings/overhead_settings_controller.h"
#include "storage/in_memory_key_value_store.h"
#include "ui/slider.h"
#include "ui/switch.h"
#include "world/pathfinding/poi.h"

namespace {

using hud::ControlMenuHost;
using hud_test::HudOverZonePeer;

/// The newest widget of that name under `parent` (a replaced one may linger until it is deleted).
QWidget* shownChild(QWidget* parent, const QString& name) {
    const QList<QWidget*> all = parent->findChildren<QWidget*>(name);
    // The nullptr for no match is caught by tap(), which fails the test on it.
    return all.isEmpty() ? nullptr : all.last();
}

// Sets the flag once the awaited task has finished. The coroutine starts at once and runs on after
// the caller drops the returned task, so `done` must outlive the sheet or dialog being waited for.
QCoro::Task<> completeInto(QCoro::Task<> task, bool* done) {
    co_await std::move(task);
    *done = true;
}

// Opens the menu on the base fixture's navigator and reaches its rows by object name. `closed` and
// `opened` are shared by the helpers: open() resets `closed` but leaves `opened` alone, so a test
// that opens the menu repeatedly clears the records itself.
class ControlMenu : public HudOverZonePeer {
protected:
    void SetUp() override {
        HudOverZonePeer::SetUp();
        if (HasFatalFailure()) return;
        ui::Motion::setReducedOverride(true);
    }
    void TearDown() override {
        // Every sheet closes, so that everything waiting for one ends.
        while (navigator && navigator->depth() > 1) navigator->pop();
        // These frames run the event loop, so that the waiting coroutines can finish and write
        // their flags while the game and the navigator still exist.
        frames(3);
        HudOverZonePeer::TearDown();
    }

    /// Opens the menu over the game page; `closed` turns true when its panel has closed.
    void open(ControlMenuHost host = {}, l10n::Lang lang = l10n::Lang::En) {
        game->language = lang;
        // Reset before the menu is shown, so a true value left by an earlier menu cannot pass for
        // the closing of this one.
        closed = false;
        completeInto(hud::showControlMenuSheet(view, *game, std::move(host)), &closed);
        frames(3);
        // A failed assertion here ends this helper and not the calling test, which goes on with
        // menu() returning nullptr.
        ASSERT_TRUE(menuShown());
    }

    // Goes by the name of the top route, so it is false as soon as another sheet lies on top or
    // the navigator is back at the game page.
    bool menuShown() const { return navigator->top() && navigator->top()->name() == QStringLiteral("gamePanel"); }
    /// The menu on top of the game screen (a closed one may linger until it is deleted).
    hud::ControlMenuSheet* menu() const {
        if (!menuShown()) return nullptr;
        return dynamic_cast<hud::ControlMenuSheet*>(
            navigator->top()->content()->findChild<QWidget*>(QStringLiteral("control-menu")));
    }
    QString topName() const { return navigator->top() ? navigator->top()->name() : QString(); }

    // Returns nullptr in three cases: the menu is not on top, no widget has that name, or the
    // widget is not a T. Tests that expect nullptr therefore need the menu to be open, which
    // open() asserts.
    template <typename T = QAbstractButton>
    T* inMenu(const QString& name) const {
        hud::ControlMenuSheet* m = menu();
        return m ? dynamic_cast<T*>(m->findChild<QWidget*>(name)) : nullptr;
    }

    void tap(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        // Three frames advance the manual clock by 48 ms and process pending events, so work that
        // the click put off to a later turn has run when tap() returns.
        frames(3);
    }
    void tapRow(const char* key) { tap(inMenu(QStringLiteral("control-menu-") + QLatin1String(key))); }

    /// A host whose sheet openers record the host they were given and whether the menu was still
    /// showing at that moment.
    struct Opened {
        QString key;
        // Stays null for account-upgrade and game-info, whose openers take no widget.
        QWidget* host = nullptr;
        bool menuStillShown = false;
    };
    ControlMenuHost recordingHost() {
        ControlMenuHost host;
        // The outer lambda fixes the key and the inner one is the opener the host stores. Keeping
        // `key` as a bare pointer works because the callers pass string literals. menuShown() is
        // evaluated when the opener runs, which is what lets a test see the order of closing and
        // opening.
        const auto recorder = [this](const char* key) {
            return [this, key](QWidget* h) { opened.push_back({QLatin1String(key), h, menuShown()}); };
        };
        host.openLeaderboard = recorder("leaderboard");
        host.openBoard = recorder("community");
        host.openMessages = recorder("messages");
        host.openBlockedUsers = recorder("blocked-users");
        host.openSoundSettings = recorder("sound-settings");
        host.openGraphicsSettings = recorder("graphics");
        host.openAccountUpgrade = [this] { opened.push_back({QStringLiteral("account-upgrade"), nullptr, menuShown()}); };
        host.openGameInfo = [this] { opened.push_back({QStringLiteral("game-info"), nullptr, menuShown()}); };
        return host;
    }

    bool closed = false;
    std::vector<Opened> opened;
};

TEST_F(ControlMenu, eachSheetEntryClosesTheMenuAndThenOpensItsTargetOnTheGameScreen) {
    for (const char* key : {"leaderboard", "community", "messages", "blocked-users", "sound-settings", "graphics"}) {
        SCOPED_TRACE(key);
        // The records pile up across rounds, and the size check below expects exactly one.
        opened.clear();
        open(recordingHost());
        tapRow(key);
        EXPECT_TRUE(closed) << "the menu's panel has closed";
        EXPECT_FALSE(menuShown());
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].key, QLatin1String(key));
        EXPECT_EQ(opened[0].host, view) << "opened on the screen that opened the menu";
        EXPECT_FALSE(opened[0].menuStillShown) << "the target opens after the menu's close";
    }
    // A target that does not exist: the row only closes the menu.
    open();
    // The default host has no leaderboard opener, so the tap must cope with an empty function and
    // still close the panel.
    tapRow("leaderboard");
    EXPECT_TRUE(closed);
}

// Both sheets are opened by the menu itself, without a host callback, so the test looks at the
// navigator: depth 2 is the game page plus the sheet, with no menu left in between.
TEST_F(ControlMenu, travelAndAutoAttackOpenTheirSheetsAndClosingThemReturnsToTheGame) {
    for (const auto& [row, sheet] : {std::pair{"travel", "destinationSheet"},
                                     std::pair{"auto-attack-settings", "autoAttackSettingsSheet"}}) {
        SCOPED_TRACE(row);
        open();
        tapRow(row);
        EXPECT_TRUE(closed);
        EXPECT_EQ(topName(), QLatin1String(sheet));
        EXPECT_EQ(navigator->depth(), 2) << "the menu is gone beneath the sheet";
        navigator->pop();
        frames(3);
        EXPECT_EQ(navigator->depth(), 1) << "back on the game, not in the menu";
    }
}

TEST_F(ControlMenu, aHostScreenGoneBeforeTheTargetOpensOpensNothing) {
    // A separate widget stands in for the screen that opens the menu, so it can be destroyed while
    // the view and the navigator live on.
    auto* host = new QWidget(view);
    game->language = l10n::Lang::En;
    ControlMenuHost h = recordingHost();
    completeInto(hud::showControlMenuSheet(host, *game, h), &closed);
    frames(3);
    ASSERT_TRUE(menuShown());
    // A bare click instead of tap(): tap() would run frames, and the target would open before the
    // host is deleted.
    QTest::mouseClick(inMenu(QStringLiteral("control-menu-community")), Qt::LeftButton);
    delete host;  // before the later turn on which the target would open
    frames(3);
    EXPECT_TRUE(closed);
    // The openers hold the fixture and not the widget, so a call made after the deletion would
    // still be recorded here.
    EXPECT_TRUE(opened.empty());
}

TEST_F(ControlMenu, theGuestAndStagingRowsLeadTheListAndTheImmediateFollowUpsRunAfterTheClose) {
    ControlMenuHost host = recordingHost();
    host.isGuest = [] { return true; };
    // The label gets an object name so that inMenu() can find it among the menu's children.
    host.stagingLine = [] {
        auto* line = new QLabel(QStringLiteral("Server: Staging"));
        line->setObjectName(QStringLiteral("staging-line"));
        return line;
    };
    open(host);
    QWidget* staging = inMenu<QWidget>(QStringLiteral("staging-line"));
    QWidget* upgrade = inMenu(QStringLiteral("control-menu-account-upgrade"));
    QWidget* characters = inMenu(QStringLiteral("control-menu-characters"));
    ASSERT_TRUE(staging && upgrade && characters);
    EXPECT_LT(staging->y(), upgrade->y());
    EXPECT_LT(upgrade->y(), characters->y());
    tapRow("account-upgrade");
    EXPECT_TRUE(closed);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].key, "account-upgrade");

    // The first menu's record has to go, or the count after game-info would be 2.
    opened.clear();
    host.isGuest = [] { return false; };
    // A null line means that the list starts without a staging entry.
    host.stagingLine = [] { return nullptr; };
    open(host);
    EXPECT_EQ(inMenu(QStringLiteral("control-menu-account-upgrade")), nullptr) << "an e-mail account sees no upgrade";
    EXPECT_EQ(inMenu<QWidget>(QStringLiteral("staging-line")), nullptr);
    tapRow("game-info");
    EXPECT_TRUE(closed);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].key, "game-info");

    open(host);
    tapRow("characters");
    EXPECT_TRUE(closed);
    // The recording host has no opener for this row. The request arrives through the game's
    // onLeaveToLobby option, which the base fixture counts.
    EXPECT_EQ(leaveToLobbyRequests, 1) << "the page's leave-to-lobby road";
}

TEST_F(ControlMenu, theSwitchesWriteAndFollowTheGamesNotifiers) {
    const struct {
        const char* key;
        // A pointer to member names the notifier without needing a game, so the table can list the
        // fields and the loop binds them to the running game.
        base::ValueNotifier<bool> game::IsoHuntGame::*notifier;
    } switches[] = {{"path-route", &game::IsoHuntGame::pathRouteVisible},
                    {"debug-bounds", &game::IsoHuntGame::debugBounds},
                    {"debug-hud", &game::IsoHuntGame::debugHudVisible}};
    open();
    for (const auto& s : switches) {
        SCOPED_TRACE(s.key);
        base::ValueNotifier<bool>& notifier = (*game).*(s.notifier);
        auto* shown = inMenu<ui::Switch>(QStringLiteral("control-menu-switch-") + QLatin1String(s.key));
        ASSERT_NE(shown, nullptr);
        const bool before = notifier.value();
        // The switch must show the notifier's value from the start; the test assumes no default
        // and compares with whatever it finds.
        EXPECT_EQ(shown->isChecked(), before);
        tapRow(s.key);
        EXPECT_EQ(notifier.value(), !before);
        EXPECT_EQ(shown->isChecked(), !before);
        notifier.setValue(before);  // changed elsewhere while the menu is open
        // No frame runs between the change and this check, so the switch has to follow within the
        // notifier's own call. The value is also back at its start for the next row.
        EXPECT_EQ(shown->isChecked(), before);
        EXPECT_TRUE(menuShown()) << "a switch leaves the menu open";
    }
}

TEST_F(ControlMenu, aPadPositionMovesThePadAndClosesAndHidingControlsLeavesOnlyTheShowButton) {
    // The control pad belongs to the HUD, which the base fixture does not show by itself.
    showHud();
    open();
    QWidget* choices = inMenu<QWidget>(QStringLiteral("control-menu-pad-choices"));
    ASSERT_NE(choices, nullptr);
    EXPECT_FALSE(choices->isVisible()) << "collapsed when the menu opens";
    tapRow("pad-position");
    EXPECT_TRUE(choices->isVisible());
    // Right bottom is the place in force before any choice, so its radio must already be marked.
    EXPECT_TRUE(inMenu(QStringLiteral("control-menu-pad-rightBottom"))->property("selected").toBool());
    tapRow("pad-leftBottom");
    EXPECT_EQ(game->controlPadPlacement.value(), hud::ControlPadPlacement::leftBottom);
    EXPECT_TRUE(closed);
    // The pad is rebuilt after the change, so it is looked up only once these frames have passed.
    frames(2);
    QWidget* pad = nullptr;  // the pad's slot is built again for the new place
    // More than one pad slot can carry this name while the replaced one lingers, so the visible
    // one is taken.
    for (QWidget* w : overlay->findChildren<QWidget*>(QStringLiteral("control-pad-panel-visibility")))
        if (w->isVisible()) pad = w;
    ASSERT_NE(pad, nullptr);
    EXPECT_LT(pad->geometry().center().x(), overlay->width() / 2) << "the pad moved to the left at once";

    open();
    EXPECT_TRUE(inMenu(QStringLiteral("control-menu-pad-leftBottom"))->property("selected").toBool());
    game->controlPadPlacement.setValue(hud::ControlPadPlacement::rightCenter);
    // Checked without running a frame, so the radio has to follow the notifier directly.
    EXPECT_TRUE(inMenu(QStringLiteral("control-menu-pad-rightCenter"))->property("selected").toBool())
        << "the radio follows a change made elsewhere";
    tapRow("hide-controls");
    EXPECT_TRUE(closed);
    EXPECT_FALSE(game->controlPadVisible.value());
    frames(2);
    EXPECT_NE(overlay->findChild<QWidget*>(QStringLiteral("show-controls-button")), nullptr);
}

TEST_F(ControlMenu, pagesOpenInsideTheMenuAndTheListIsWhereItWasLeft) {
    ControlMenuHost host;
    // The about page comes from the host; its callback argument is not needed here, as the test
    // goes back with Escape.
    host.aboutView = [](std::function<void()>) -> QWidget* { return new QLabel(QStringLiteral("about")); };
    open(host);
    QScrollBar* bar = inMenu<QScrollArea>(QStringLiteral("control-menu-scroll"))->verticalScrollBar();
    // Without room to scroll, the position kept below would be 0 and the comparison would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0) << "the list is taller than the panel";
    // The middle differs from both ends, so a list that jumps to its top or bottom is noticed.
    bar->setValue(bar->maximum() / 2);
    const int kept = bar->value();

    for (const auto& [row, page] : {std::pair{"overhead-display", "overheadDisplay"}, std::pair{"animation", "animation"}}) {
        SCOPED_TRACE(row);
        tapRow(row);
        ui::Navigator* pages = menu()->pages();
        // Depth 2 is the list plus one page. This stack belongs to the menu and is separate from
        // the navigator that holds the menu.
        ASSERT_EQ(pages->depth(), 2);
        EXPECT_EQ(pages->top()->name(), QLatin1String(page));
        // The button is searched for in the top page alone, so a page left earlier that still
        // lingers cannot supply it.
        tap(pages->top()->content()->findChild<QAbstractButton*>(QStringLiteral("control-page-back")));
        EXPECT_EQ(pages->depth(), 1);
        EXPECT_EQ(bar->value(), kept) << "back on the list where it was left";
        EXPECT_TRUE(menuShown());
    }

    tapRow("about");
    EXPECT_EQ(menu()->pages()->top()->name(), "about");
    // A back request on a page returns to the list; on the list it closes the menu.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the menu, so the result does not depend on which widget has the focus.
    // sendEvent does not take ownership, which is why the same stack event can be sent twice.
    QCoreApplication::sendEvent(menu(), &escape);
    frames(3);
    EXPECT_EQ(menu()->pages()->depth(), 1);
    EXPECT_TRUE(menuShown());
    QCoreApplication::sendEvent(menu(), &escape);
    frames(3);
    EXPECT_TRUE(closed);

    open(host);
    // The position survives visits to pages but not the closing of the menu.
    EXPECT_EQ(inMenu<QScrollArea>(QStringLiteral("control-menu-scroll"))->verticalScrollBar()->value(), 0)
        << "a newly opened menu starts at the top";
}

TEST_F(ControlMenu, aDownwardFlingOnTheHandleClosesTheMenuAndNoOtherDragDoes) {
    open();
    QWidget* handle = inMenu<QWidget>(QStringLiteral("sheet-handle"));
    ASSERT_NE(handle, nullptr);
    using hud_test::DragPoint;
    // The first number of a point is its time in ms and the second its height, which grows
    // downwards. The second drag ends 42 below its start but is moving up at the end; the third
    // covers 38 and then rests for 200 ms before the release at 300. Neither may close the menu,
    // so distance alone is not enough.
    const struct {
        const char* drag;
        std::vector<DragPoint> points;
        qint64 releaseMs;
    } keptOpen[] = {
        {"a fling up", {{0, 16}, {16, 10}, {32, 4}}, 40},
        {"down, then back up at the end", {{0, 2}, {150, 40}, {300, 60}, {360, 50}, {390, 44}}, 395},
        {"down, then resting before the release", {{0, 2}, {50, 20}, {100, 40}}, 300},
    };
    // These drags come first because they leave the menu open, so all of them can use the same
    // handle.
    for (const auto& c : keptOpen) {
        SCOPED_TRACE(c.drag);
        hud_test::timedDrag(handle, c.points, c.releaseMs);
        frames(3);
        EXPECT_TRUE(menuShown());
    }
    // Just 12 down within 32 ms, less than the drags above that were refused; what counts is that
    // it still moves downwards at the release.
    hud_test::timedDrag(handle, {{0, 2}, {16, 8}, {32, 14}}, 36);
    frames(3);
    EXPECT_TRUE(closed) << "a fling down";
}

/// Tab and Shift+Tab move through the menu's rows and stop at its first and last, without leaving
/// it or coming round to the other end.
TEST_F(ControlMenu, tabFocusStopsAtTheEdgesOfTheMenu) {
    open();
    hud::ControlMenuSheet* sheet = menu();
    ASSERT_NE(sheet, nullptr);
    // QApplication::focusWidget() gives nothing while no window of the application is active.
    QApplication::setActiveWindow(sheet->window());
    // Keys go to whichever widget has the focus at that moment, or to the sheet while there is
    // none, as before the first Tab. Returns the widget focused after the last press.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, int times) {
        for (int i = 0; i < times; ++i) {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : sheet, key, modifiers);
        }
        return QApplication::focusWidget();
    };
    QWidget* first = press(Qt::Key_Tab, Qt::NoModifier, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(sheet->isAncestorOf(first));
    // Meant to be far more presses than there are rows, so the focus has to come to rest at the
    // end.
    QWidget* last = press(Qt::Key_Tab, Qt::NoModifier, 200);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(sheet->isAncestorOf(last)) << "the focus stays in the menu";
    EXPECT_EQ(last->objectName(), QStringLiteral("control-menu-log-out")) << "and stops at its last row";
    // One more press tells resting from wrapping: a focus that goes round might land on the last
    // row by chance but would then move on.
    EXPECT_EQ(press(Qt::Key_Tab, Qt::NoModifier, 1), last);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier. The walk starts at the last row
    // and must end where the very first Tab landed.
    QWidget* back = press(Qt::Key_Backtab, Qt::ShiftModifier, 200);
    EXPECT_EQ(back, first) << "Shift+Tab stops at the first";
}

TEST_F(ControlMenu, theMenuIsASidePanelOnWideScreensAndAHalfHeightSheetOtherwise) {
    open();
    EXPECT_EQ(navigator->top()->kind(), ui::RouteKind::sidePanel);
    // The fixture's window is 960 wide, and 960 * 0.4 = 384.
    EXPECT_EQ(navigator->top()->content()->width(), 384) << "40 % of 960";
    navigator->pop();
    frames(3);
    // The menu is closed before the resize and opened after it, so this checks the form picked on
    // opening, not a change of form while open.
    navigator->resize(400, 1000);
    open();
    EXPECT_EQ(navigator->top()->kind(), ui::RouteKind::bottomSheet);
    // Half of 1000 would be 500, so the cap of 440 applies.
    EXPECT_EQ(navigator->top()->content()->height(), 440) << "half, at most 440";
    EXPECT_TRUE(hud::GamePanelRoute::panelOpen().value()) << "the HUD's controls give way";
    navigator->pop();
    frames(3);
    // The flag is asked of the class and not of a route, so it has to fall back to false once the
    // panel has gone.
    EXPECT_FALSE(hud::GamePanelRoute::panelOpen().value());
}

TEST_F(ControlMenu, theOverheadPageChangesOneFlagAtATimeAndFollowsTheController) {
    storage::InMemoryKeyValueStore store;
    // The page is not handed this controller by the test, so it is created before the page opens.
    game_settings::OverheadSettingsController controller(store);
    open();
    tapRow("overhead-display");
    // Looks the switch up on every call instead of keeping a pointer, so the test holds even if
    // the page replaces its widgets.
    const auto toggle = [&](const char* flag) {
        return inMenu<ui::Switch>(QStringLiteral("overhead-") + QLatin1String(flag));
    };
    ASSERT_NE(toggle("selfName"), nullptr);
    EXPECT_FALSE(toggle("selfName")->isChecked());
    tap(toggle("selfName"));
    // Starts from the defaults and changes one flag, so comparing the whole struct also shows that
    // the other flags were left alone.
    game_settings::OverheadSettings expected;
    expected.selfName = true;
    EXPECT_EQ(controller.value(), expected) << "only that flag changed";
    EXPECT_TRUE(toggle("selfName")->isChecked());
    tap(toggle("mobLevel"));
    // This flag is on by default, so its first tap turns it off; selfName must keep its earlier
    // change.
    expected.mobLevel = false;
    EXPECT_EQ(controller.value(), expected);
    // Changed on the controller and read from the switch with no frame in between.
    controller.update({.remoteHpBar = false});
    EXPECT_FALSE(toggle("remoteHpBar")->isChecked()) << "a change made elsewhere shows at once";
}

TEST_F(ControlMenu, theAnimationPageSetsTheLookAheadStrengthAndTheAttackVisual) {
    open();
    tapRow("animation");
    // Covers both ends of the range and a value inside it, each different from the one before, so
    // every tap has to change the choice.
    for (int strength : {0, 3, 1}) {
        auto* segment = inMenu(QStringLiteral("look-ahead-%1").arg(strength));
        tap(segment);
        EXPECT_EQ(game->lookAheadStrength.value(), strength);
        // All four segments are checked: exactly the chosen one may be marked, which also catches
        // an old choice that stays marked.
        for (int other = 0; other <= 3; ++other)
            EXPECT_EQ(inMenu(QStringLiteral("look-ahead-%1").arg(other))->isChecked(), other == strength);
    }
    auto* visual = inMenu<ui::Switch>(QStringLiteral("attack-visual"));
    EXPECT_TRUE(visual->isChecked());
    tap(visual);
    EXPECT_FALSE(game->attackVisual.value());
    EXPECT_FALSE(visual->isChecked());
}

TEST_F(ControlMenu, theDestinationSheetWalksThePlayerToTheChosenPlaceOnThePeersWorld) {
    game->language = l10n::Lang::En;
    bool sheetClosed = false;
    completeInto(hud::showDestinationSheet(view, *game), &sheetClosed);
    frames(3);
    QWidget* sheet = navigator->findChild<QWidget*>(QStringLiteral("destination-sheet"));
    ASSERT_NE(sheet, nullptr);
    QList<QWidget*> rows;
    // Rows are recognised by their name prefix, which the list container shares and so has to be
    // left out. The sheet has the prefix too, but findChildren does not return the widget it is
    // called on.
    for (QWidget* w : sheet->findChildren<QWidget*>())
        if (w->objectName().startsWith(QStringLiteral("destination-")) && w->objectName() != "destination-list")
            rows.push_back(w);
    ASSERT_EQ(rows.size(), 26);
    EXPECT_EQ(rows.front()->objectName(), "destination-safe");
    EXPECT_EQ(rows.front()->accessibleName(), "Safe Zone");

    const nav::Poi& practice = *std::find_if(nav::kPois().begin(), nav::kPois().end(),
                                             [](const nav::Poi& p) { return p.id == QStringLiteral("practice"); });
    const QPointF goal(practice.x, practice.y);
    tap(sheet->findChild<QWidget*>(QStringLiteral("destination-practice")));
    EXPECT_TRUE(sheetClosed);
    EXPECT_EQ(navigator->depth(), 1);
    const auto hunterDistance = [&] {
        // The position is read from the peer's world and not from the game, so reaching the goal
        // proves that the walk went through the session.
        const auto hunters = world->hunters();
        // With no hunter in the peer's world the distance is huge, so the wait goes on instead of
        // ending early.
        return hunters.empty() ? 1e9 : QLineF(hunters.front().position, goal).length();
    };
    // The 30 s limit is real time, while every round of the wait moves the manual clock on by 16
    // ms. Arriving within 80 cm is enough.
    EXPECT_TRUE(runUntil([&] { return hunterDistance() < 80; }, 30000))
        << "the peer's world has the player at the place, " << hunterDistance() << " cm away";
    EXPECT_FALSE(peer.receivedOfKind("INPUT").isEmpty());
}

TEST_F(ControlMenu, theAutoAttackSheetClampsTheRadiusItShowsAndStepsTheThreshold) {
    game->language = l10n::Lang::En;
    const struct {
        int stored;
        QString shown;
    } radii[] = {{15, "Roam radius to search: 10 m"}, {-3, "Roam radius to search: 0 m"}, {4, "Roam radius to search: 4 m"}};
    // The shown radius is held between 0 and 10 m: a stored 15 reads as 10, -3 as 0, and 4 stays
    // 4. Opening the sheet must not write the clamped number back.
    for (const auto& r : radii) {
        game::AutoCombatSession session = game->autoCombat.value();
        session.huntMoveRangeM = r.stored;  // as stored, not through the game's own clamp
        game->autoCombat.setValue(session);
        hud::showAutoAttackSettingsSheet(view, *game);
        frames(3);
        auto* text = navigator->top()->content()->findChild<QLabel*>(QStringLiteral("roam-radius-text"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), r.shown);
        EXPECT_EQ(game->autoCombat.value().huntMoveRangeM, r.stored) << "unchanged until the slider moves";
        navigator->pop();
        frames(3);
    }

    game->setHuntMoveRange(6);
    game::AutoPotionSettings potions = game->autoPotion.value();
    // The threshold row is visible only while this is on, so it is set before the sheet opens.
    potions.hpEnabled = true;
    game->autoPotion.setValue(potions);
    hud::showAutoAttackSettingsSheet(view, *game);
    frames(3);
    ASSERT_EQ(topName(), "autoAttackSettingsSheet");
    QWidget* sheet = navigator->top()->content();
    auto* radius = dynamic_cast<ui::Slider*>(sheet->findChild<QWidget*>(QStringLiteral("roam-radius-slider")));
    // Calls the slider's callback directly with a fraction from 0 to 1, in place of a drag; 0.0 is
    // the lower end, 0 m.
    radius->onChanged(0.0);
    EXPECT_EQ(game->autoCombat.value().huntMoveRangeM, 0);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("roam-radius-text"))->text(), "Roam radius to search: 0 m");

    // The threshold row shows exactly while the HP potion is automatic, and keeps its value.
    QWidget* thresholdRow = sheet->findChild<QWidget*>(QStringLiteral("hp-threshold-row"));
    auto* threshold = dynamic_cast<ui::Slider*>(sheet->findChild<QWidget*>(QStringLiteral("hp-threshold-slider")));
    EXPECT_EQ(game->autoPotion.value().hpThresholdPct, 40) << "the default";
    EXPECT_TRUE(thresholdRow->isVisibleTo(sheet));
    // The ends give 5 and 95, not 0 and 100, and 0.36 lands on 35, since the threshold moves in
    // steps of 5. Keep 0.5 last: the checks after the loop expect its 50.
    const struct {
        double slider;
        int pct;
    } steps[] = {{0.0, 5}, {1.0, 95}, {0.36, 35}, {0.5, 50}};
    for (const auto& s : steps) {
        threshold->onChanged(s.slider);
        EXPECT_EQ(game->autoPotion.value().hpThresholdPct, s.pct) << s.slider;
    }
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("hp-threshold-text"))->text(), "HP threshold: 50%");
    // The chip is looked up again for each tap, as a change of the setting may replace it.
    tap(shownChild(sheet, QStringLiteral("auto-potion-chip-potion_hp")));
    EXPECT_FALSE(game->autoPotion.value().hpEnabled);
    // isVisibleTo asks whether the row itself is hidden within the sheet, whatever the state of
    // the windows around it.
    EXPECT_FALSE(thresholdRow->isVisibleTo(sheet));
    tap(shownChild(sheet, QStringLiteral("auto-potion-chip-potion_hp")));
    EXPECT_TRUE(game->autoPotion.value().hpEnabled);
    EXPECT_TRUE(thresholdRow->isVisibleTo(sheet));
    // Turning the potion off and on again must bring back the 50 chosen above and not the default
    // of 40.
    EXPECT_EQ(game->autoPotion.value().hpThresholdPct, 50) << "the previous threshold";
    tap(sheet->findChild<QWidget*>(QStringLiteral("auto-attack-settings-close")));
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(ControlMenu, theGameInfoDialogShowsGuestAndNoSlotsWithoutAList) {
    // Without a character list the count is 0, while the limit of 5 is still shown.
    EXPECT_EQ(hud::characterSlotsText(nullptr), "0 / 5");
    bool dialogClosed = false;
    completeInto(hud::showGameInfoDialog(*navigator, l10n::Lang::En, QString(), nullptr), &dialogClosed);
    frames(3);
    EXPECT_EQ(topName(), "gameInfoDialog");
    QWidget* account = navigator->findChild<QWidget*>(QStringLiteral("game-info-account"));
    ASSERT_NE(account, nullptr);
    // The value is read from the label's tooltip, not from its text. With no account name the
    // dialog says Guest.
    EXPECT_EQ(account->findChild<QLabel*>(QStringLiteral("game-info-value"))->toolTip(), "Guest");
    EXPECT_EQ(navigator->findChild<QWidget*>(QStringLiteral("game-info-characters"))
                  ->findChild<QLabel*>(QStringLiteral("game-info-value"))
                  ->toolTip(),
              "0 / 5");
    tap(navigator->findChild<QWidget*>(QStringLiteral("game-info-close")));
    EXPECT_TRUE(dialogClosed);
}

}  // namespace
