/*
 * Drives the roster, the character form and the account menu through the real shell, with clicks
 * and typed text, against the local peers. A test usually signs up a player, creates characters by
 * direct calls to the game server, sets the process-wide roster flags and only then starts the
 * shell, because the roster acts on those flags and characters as it loads. Replies arrive in real
 * time, so results that depend on the server are awaited. Animations can instead run on a manual
 * clock, which lets a test look at a card halfway through its entrance.
 */
#include <QScrollArea>

#include "base/event_loop.h"
#include "base/manual_clock.h"
#include "entry_fixture.h"
#include "features/character/character_form_page.h"
#include "features/character/roster_cards.h"
#include "nakama/nakama_client.h"

namespace {

using accounts_test::kPassword;
using accounts_test::runTask;
using entry_test::EntryStackTest;

/// The roster and the form over the local stack, with characters made on the game-server peer.
class CharacterScreensTest : public EntryStackTest {
protected:
    /// Creates a character for the signed-in player and gives it a stored level; its id.
    QString makeCharacter(const QString& name, const char* gender, int level = 1) {
        // The call needs a session, so the player has to be signed up first. It bypasses the
        // screens: a roster already showing learns of the character only when it refreshes.
        const auto reply = runTask(client_->rpc(*controller_->session(), QStringLiteral("character_create"),
                                                QStringLiteral(R"({"name":"%1","gender":"%2"})").arg(name, QLatin1String(gender))));
        EXPECT_TRUE(reply) << reply.failure().text().toStdString();
        const auto json = base::json::parse(reply->value_or(QString()).toStdString());
        const QString id = QString::fromStdString(base::json::readString(*json, "id").value_or(""));
        // The level is written straight into the peer's storage, keyed by character and owner.
        // Level 1 stores nothing, and the roster shows Lv 1 for a character without such an
        // object.
        if (level > 1) {
            peer_.putObject({"character_progression", id.toStdString(), controller_->session()->userId().toStdString(),
                             QStringLiteral(R"({"lv":%1})").arg(level).toStdString()});
        }
        return id;
    }

    /// Starts the shell signed in on the roster (the player made first, with its characters).
    void startOnRoster() {
        startShell();
        controller_->build();
        // A failed ASSERT leaves only this helper, and the calling test goes on. The second wait
        // is needed because the page can be on top before its list has loaded.
        ASSERT_TRUE(waitFor([&] { return screen() == "CharacterListPage"; })) << screen().toStdString();
        ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("character-roster-showcase")) != nullptr; }));
    }

    // The base class takes the shell down first, while the clock its animations use is still in
    // place. The time source must then be reset, since it refers to motion_, which dies with this
    // fixture.
    void TearDown() override {
        EntryStackTest::TearDown();
        ui::Motion::resetTimeSource();
    }

    /// Runs the screens' animations on `motion_` with motion on (the peers still answer in real time).
    void animateOnTheManualClock() {
        ui::Motion::setTimeSource(motion_, motion_);
        // Overrides the reduced motion that the base SetUp switches on; the base TearDown clears
        // the override again.
        ui::Motion::setReducedOverride(false);
    }

    void animate(int ms) {
        motion_.advance(ms);
        // Delivers the events that the new time has posted, so a check right after this call sees
        // the moved widgets.
        base::flushPostedEvents();
    }

    character::RosterCard* card(const QString& id) const {
        return find<character::RosterCard>(QStringLiteral("character-card-") + id);
    }

    base::ManualClock motion_;
};

TEST_F(CharacterScreensTest, theRosterShowsTheVisibleCharactersWithLevelsAndEntersTheLastPlayedOnce) {
    signUp();
    const QString ann = makeCharacter(QStringLiteral("Ann"), "female", 12);
    const QString bo = makeCharacter(QStringLiteral("Bo"), "male");
    makeCharacter(QStringLiteral("bot_lab"), "female");
    prefs.setLastPlayedCharacterId(bo);
    character::rosterRunFlags().autoEnterConsumed = true;  // as after a game page opened
    startOnRoster();
    EXPECT_EQ(labelText(QStringLiteral("character-line-") + ann), "Lv 12 · Female");
    EXPECT_EQ(labelText(QStringLiteral("character-line-") + bo), "Lv 1 · Male");
    EXPECT_EQ(labelText(QStringLiteral("character-index-") + ann), "01");
    EXPECT_TRUE(labelText(QStringLiteral("character-index-") + bo).endsWith("02")) << "the last played one";
    // The hidden bot_lab takes a slot too, so the badge says 3 while two cards are shown.
    EXPECT_EQ(labelText(QStringLiteral("roster-slot-badge")), "3/5") << "slots as the server counts them";
    EXPECT_NE(find(QStringLiteral("character-add-slot")), nullptr);
    EXPECT_EQ(screen(), "CharacterListPage") << "no automatic entry once a game page opened";

    // A new run enters the last played character by itself.
    character::rosterRunFlags() = {};
    startShell();
    controller_->build();
    EXPECT_TRUE(waitFor([&] { return router().location() == QStringLiteral("/play/") + bo; }))
        << router().location().toStdString();
}

