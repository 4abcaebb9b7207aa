// The town characters' sheets on a real navigator over the zone peer: the character sheet with its
// greeting and options, quests turned in (and refused) through the zone session, the skill choice, the
// exchange with its quantity dialog, and the mission. The peer's town desk judges every request.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/map/fullscreen_map.h"
#include "features/game/sheets/mission_sheet.h"
#include "features/game/sheets/npc_exchange_sheet.h"
#include "features/game/sheets/quest_sheet.h"
#include "features/game/sheets/town_npc_sheet.h"
#include "sheets_fixture.h"
#include "game_data/material_catalog.h"
#include "game_data/potion_catalog.h"
#include "support/route_geometry.h"
#include "town_desk.h"
#include "ui/fonts.h"

namespace {

using l10n::Lang;
using sheets::QuestSheet;

// The languages the geometry and screenshot tests loop over, so a language added here is covered
// by both.
constexpr std::array kLangs{Lang::En, Lang::Ko, Lang::Ja, Lang::Zh};

/// Completes `done` when the task does.
QCoro::Task<> track(QCoro::Task<> task, bool& done) {
    // The task is a by-value parameter, so the coroutine frame keeps it alive while it is awaited,
    // even though callers drop the returned task. `done` is only a reference: the flag must
    // outlive the awaited sheet.
    co_await std::move(task);
    done = true;
}

// Joins a client, alice, to a peer whose desk judges quests and exchanges against `stock`. Tests
// edit `stock`, push it with sendInventory(), then act through the widgets and read back both the
// screen and the lines the peer received.
class TownSheetsTest : public sheets_test::SheetsTest {
protected:
    // Installs the command handler before alice connects, so no command of hers can arrive without
    // an answer.
    void SetUp() override {
        SheetsTest::SetUp();
        peer.setCommandHandler([this](const zonepeer::PeerClient& c, const QStringList& t) {
            const QString& kind = t.first();
            // An inventory request is answered straight from the stock under a new revision,
            // without asking the desk.
            if (kind == QLatin1String("INVREQ")) return peer.sendLine(zonepeer::inventoryLine(stock, ++revision), c);
            if (kind != QLatin1String("QUEST") && kind != QLatin1String("EXCHANGE")) return;
            // Tests set the level on the client's game. Copying it here, just before judging,
            // makes the desk see the same level the sheet shows.
            stock.level = alice.game->level.value();
            const QString answer = kind == QLatin1String("QUEST") ? desk.turnIn(t, stock) : desk.exchange(t, stock);
            peer.sendLine(answer, c);
            // section() counts from 0, so this is the third word of the answer. When it is 1 the
            // stock follows as a new inventory, always after the result line, so a test may see
            // the banner before the new stock and has to wait for each separately.
            if (answer.section(QLatin1Char(' '), 2, 2) == QLatin1String("1"))
                peer.sendLine(zonepeer::inventoryLine(stock, ++revision), c);
        });
        connect(alice, QStringLiteral("alice"));
        desk.npcCatalogIds.insert(5, 5);  // Swat, for the first skill quest
    }

    // Alice as the peer addresses her, looked up anew on each call.
    zonepeer::PeerClient aliceAtPeer() const { return peerClient(QStringLiteral("alice")); }
    /// The peer sends the stock as the next inventory.
    void sendInventory() {
        // Edits to `stock` stay unseen by the client until this line is sent. Waiting for the
        // exact revision, not just for any inventory, guarantees that the code after the call sees
        // this stock and not an earlier one.
        peer.sendLine(zonepeer::inventoryLine(stock, ++revision), aliceAtPeer());
        ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().revision == revision; }));
    }
    // Waits only until the client holds some quests, so with a list already there it returns
    // without waiting for the new one.
    void sendQuestList() {
        peer.sendLine(desk.questListLine(), aliceAtPeer());
        ASSERT_TRUE(waitFor([&] { return !alice.game->quests.value().isEmpty(); }));
    }
    // Does not wait for the client to take the line in; callers wait for its effect themselves.
    void sendLine(const QString& line) { peer.sendLine(line, aliceAtPeer()); }

    // The task goes into `showing`, replacing that of the sheet opened before. A failed ASSERT
    // here leaves only this helper, not the calling test.
    void openQuests(int catalogId, int npcId, Lang lang = Lang::En) {
        showing.emplace(sheets::showQuestSheet(*navigator, *alice.game, catalogId, npcId, lang));
        pump();
        ASSERT_NE(questSheet(), nullptr);
    }
    // Null when no quest sheet is open, which lets tests assert on it directly.
    QuestSheet* questSheet() const { return dynamic_cast<QuestSheet*>(find(QStringLiteral("questSheet"))); }
    // Needs an open quest sheet, since its result is used unchecked. Null means that the sheet
    // shows no row for this quest.
    QWidget* row(const QString& questId) const { return questSheet()->findChild<QWidget*>("questRow_" + questId); }
    QString text(QWidget* in, const char* name) const {
        auto* label = in ? in->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Null both for a missing row and for a row without a button.
    QAbstractButton* action(const QString& questId) const {
        return row(questId) ? row(questId)->findChild<QAbstractButton*>(QStringLiteral("questAction")) : nullptr;
    }
    // Pumps after the press so that the routes and rows it changes are settled when the next line
    // looks at them. A null widget is a test failure, not a crash.
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        pump();
    }
    // Empty when there is no top route, so it can be compared without a null check.
    QString routeName() const { return navigator->top() ? navigator->top()->name() : QString(); }
    // Reads the message from the bar's accessible name; an empty string stands for no bar.
    QString snackText() const {
        QWidget* bar = navigator->currentSnackBar();
        return bar ? bar->accessibleName() : QString();
    }
    // Counts the lines of this kind the peer has received, which is how tests prove that a press
    // sent nothing.
    int sent(const char* kind) const { return int(peer.receivedOfKind(QString::fromLatin1(kind)).size()); }
    // Splits the newest line of this kind into words. Callers skip the first two with mid(2) and
    // compare the arguments that follow, such as quest id and character id.
    QStringList lastSent(const char* kind) const {
        const auto lines = peer.receivedOfKind(QString::fromLatin1(kind));
        return lines.isEmpty() ? QStringList{} : lines.last().line.split(QLatin1Char(' '));
    }
    /// Pops every route above the first page.
    void closeAll() {
        while (navigator->depth() > 1) navigator->pop();
        // Messages are not routes and would survive the pops, so a later snackText() could read a
        // stale one.
        navigator->clearSnackBars();
        pump();
    }

    sheets_test::Client alice;
    zonepeer::TownDesk desk;
    // What the peer believes alice owns. The desk works on it directly, and the client learns of
    // it only through inventory lines.
    zonepeer::TownStock stock;
    // Raised before each inventory line, so no two lines in a test carry the same number.
    int revision = 0;
    // A member and not a local, because tracked sheets may finish after the line that opened them.
    bool npcClosed = false;
    // Keeps the task of the sheet opened last; emplace() replaces it for the next one. Declared
    // last, it is destroyed before the client, the desk and the stock.
    std::optional<QCoro::Task<>> showing;
};

// Opens one sheet per case and compares the spoken greeting with the one on screen, which must be
// the same text.
TEST_F(TownSheetsTest, theCharacterGreetsInItsOwnVoiceWithItsNameInKoreanOrEnglish) {
    struct Case {
        int catalogId;
        Lang lang;
        const char* name;
        const char* greeting;
        int speaker;
    };
    // Only Korean has its own wording here: the Japanese and Chinese cases expect English text.
    // Catalog id 9 stands for a character without a name of its own, so it gets the plain NPC
    // label and a greeting that leaves the name out.
    const Case cases[] = {
        {6, Lang::En, "Astra", "Hi, I'm Astra. How can I help you?", 0},
        {2, Lang::Ko, "재키", "안녕, 나는 재키야. 무엇을 도와 줄까?", 2},
        {3, Lang::Ja, "Pete", "Hi, I'm Pete. How can I help you?", 6},
        {9, Lang::Zh, "NPC", "Hi, how can I help you?", 4},
    };
    for (const Case& c : cases) {
        // Both locals are captured by reference, so the sheet has to be closed within the same
        // round; the pop at the end of the loop body does that.
        std::vector<std::pair<QString, int>> spoken;
        bool closed = false;
        track(sheets::TownNpcSheet::show(*navigator, *alice.game, c.catalogId, 1, c.lang,
                                         [&](const QString& text, int speaker) { spoken.emplace_back(text, speaker); }),
              closed);
        pump();
        ASSERT_EQ(routeName(), QStringLiteral("townNpcSheet"));
        // Exactly one entry: opening the sheet speaks the greeting once and does not repeat it
        // while it stays open.
        ASSERT_EQ(spoken.size(), 1u);
        EXPECT_EQ(spoken[0], std::make_pair(QString::fromUtf8(c.greeting), c.speaker)) << c.catalogId;
        QWidget* sheet = top();
        EXPECT_EQ(text(sheet, "npcName"), QString::fromUtf8(c.name));
        EXPECT_EQ(text(sheet, "npcGreeting"), QString::fromUtf8(c.greeting));
        // For example, a navigator 720 high gives a sheet of 720 / 2 - 24 = 336.
        EXPECT_EQ(sheet->height(), navigator->height() / 2 - 24) << "half the screen, less the drag handle";
        navigator->pop();
        pump();
        EXPECT_TRUE(closed);
    }
}

// Runs each option from a fresh character sheet. Three of them lead to another sheet, while the
// stats option is recognised by the game's callback being called.
TEST_F(TownSheetsTest, eachOptionClosesTheCharacterSheetAndOpensTheNextOne) {
    int statChoices = 0;
    alice.game->onOpenLvUpStats = [&] { ++statChoices; };
    const std::pair<const char*, const char*> cases[] = {
        {"npcOption_quests", "questSheet"},
        {"npcOption_exchange", "npcExchangeSheet"},
        {"npcOption_mission", "missionSheet"},
        {"npcOption_stats", ""},
    };
    for (const auto& [option, next] : cases) {
        bool closed = false;
        track(sheets::TownNpcSheet::show(*navigator, *alice.game, 2, 1, Lang::En, {}), closed);
        pump();
        click(inTop(QString::fromLatin1(option)));
        // The character sheet's task has to finish while the next sheet is still open, so it must
        // not wait for that sheet to close.
        ASSERT_TRUE(waitFor([&] { return closed; })) << "the character sheet's own completion: " << option;
        // Depth 2 is the first page plus the new sheet. A 3 would mean that the character sheet
        // was left underneath.
        EXPECT_EQ(navigator->depth(), *next ? 2 : 1) << option;
        EXPECT_EQ(routeName(), QString::fromLatin1(next)) << option;
        closeAll();
    }
    EXPECT_EQ(statChoices, 1);
}