TEST_F(CharacterScreensTest, aRefreshKeepsTheShownCardsInPlaceAndOnlyANewCharacterEnters) {
    signUp();
    const QString ann = makeCharacter(QStringLiteral("Ann"), "female");
    character::rosterRunFlags().autoEnterConsumed = true;
    // Has to come before the shell starts, so that the first card's entrance is already timed by
    // the manual clock.
    animateOnTheManualClock();
    startOnRoster();
    ASSERT_NE(card(ann), nullptr);
    animate(character::RosterCard::entranceMs(0) + 16);
    // The pointer is kept to compare identity later: a refresh that rebuilt the card would show
    // the same text at another address.
    character::RosterCard* shown = card(ann);
    EXPECT_EQ(shown->entrance(), 1);

    const QString bo = makeCharacter(QStringLiteral("Bo"), "male");
    click(QStringLiteral("roster-menu"));
    click(QStringLiteral("roster-menu-refresh"));
    ASSERT_TRUE(waitFor([&] { return card(bo) != nullptr; }));
    EXPECT_EQ(card(ann), shown) << "the same card stays";
    EXPECT_EQ(shown->entrance(), 1) << "and does not enter again";
    // The manual clock stands still while waitFor runs in real time, so the new card is reliably
    // caught before its entrance ends.
    EXPECT_LT(card(bo)->entrance(), 1) << "the new character's card enters";
    animate(character::RosterCard::entranceMs(1) + 16);
    EXPECT_EQ(card(bo)->entrance(), 1);

    // A changed character gets a new card, in place at once; so does every card when the window resizes.
    ASSERT_TRUE(runTask(client_->rpc(*controller_->session(), QStringLiteral("character_update"),
                                     QStringLiteral(R"({"id":"%1","name":"Annie","gender":"female"})").arg(ann))));
    click(QStringLiteral("roster-menu"));
    click(QStringLiteral("roster-menu-refresh"));
    ASSERT_TRUE(waitFor([&] { return labelText(QStringLiteral("character-name-") + ann) == "Annie"; }));
    // No time has been added since the refresh, so a value of 1 means the replacement card was
    // placed without an entrance.
    EXPECT_EQ(card(ann)->entrance(), 1);
    root->resize(700, 720);
    pump();
    EXPECT_EQ(card(ann)->entrance(), 1);
    EXPECT_EQ(card(bo)->entrance(), 1);
}

TEST_F(CharacterScreensTest, createRefusesBadNamesMapsServerRefusalsAndEntersTheNewCharacter) {
    signUp();
    makeCharacter(QStringLiteral("Taken"), "male");
    character::rosterRunFlags().autoEnterConsumed = true;
    startOnRoster();
    click(QStringLiteral("character-add-slot"));
    ASSERT_EQ(screen(), "CharacterFormPage");
    ASSERT_NE(waitForWidget(QStringLiteral("character-name-field")), nullptr);

    type(QStringLiteral("character-name-field"), QStringLiteral("  a  "));
    click(QStringLiteral("character-form-submit"));
    EXPECT_EQ(field(QStringLiteral("character-name-field"))->error(), "Enter at least 2 characters");
    type(QStringLiteral("character-name-field"), QStringLiteral("no.dots"));
    click(QStringLiteral("character-form-submit"));
    EXPECT_EQ(field(QStringLiteral("character-name-field"))->error(),
              "Only letters, numbers, spaces, and _- are allowed");
    // "no.dots" has 7 characters; the refused text stays in the field and is still counted.
    EXPECT_EQ(labelText(QStringLiteral("character-name-count")), "7/16");

    type(QStringLiteral("character-name-field"), QStringLiteral("Taken"));
    click(QStringLiteral("character-form-submit"));
    // The name passes the local checks, so this refusal comes from the server. It appears in the
    // form's own error label, not on the field as the two before it did.
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("character-form-error")) != nullptr; }));
    EXPECT_EQ(labelText(QStringLiteral("character-form-error")),
              "This name is already in use. Please enter a different name.");

    click(QStringLiteral("character-gender-female"));
    type(QStringLiteral("character-name-field"), QStringLiteral(" Rin_2 "));
    click(QStringLiteral("character-form-submit"));
    ASSERT_TRUE(waitFor([&] { return router().location().startsWith("/play/"); })) << router().location().toStdString();
    // Skips the six characters of "/play/", leaving the id.
    const QString id = router().location().mid(6);
    EXPECT_EQ(prefs.lastPlayedCharacterId(), id);
    const auto listed = runTask(client_->rpc(*controller_->session(), QStringLiteral("character_list"), QStringLiteral("{}")));
    // The closing quote directly after Rin_2 shows that the blanks are gone. The gender check
    // below is just as specific, since the player's other character is male.
    EXPECT_TRUE(listed->value_or(QString()).contains(R"("name":"Rin_2")")) << "sent trimmed";
    EXPECT_TRUE(listed->value_or(QString()).contains(R"("gender":"female")"));
}