// Follows one turn-in from the character's option to the reward, checking first what the result
// line changes and then what the inventory after it changes.
TEST_F(TownSheetsTest, aQuestTakenFromACharacterIsCompletedAndRemembered) {
    // One battery is exactly what quest_1 asks for, so its button is enabled from the start.
    stock.materials.insert(QStringLiteral("material_broken_battery"), 1);
    sendInventory();
    sendQuestList();
    track(sheets::TownNpcSheet::show(*navigator, *alice.game, 2, 1, Lang::En, {}), npcClosed);
    pump();
    click(inTop(QStringLiteral("npcOption_quests")));
    ASSERT_NE(questSheet(), nullptr);
    EXPECT_EQ(text(questSheet(), "questGuide"), QStringLiteral("Current quest: Recover a Broken Battery"));
    EXPECT_EQ(text(row(QStringLiteral("quest_1")), "questNow"), QStringLiteral("Now"));
    EXPECT_EQ(text(row(QStringLiteral("quest_1")), "questDesc"),
              QStringLiteral("Bring 1 broken battery to receive 50 HP potions, 10 critical potions, and 10 attack speed "
                             "potions."));
    EXPECT_EQ(row(QStringLiteral("quest_chrome")), nullptr) << "Pete's quest is not Jackie's";

    QAbstractButton* complete = action(QStringLiteral("quest_1"));
    ASSERT_NE(complete, nullptr);
    // Pressed directly and not through click(), so that nothing is pumped between the two presses
    // and the test clock does not move.
    QTest::mouseClick(complete, Qt::LeftButton);
    QTest::mouseClick(complete, Qt::LeftButton);  // a second press within 700 ms sends nothing
    ASSERT_TRUE(waitFor([&] { return questSheet()->bannerText().has_value(); }));
    EXPECT_EQ(sent("QUEST"), 1);
    // The arguments are the quest id and the id of the character it is handed to, here 1 as given
    // when the sheet was opened.
    EXPECT_EQ(lastSent("QUEST").mid(2), (QStringList{"quest_1", "1"}));
    EXPECT_TRUE(questSheet()->bannerOk());
    EXPECT_EQ(*questSheet()->bannerText(), QStringLiteral("Recover a Broken Battery complete — reward granted!"));
    EXPECT_EQ(snackText(), *questSheet()->bannerText());
    ASSERT_NE(navigator->currentSnackBar(), nullptr);
    // A widget's bottom must lie above the top edge of the topmost route's surface, whose index is
    // the depth less one.
    EXPECT_LT(navigator->currentSnackBar()->geometry().bottom(), navigator->surfaceAt(navigator->depth() - 1).top())
        << "the message stands above the sheet, clear of its rows";
    // The companion memory is checked before the wait for the inventory: it takes the quest from
    // the result and does not depend on the stock line.
    EXPECT_TRUE(alice.game->aiMemory.value().completedQuests.contains(QStringLiteral("quest_1")));

    // The row turns to Done only with the server's inventory, which arrives after the result,
    // hence a second wait.
    ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().completedQuests.contains(QStringLiteral("quest_1")); }));
    EXPECT_EQ(alice.game->inventory.value().hpPotions, 50);
    EXPECT_EQ(text(row(QStringLiteral("quest_1")), "questDone"), QStringLiteral("Done"));
    EXPECT_EQ(text(row(QStringLiteral("quest_1")), "questNow"), QStringLiteral("<none>"));
    EXPECT_EQ(text(questSheet(), "questGuide"), QStringLiteral("Your level is still too low. Come back after growing a bit more."));
    EXPECT_EQ(text(questSheet(), "questBannerText"), *questSheet()->bannerText()) << "the banner stays";
}

// Opens the sheet before any quest list has arrived. The sheet itself has to ask for the
// inventory, then fill its rows in place without being reopened.
TEST_F(TownSheetsTest, anEmptyListAsksForTheInventoryOnceAndFillsInWhenTheListArrives) {
    openQuests(1, 1);
    ASSERT_TRUE(waitFor([&] { return sent("INVREQ") == 1; }));
    EXPECT_EQ(text(questSheet(), "questEmpty"), QStringLiteral("No quests available."));
    // The guide label exists but is empty, unlike questEmpty further down, which has to disappear
    // altogether.
    EXPECT_EQ(text(questSheet(), "questGuide"), QString());
    sendQuestList();
    EXPECT_NE(row(QStringLiteral("quest_1")), nullptr);
    EXPECT_EQ(text(questSheet(), "questEmpty"), QStringLiteral("<none>"));
    // Still one request: the arrival of the list must not set off another.
    EXPECT_EQ(sent("INVREQ"), 1);
}

// Puts a finished quest, one that is a single part short and one above the player's level side by
// side in the same list.
TEST_F(TownSheetsTest, rowsShowWhatIsShortAndWhatIsOutOfReach) {
    // quest_2 needs 5 scrap parts, so 4 leave it just one short, the closest case that must still
    // be refused.
    stock.materials.insert(QStringLiteral("material_scrap_part"), 4);
    stock.completedQuests << QStringLiteral("quest_1");
    sendInventory();
    sendQuestList();
    alice.game->level.setValue(5);
    openQuests(1, 1);
    // Oskel takes the quests for everyone only.
    QStringList rows;
    // The prefix questRow_ has 9 characters, so mid(9) leaves the bare quest id. The comparison
    // below covers the order of the rows as well as their number.
    for (QWidget* w : questSheet()->findChildren<QWidget*>())
        if (w->objectName().startsWith(QLatin1String("questRow_"))) rows << w->objectName().mid(9);
    EXPECT_EQ(rows, (QStringList{"quest_1", "quest_2", "quest_3", "quest_4"}));

    EXPECT_EQ(text(row(QStringLiteral("quest_1")), "questDone"), QStringLiteral("Done"));
    QAbstractButton* quest2 = action(QStringLiteral("quest_2"));
    ASSERT_NE(quest2, nullptr);
    EXPECT_FALSE(quest2->isEnabled()) << "one scrap part short";
    QWidget* need = row(QStringLiteral("quest_2"))->findChild<QWidget*>(QStringLiteral("questNeed_material_scrap_part"));
    ASSERT_NE(need, nullptr);
    EXPECT_TRUE(need->property("short").toBool());
    EXPECT_EQ(text(need, "chipText"), QStringLiteral("Scrap Part 4/5"));
    EXPECT_EQ(text(row(QStringLiteral("quest_2")), "questNow"), QStringLiteral("Now"));
    // The level was set to 5, one below what quest_4 asks for.
    EXPECT_EQ(text(row(QStringLiteral("quest_4")), "questLevel"), QStringLiteral("Requires Lv 6"));
    EXPECT_EQ(text(row(QStringLiteral("quest_4"))->findChild<QWidget*>(QStringLiteral("questReward_container_recovered_supply")),
                   "chipText"),
              QStringLiteral("Recovered Supply Crate ×3"));

    // The server's next inventory enables the button.
    stock.materials[QStringLiteral("material_scrap_part")] = 5;
    // The button is looked up again after this instead of reusing the earlier pointer, as the
    // sheet may have built its rows anew.
    sendInventory();
    ASSERT_NE(action(QStringLiteral("quest_2")), nullptr);
    EXPECT_TRUE(action(QStringLiteral("quest_2"))->isEnabled());
}

// A refusal repeated word for word must still count as a new event; otherwise the second press
// would seem to do nothing.
TEST_F(TownSheetsTest, everyRefusalShowsInTheBannerAndAMessageEvenTheSameOneTwice) {
    stock.materials.insert(QStringLiteral("material_broken_battery"), 1);
    sendInventory();
    sendQuestList();
    int results = 0;
    // Listening lasts as long as this subscription object, so it has to be kept in a variable
    // until the end of the test. It counts events, which shows a second equal refusal that the
    // unchanged text could not.
    const base::Subscription counting = alice.game->lastQuestResult.listen([&](const auto&) { ++results; });
    openQuests(2, 1, Lang::Ko);
    // Makes the desk refuse with this word whatever the stock holds, so the battery remains and
    // the quest can be tried again.
    desk.forcedRefusal = QStringLiteral("trading");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        click(action(QStringLiteral("quest_1")));
        ASSERT_TRUE(waitFor([&] { return results == attempt; })) << attempt;
        EXPECT_FALSE(questSheet()->bannerOk());
        EXPECT_EQ(text(questSheet(), "questBannerText"), QStringLiteral("거래 중에는 퀘스트를 완료할 수 없습니다."));
        EXPECT_EQ(snackText(), QStringLiteral("거래 중에는 퀘스트를 완료할 수 없습니다."));
        // Moves past the 700 ms in which a second press is ignored; without it the next click
        // would send nothing.
        clock.advance(700);
    }
    EXPECT_EQ(sent("QUEST"), 2);
    // A quest the server already counts as done asks for the inventory again.
    desk.forcedRefusal = QStringLiteral("done");
    click(action(QStringLiteral("quest_1")));
    // Waits for both effects, because the result and the new inventory request reach the test on
    // separate paths.
    ASSERT_TRUE(waitFor([&] { return results == 3 && sent("INVREQ") >= 1; }));
    EXPECT_EQ(text(questSheet(), "questBannerText"), QStringLiteral("이미 완료한 퀘스트입니다."));
}

// Takes the choice through all its ends in turn: a learned card, a cancelled confirmation, a
// refusal by the server and finally success.
TEST_F(TownSheetsTest, aSkillQuestIsTurnedInWithTheProtocolChosenAndConfirmed) {
    // One chip and five scrap parts, so that the quest's button can be pressed. Of the two
    // protocols already learned, flame vortex is the one tried below.
    stock.materials.insert(QStringLiteral("material_npu_chip"), 1);
    stock.materials.insert(QStringLiteral("material_scrap_part"), 5);
    stock.learnedSkills << QStringLiteral("skill_scatter_burst") << QStringLiteral("skill_flame_vortex");
    sendInventory();
    sendQuestList();
    alice.game->level.setValue(8);
    openQuests(5, 5);
    QAbstractButton* choose = action(QStringLiteral("quest_skill_1"));
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->text(), QStringLiteral("Choose a Protocol"));
    // For a skill quest the button opens the choice inside the same sheet; nothing is sent until a
    // protocol has been confirmed.
    click(choose);
    ASSERT_EQ(questSheet()->choosingQuestId(), QStringLiteral("quest_skill_1"));
    EXPECT_EQ(text(questSheet(), "skillWarning"), QStringLiteral("This choice is permanent. Choose wisely!"));
    QWidget* learned = questSheet()->findChild<QWidget*>(QStringLiteral("skillCard_skill_flame_vortex"));
    ASSERT_NE(learned, nullptr);
    EXPECT_TRUE(text(learned, "skillName").endsWith(QStringLiteral(" · Done")));
    // Had the card been open to choice, the confirmation would now be the top route.
    click(learned);
    EXPECT_EQ(routeName(), QStringLiteral("questSheet")) << "a learned protocol can not be chosen";

    // Presses the card of a protocol not yet learned, then the confirmation button named by
    // `answer`. It can be called again as long as the sheet is still on the choice.
    const auto choose_ = [&](const char* answer) {
        click(questSheet()->findChild<QWidget*>(QStringLiteral("skillCard_skill_overcurrent_field")));
        ASSERT_EQ(routeName(), QStringLiteral("skillConfirm"));
        click(inTop(QString::fromLatin1(answer)));
    };
    choose_("skillConfirmCancel");
    EXPECT_EQ(sent("QUEST"), 0) << "cancelled";

    desk.forcedRefusal = QStringLiteral("bad_skill_choice");
    choose_("skillConfirmLearn");
    ASSERT_TRUE(waitFor([&] { return questSheet()->bannerText().has_value(); }));
    // A skill quest adds the chosen protocol as a third argument after the quest and character
    // ids.
    EXPECT_EQ(lastSent("QUEST").mid(2), (QStringList{"quest_skill_1", "5", "skill_overcurrent_field"}));
    EXPECT_EQ(*questSheet()->bannerText(), QStringLiteral("Couldn't complete the quest."));
    EXPECT_EQ(questSheet()->choosingQuestId(), QStringLiteral("quest_skill_1")) << "a failure stays on the choice";

    desk.forcedRefusal.reset();
    // The refused attempt started the 700 ms pause too, so the clock has to pass it before the
    // next confirmation can send.
    clock.advance(700);
    choose_("skillConfirmLearn");
    // Waits for bannerOk() and not merely for a banner, since the text of the refusal is still
    // there and would end the wait at once.
    ASSERT_TRUE(waitFor([&] { return questSheet()->bannerOk(); }));
    EXPECT_EQ(*questSheet()->bannerText(),
              QStringLiteral("Combat Protocol Awakening complete — reward granted! Protocol installed!"));
    EXPECT_FALSE(questSheet()->choosingQuestId().has_value()) << "back to the list";
    // The Done mark on the row comes from the inventory, not from the banner, so it is checked
    // only after that line has arrived.
    ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().learnedSkills.contains(QStringLiteral("skill_overcurrent_field")); }));
    EXPECT_EQ(text(row(QStringLiteral("quest_skill_1")), "questDone"), QStringLiteral("Done"));
}