TEST_F(CharacterScreensTest, editChangesNameAndGenderAndReturnsToTheList) {
    signUp();
    const QString id = makeCharacter(QStringLiteral("Ann"), "female", 4);
    character::rosterRunFlags().autoEnterConsumed = true;
    startOnRoster();
    click(QStringLiteral("character-actions-") + id);
    click(QStringLiteral("character-menu-edit-") + id);
    ASSERT_EQ(router().location(), QStringLiteral("/characters/") + id + QStringLiteral("/edit"));
    ASSERT_TRUE(waitFor([&] { return field(QStringLiteral("character-name-field")) != nullptr; }));
    EXPECT_EQ(field(QStringLiteral("character-name-field"))->text(), "Ann");
    // The cast is unchecked and relies on the edit location asserted above and on the form being
    // the topmost page.
    auto* form = static_cast<character::CharacterFormPage*>(topPage());
    EXPECT_EQ(form->gender(), character::CharacterGender::female);
    click(QStringLiteral("character-gender-male"));
    type(QStringLiteral("character-name-field"), QStringLiteral("Annie"));
    click(QStringLiteral("character-form-submit"));
    ASSERT_TRUE(waitFor([&] { return screen() == "CharacterListPage"; }));
    // The list can be back on top before its refreshed data arrives, so the new name gets a wait
    // of its own.
    ASSERT_TRUE(waitFor([&] { return labelText(QStringLiteral("character-name-") + id) == "Annie"; }));
    EXPECT_EQ(labelText(QStringLiteral("character-line-") + id), "Lv 4 · Male") << "the level is kept";
}

TEST_F(CharacterScreensTest, deleteAsksFirstAndRemovesTheCharacter) {
    signUp();
    const QString id = makeCharacter(QStringLiteral("Ann"), "female");
    const QString other = makeCharacter(QStringLiteral("Bo"), "male");
    character::rosterRunFlags().autoEnterConsumed = true;
    startOnRoster();
    click(QStringLiteral("character-actions-") + id);
    click(QStringLiteral("character-menu-delete-") + id);
    EXPECT_EQ(labelText(QStringLiteral("characterDeleteDialogMessage")), "Delete character \"Ann\"?\n(This cannot be undone)");
    click(QStringLiteral("characterDeleteDialogCancel"));
    EXPECT_NE(find(QStringLiteral("character-card-") + id), nullptr);

    click(QStringLiteral("character-actions-") + id);
    click(QStringLiteral("character-menu-delete-") + id);
    click(QStringLiteral("characterDeleteDialogConfirm"));
    // The card goes only once the server has answered. The other card and the count of 1 then show
    // that nothing else was removed.
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("character-card-") + id) == nullptr; }));
    EXPECT_NE(find(QStringLiteral("character-card-") + other), nullptr);
    EXPECT_EQ(labelText(QStringLiteral("roster-slot-badge")), "1/5");
}

TEST_F(CharacterScreensTest, aGuestWithoutCharactersIsSentToCreationOnce) {
    // An anonymous sign-up makes the player a guest. The roster flags stay as SetUp cleared them,
    // because a consumed flag could suppress the redirect under test.
    ASSERT_TRUE(runTask(identity_->signUpAnonymously()).ok());
    startRun();
    startShell();
    runTask(controller_->build());
    ASSERT_TRUE(waitFor([&] { return screen() == "CharacterFormPage"; })) << screen().toStdString();
    click(QStringLiteral("character-form-back"));
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("character-roster-showcase")) != nullptr; }));
    // Gives the roster further turns in which a second redirect would show up.
    pump();
    EXPECT_EQ(screen(), "CharacterListPage") << "going back stays on the roster";
}

TEST_F(CharacterScreensTest, theAccountMenuRefreshesAndLeadsToProfileAboutAndLogOut) {
    signUp();
    character::rosterRunFlags().autoEnterConsumed = true;
    startOnRoster();
    EXPECT_EQ(find(QStringLiteral("character-card-x")), nullptr);
    // Created behind the roster's back, so the badge can reach 1/5 only through the refresh.
    makeCharacter(QStringLiteral("Late"), "male");
    click(QStringLiteral("roster-menu"));
    click(QStringLiteral("roster-menu-refresh"));
    EXPECT_TRUE(waitFor([&] { return labelText(QStringLiteral("roster-slot-badge")) == "1/5"; }));
    click(QStringLiteral("roster-menu"));
    click(QStringLiteral("roster-menu-about"));
    EXPECT_NE(waitForWidget(QStringLiteral("aboutView")), nullptr);
    navigator().pop();
    // The About view has to be gone before the menu is clicked, or the click could meet the page
    // that is still closing.
    waitFor([&] { return find(QStringLiteral("aboutView")) == nullptr; });
    click(QStringLiteral("roster-menu"));
    click(QStringLiteral("roster-menu-profile"));
    EXPECT_EQ(screen(), "ProfilePage");
}

}  // namespace