// Adds the exchange sheet and its quantity dialog to the town fixture. Recipes are addressed by
// id, and the amount of batteries decides how many exchanges are possible.
class ExchangeSheetTest : public TownSheetsTest {
protected:
    void openExchange(Lang lang = Lang::En) {
        showing.emplace(sheets::showNpcExchangeSheet(*navigator, *alice.game, lang));
        pump();
        ASSERT_NE(sheet(), nullptr);
    }
    QWidget* sheet() const { return find(QStringLiteral("npcExchangeSheet")); }
    // Needs an open exchange sheet; null means that the recipe is not listed.
    QWidget* exchangeRow(const char* id) const { return sheet()->findChild<QWidget*>(QStringLiteral("exchangeRow_") + id); }
    QAbstractButton* exchangeButton(const char* id) const {
        return exchangeRow(id)->findChild<QAbstractButton*>(QStringLiteral("exchangeButton"));
    }
    int rowCount() const {
        int n = 0;
        for (QWidget* w : sheet()->findChildren<QWidget*>())
            if (w->objectName().startsWith(QLatin1String("exchangeRow_"))) ++n;
        return n;
    }
    // Null unless the dialog is the top route. field() and dialogButton() use it unchecked, so
    // they may be called only while the dialog is open.
    QWidget* dialog() const { return routeName() == QLatin1String("exchangeQuantity") ? top() : nullptr; }
    // The input field bears the same name as the dialog's route.
    QLineEdit* field() const { return dialog()->findChild<QLineEdit*>(QStringLiteral("exchangeQuantity")); }
    QAbstractButton* dialogButton(const QString& name) const { return dialog()->findChild<QAbstractButton*>(name); }
    // Sets the amount outright instead of adding to it, and returns once the client has taken it
    // in.
    void setBatteries(int n) {
        stock.materials[QStringLiteral("material_broken_battery")] = n;
        sendInventory();
    }
};

TEST_F(ExchangeSheetTest, theBuiltInRecipesShowUntilTheServerSendsItsOwnAndAnEmptyListKeepsThem) {
    // Seven lies between two costs: enough for the HP recipe at 3, one short for the crate at 8.
    setBatteries(7);
    openExchange();
    EXPECT_EQ(rowCount(), 8);
    EXPECT_EQ(text(sheet(), "batteryBadge"), QStringLiteral("7"));
    EXPECT_FALSE(exchangeButton("battery_crate")->isEnabled()) << "needs 8";
    EXPECT_EQ(text(exchangeRow("battery_crate"), "exchangeOwned"), QStringLiteral("7"));
    EXPECT_TRUE(exchangeRow("battery_crate")->findChild<QLabel*>(QStringLiteral("exchangeOwned"))->property("short").toBool());
    EXPECT_TRUE(exchangeButton("battery_hp")->isEnabled());
    EXPECT_EQ(text(exchangeRow("battery_hp")->findChild<QWidget*>(QStringLiteral("exchangeOut")), "chipText"),
              QStringLiteral("HP Potion ×5"));

    // Each entry reads recipe id, item given, its amount, item received, its amount, so this one
    // trades 1 chip for 2 HP potions. The server's list replaces the eight built-in rows instead
    // of adding to them.
    sendLine(QStringLiteral("EXLIST npu_hp:material_npu_chip:1:potion_hp:2"));
    ASSERT_TRUE(waitFor([&] { return rowCount() == 1; }));
    EXPECT_NE(exchangeRow("npu_hp"), nullptr);
    sendLine(QStringLiteral("EXLIST -"));
    sendLine(QStringLiteral("EXLIST npu_hp:material_npu_chip:1:potion_hp:2,battery_hp:material_broken_battery:3:potion_hp:5"));
    ASSERT_TRUE(waitFor([&] { return rowCount() == 2; })) << "the empty list changed nothing";
}

// Checks the glyph as well as its font, because the right code point drawn in another font would
// show something else.
TEST_F(ExchangeSheetTest, questAndExchangeChipsDrawEachItemsOwnGlyphAndUnknownIdsAQuestionMark) {
    // Without the icon font loaded, the comparison of font families below would prove nothing.
    ASSERT_TRUE(ui::Fonts::itemIconsLoaded());
    const auto expectItemGlyph = [](QWidget* chip, char32_t catalogGlyph) {
        ASSERT_NE(chip, nullptr);
        auto* icon = chip->findChild<QLabel*>(QStringLiteral("chipIcon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->text(), hud::catalogIcon(catalogGlyph).text);
        // Only the family is compared, so the size of 16 asked for here does not matter.
        EXPECT_EQ(icon->font().family(), ui::Fonts::itemIcons(16).family());
    };
    sendQuestList();
    alice.game->level.setValue(5);
    openQuests(1, 1);
    const auto* crate = catalogs::kMaterialCatalog.find(u"container_recovered_supply");
    const auto* scrap = catalogs::kMaterialCatalog.find(u"material_scrap_part");
    // Both entries are dereferenced for their icons below, so a missing one has to end the test
    // here.
    ASSERT_TRUE(crate && scrap);
    expectItemGlyph(row(QStringLiteral("quest_4"))->findChild<QWidget*>(QStringLiteral("questReward_container_recovered_supply")),
                    crate->icon);
    expectItemGlyph(row(QStringLiteral("quest_2"))->findChild<QWidget*>(QStringLiteral("questNeed_material_scrap_part")),
                    scrap->icon);
    closeAll();

    // Recipe b takes an item that no catalog knows but gives a known one, so one row shows both
    // the fallback and a real glyph.
    sendLine(QStringLiteral("EXLIST a:material_npu_chip:1:potion_hp:2,b:mystery_item:1:material_scrap_part:2"));
    ASSERT_TRUE(waitFor([&] { return alice.game->npcExchanges.value().size() == 2; }));
    openExchange();
    expectItemGlyph(exchangeRow("a")->findChild<QWidget*>(QStringLiteral("exchangeIn")),
                    catalogs::kMaterialCatalog.find(u"material_npu_chip")->icon);
    expectItemGlyph(exchangeRow("a")->findChild<QWidget*>(QStringLiteral("exchangeOut")),
                    catalogs::kPotionCatalog.find(u"potion_hp")->icon);
    expectItemGlyph(exchangeRow("b")->findChild<QWidget*>(QStringLiteral("exchangeOut")), scrap->icon);
    // An id of no catalog keeps the question mark and its raw id.
    QWidget* unknown = exchangeRow("b")->findChild<QWidget*>(QStringLiteral("exchangeIn"));
    EXPECT_EQ(unknown->findChild<QLabel*>(QStringLiteral("chipIcon"))->text(), QString(QChar(0xe8fd)));
    EXPECT_EQ(text(unknown, "chipText"), QStringLiteral("mystery_item ×1"));
}

TEST_F(ExchangeSheetTest, everyRowWithItsExchangeButtonFitsTheSheetInEveryLanguageAndWindow) {
    setBatteries(12);
    for (const QSize window : {QSize(1280, 720), QSize(960, 540)}) {
        navigator->resize(window);
        for (Lang lang : kLangs) {
            SCOPED_TRACE(l10n::langCode(lang).toStdString() + " " + std::to_string(window.width()));
            openExchange(lang);
            pump();
            // Compares the joined list of faults with an empty string, so a failure prints every
            // fault and not just their number.
            EXPECT_EQ(testing_support::routeGeometryFaults(*navigator, 1).join(QLatin1Char('\n')).toStdString(), "");
            closeAll();
        }
    }
}

// Seven batteries at 3 each allow 7 / 3 = 2 exchanges, with 1 battery left over. All the numbers
// below follow from that limit.
TEST_F(ExchangeSheetTest, theQuantityDialogClampsTypedQuantitiesAndSendsWhatThePreviewShows) {
    setBatteries(7);
    openExchange();
    click(exchangeButton("battery_hp"));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(field()->text(), QStringLiteral("1"));
    EXPECT_EQ(text(dialog(), "exchangeHint"), QStringLiteral("Max 2"));
    EXPECT_EQ(dialogButton(QStringLiteral("exchangePreset_10")), nullptr) << "2 exchanges at most: no numbered preset";
    EXPECT_EQ(dialogButton(QStringLiteral("exchangePresetMax"))->text(), QStringLiteral("Max (2)"));
    EXPECT_EQ(text(dialog(), "exchangePreviewIn"), QStringLiteral("Broken Battery ×3"));
    EXPECT_EQ(text(dialog(), "exchangePreviewOut"), QStringLiteral("HP Potion ×5"));

    field()->clear();
    QTest::keyClicks(field(), QStringLiteral("ab"));
    EXPECT_EQ(field()->text(), QString()) << "digits only";
    EXPECT_FALSE(dialogButton(QStringLiteral("exchangeConfirm"))->isEnabled()) << "an empty field is 0";
    // Twenty nines exceed even an unsigned 64-bit integer, so the quantity must be clamped and not
    // wrap round or fall to 0. The preview shows the limit of 2: 2 × 3 = 6 batteries for 2 × 5 =
    // 10 potions.
    QTest::keyClicks(field(), QStringLiteral("99999999999999999999"));
    EXPECT_EQ(text(dialog(), "exchangePreviewIn"), QStringLiteral("Broken Battery ×6"));
    EXPECT_EQ(text(dialog(), "exchangePreviewOut"), QStringLiteral("HP Potion ×10"));
    EXPECT_EQ(field()->text(), QStringLiteral("99999999999999999999")) << "the field keeps the typed digits";
    click(dialogButton(QStringLiteral("exchangeConfirm")));
    EXPECT_EQ(routeName(), QStringLiteral("npcExchangeSheet"));
    ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().hpPotions == 10; }));
    // The clamped 2 is sent, not the digits still standing in the field.
    EXPECT_EQ(lastSent("EXCHANGE").mid(2), (QStringList{"battery_hp", "2"}));
    EXPECT_EQ(snackText(), QStringLiteral("Exchanged 2×"));
    // 7 - 6 = 1 battery is left, below the 3 the recipe costs, which is why its button is
    // disabled.
    EXPECT_EQ(text(sheet(), "batteryBadge"), QStringLiteral("1"));
    EXPECT_FALSE(exchangeButton("battery_hp")->isEnabled()) << "the rows follow the server's inventory";
}

// A numbered preset is offered as long as it does not exceed what the stock allows; the last
// button always carries the actual limit.
TEST_F(ExchangeSheetTest, presetsFollowWhatTheInventoryAllows) {
    setBatteries(300);
    openExchange(Lang::Ko);
    click(exchangeButton("battery_scrap"));  // 2 each: 150 exchanges
    for (const char* preset : {"exchangePreset_10", "exchangePreset_50", "exchangePreset_100"})
        EXPECT_NE(dialogButton(QString::fromLatin1(preset)), nullptr) << preset;
    EXPECT_EQ(dialogButton(QStringLiteral("exchangePresetMax"))->text(), QStringLiteral("최대 (150)"));
    click(dialogButton(QStringLiteral("exchangePreset_50")));
    EXPECT_EQ(field()->text(), QStringLiteral("50"));
    // Each exchange gives 3 scrap parts, so 50 of them give 150. It equals the limit on the Max
    // button only by coincidence.
    EXPECT_EQ(text(dialog(), "exchangePreviewOut"), QStringLiteral("고철 부품 ×150"));
    click(dialogButton(QStringLiteral("exchangePresetMax")));
    EXPECT_EQ(field()->text(), QStringLiteral("150"));
    click(dialogButton(QStringLiteral("exchangeCancel")));
    EXPECT_EQ(routeName(), QStringLiteral("npcExchangeSheet"));

    click(exchangeButton("battery_hp"));  // 100 exchanges: three presets
    // 300 / 3 = 100, so a preset equal to the limit is still offered.
    EXPECT_NE(dialogButton(QStringLiteral("exchangePreset_100")), nullptr);
    click(dialogButton(QStringLiteral("exchangeCancel")));
    EXPECT_EQ(sent("EXCHANGE"), 0);
}

TEST_F(ExchangeSheetTest, aSingleExchangeSaysNothingAndRefusalsSayWhy) {
    // Enough for three exchanges at 3 each. The first takes 3, and the refused ones take nothing,
    // so the remaining 6 keep the button enabled through the whole loop.
    setBatteries(9);
    openExchange(Lang::Ja);
    click(exchangeButton("battery_hp"));
    click(dialogButton(QStringLiteral("exchangeConfirm")));
    ASSERT_TRUE(waitFor([&] { return alice.game->lastExchange.value().has_value(); }));
    // A single exchange shows no message, whereas the exchange of two in the dialog test does.
    EXPECT_EQ(snackText(), QString());

    const std::pair<const char*, const char*> refusals[] = {{"need_item", "素材が足りません"},
                                                            {"trading", "取引中は交換できません"},
                                                            {"busy", "今は交換できません"}};
    for (const auto& [word, message] : refusals) {
        clock.advance(700);
        desk.forcedRefusal = QString::fromLatin1(word);
        // Clears the message of the previous refusal, so the wait below can end only on a new one.
        navigator->clearSnackBars();
        click(exchangeButton("battery_hp"));
        click(dialogButton(QStringLiteral("exchangeConfirm")));
        const QString expected = QString::fromUtf8(message);
        ASSERT_TRUE(waitFor([&] { return snackText() == expected; })) << word;
    }
}

// Operation 1 counts the finished skill quests, operation 2 needs level 128 and spent points, and
// operation 3 has no tracking and stays in progress.
TEST_F(TownSheetsTest, theMissionFollowsLevelSpentPointsAndSkillQuests) {
    struct Case {
        const char* name;
        int level;
        int spent;          // -1: no level-up points event yet
        QStringList done;   // the server's completed quests, none: the inventory has not arrived
        std::optional<QStringList> remembered;  // quests the companion memory holds
        const char* statuses[3];
    };
    // The order of the cases matters: the first relies on no inventory having arrived, which
    // cannot be undone afterwards. The level is capped in the display, so 200 shows as 128/128,
    // and with 0 points spent that operation is still in progress.
    const Case cases[] = {
        {"before the inventory, from memory", 128, -1, {}, QStringList{"quest_skill_1"}, {"1/3", "128/128", "In progress"}},
        {"no points spent", 200, 0, {"quest_skill_1", "quest_skill_2"}, std::nullopt, {"2/3", "128/128", "In progress"}},
        {"points spent", 200, 3, {"quest_skill_1", "quest_skill_2", "quest_skill_3"}, std::nullopt,
         {"Done", "Done", "In progress"}},
        {"level 0", 0, 3, {}, std::nullopt, {"0/3", "0/128", "In progress"}},
    };
    for (const Case& c : cases) {
        if (c.remembered) {
            // This memory lasts into the later cases. The final one nevertheless expects 0/3,
            // which shows that once an inventory has arrived it outweighs the memory.
            for (const QString& id : *c.remembered) alice.game->completeQuest(id);
        } else {
            // Replaces the list instead of adding to it, so a case can also take quests away
            // again.
            stock.completedQuests = c.done;
            sendInventory();
        }
        alice.game->level.setValue(c.level);
        if (c.spent >= 0) {
            sendLine(QStringLiteral("LVUPPT 0 0 0 0 0 0 0 0 0 0 0 %1").arg(c.spent));
            // The last number of the line arrives as defSpent. The value is tested for presence
            // first, because it is unset until the first such line.
            ASSERT_TRUE(waitFor([&] { return alice.game->lvUpPoints.value() && alice.game->lvUpPoints.value()->defSpent == c.spent; }));
        }
        showing.emplace(sheets::showMissionSheet(*navigator, *alice.game, Lang::En));
        pump();
        QWidget* sheet = find(QStringLiteral("missionSheet"));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(text(sheet, "sheetBadge"), QStringLiteral("Lv %1").arg(c.level)) << c.name;
        for (int i = 0; i < 3; ++i) {
            QWidget* op = sheet->findChild<QWidget*>(QStringLiteral("missionRow_%1").arg(i + 1));
            ASSERT_NE(op, nullptr);
            EXPECT_EQ(text(op, "missionStatus"), QString::fromLatin1(c.statuses[i])) << c.name << " operation " << i + 1;
        }
        EXPECT_EQ(text(sheet->findChild<QWidget*>(QStringLiteral("missionRow_3")), "missionNote"),
                  QStringLiteral("Clear tracking isn't ready yet — showing guidance only."));
        closeAll();
    }
}

// Sends Escape once to the map underneath and once to the sheet itself; either way only the top
// route may close.
TEST_F(TownSheetsTest, escapeClosesTheTopSheetWhereverTheFocusIs) {
    // The full-screen map below the sheets holds the focus, as after a click on it.
    std::optional<QCoro::Task<>> map;
    // Kept apart from `showing`, which the sheets opened on top replace with every round.
    map.emplace(game_map::showFullscreenMap(navigator, *alice.game));
    pump();
    ASSERT_EQ(routeName(), "fullscreen-map");
    QWidget* mapView = top();
    mapView->setFocus();
    struct Case {
        const char* route;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"questSheet", [&] { showing.emplace(sheets::showQuestSheet(*navigator, *alice.game, 1, 1, Lang::En)); }},
        {"missionSheet", [&] { showing.emplace(sheets::showMissionSheet(*navigator, *alice.game, Lang::En)); }},
        {"npcExchangeSheet", [&] { showing.emplace(sheets::showNpcExchangeSheet(*navigator, *alice.game, Lang::En)); }},
        {"plainDialog", [&] { navigator->showDialog(new QLabel(QStringLiteral("A dialog")), QStringLiteral("plainDialog")); }},
    };
    for (const Case& c : cases) {
        for (const bool focusBelow : {true, false}) {
            SCOPED_TRACE(std::string(c.route) + (focusBelow ? ", focus on the map" : ", focus in the sheet"));
            c.open();
            pump();
            ASSERT_EQ(routeName(), QLatin1String(c.route));
            // With the focus in the sheet, the key goes to its focused child if it has one,
            // otherwise to the sheet itself.
            QWidget* receiver = focusBelow ? mapView : top()->focusWidget() ? top()->focusWidget() : top();
            QTest::keyClick(receiver, Qt::Key_Escape);
            pump();
            EXPECT_EQ(routeName(), "fullscreen-map") << "the sheet closed, the map stays";
        }
    }
    // With no sheet left the map's own back action closes it.
    QTest::keyClick(mapView, Qt::Key_Escape);
    pump();
    EXPECT_NE(routeName(), "fullscreen-map");
}

// Walks through every sheet once per language. The stock is altered for the skill choice and put
// back afterwards, so each language starts from the same state.
TEST_F(TownSheetsTest, screenshotsOfEachSheetInFourLanguages) {
    stock.materials.insert(QStringLiteral("material_broken_battery"), 12);
    stock.materials.insert(QStringLiteral("material_npu_chip"), 1);
    stock.materials.insert(QStringLiteral("material_scrap_part"), 3);
    stock.completedQuests << QStringLiteral("quest_skill_1");
    stock.learnedSkills << QStringLiteral("skill_flame_vortex");
    sendInventory();
    sendQuestList();
    alice.game->level.setValue(8);
    sendLine(QStringLiteral("LVUPPT 0 0 0 0 0 0 0 0 0 0 0 2"));
    for (Lang lang : kLangs) {
        track(sheets::TownNpcSheet::show(*navigator, *alice.game, 5, 5, lang, {}), npcClosed);
        pump();
        save(QStringLiteral("town_npc"), lang);
        closeAll();

        openQuests(6, 2, lang);
        // Forces a refusal, so the picture includes the banner and quest_1 stays open for the next
        // language.
        desk.forcedRefusal = QStringLiteral("need_item");
        click(action(QStringLiteral("quest_1")));
        ASSERT_TRUE(waitFor([&] { return questSheet()->bannerText().has_value(); }));
        save(QStringLiteral("quests"), lang);
        closeAll();
        desk.forcedRefusal.reset();

        // quest_skill_1 has to be open again, or its row would offer no choice to take a picture
        // of.
        stock.completedQuests.clear();
        sendInventory();
        openQuests(5, 5, lang);
        // Five parts fulfil the skill quest. They are sent while the sheet is open, and the button
        // is looked up only after the update.
        stock.materials[QStringLiteral("material_scrap_part")] = 5;
        sendInventory();
        click(action(QStringLiteral("quest_skill_1")));
        save(QStringLiteral("quest_skill_choice"), lang);
        closeAll();
        // Restores the finished quest and the 3 parts for the remaining pictures and the next
        // language. The list was cleared above, so this does not add a duplicate.
        stock.completedQuests << QStringLiteral("quest_skill_1");
        stock.materials[QStringLiteral("material_scrap_part")] = 3;
        sendInventory();

        showing.emplace(sheets::showNpcExchangeSheet(*navigator, *alice.game, lang));
        pump();
        save(QStringLiteral("npc_exchange"), lang);
        click(find(QStringLiteral("npcExchangeSheet"))
                  ->findChild<QWidget*>(QStringLiteral("exchangeRow_battery_hp"))
                  ->findChild<QAbstractButton*>(QStringLiteral("exchangeButton")));
        save(QStringLiteral("exchange_quantity"), lang);
        closeAll();

        showing.emplace(sheets::showMissionSheet(*navigator, *alice.game, lang));
        pump();
        save(QStringLiteral("mission"), lang);
        closeAll();
        // More than the 700 ms pause after a press, so the first quest press in the next language
        // is not swallowed.
        clock.advance(800);
    }
}

}  // namespace
