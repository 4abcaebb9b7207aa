// A town character on the game page over the local stack (identity-service emulator, game-server peer,
// zone peer with its world): the character's tap opens its sheet through the page, and a quest taken
// from it is turned in to the zone world and remembered.
#include <QAbstractButton>
#include <QTest>

#include "features/game/sheets/quest_sheet.h"
#include "features/game/sheets/town_npc_sheet.h"
#include "page_stack_fixture.h"
#include "world/render/town_npc_component.h"

namespace {

class TownPageTest : public page_test::PageStackTest {
protected:
    // Opens the page and waits until the connection, player, characters, quest list and inventory
    // are all there. They are separate conditions because a test that went on after only some of
    // them could find an empty quest sheet or a disabled button.
    game::GamePage* enterZone(std::shared_ptr<game::GamePageDeps> deps) {
        game::GamePage* page = openPage(std::move(deps));
        const bool shown = runUntil([&] {
            game::IsoHuntGame* g = page->game();
            return connected() && g && g->player() && !g->isoWorld().townNpcs.empty() &&
                   !g->quests.value().isEmpty() && g->inventory.value().ready;
        });
        // `EXPECT`, since an `ASSERT` cannot be used in a function that returns a value. The page
        // is returned even on failure, so the caller has to check `HasFailure` before using the
        // game.
        EXPECT_TRUE(shown) << page->statusLine().toStdString();
        return page;
    }
    // Null unless the route on top has this name, so a sheet that exists but is covered by another
    // one does not count.
    QWidget* onTop(const QString& name) const {
        const ui::Route* top = navigator->top();
        return top && top->name() == name ? top->content() : nullptr;
    }
    // A null widget fails the test but returns only from this helper; the caller goes on. The pump
    // lets the route opened by the click come up before the next lookup.
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        pump();
    }
};

TEST_F(TownPageTest, aQuestTakenFromATownCharacterIsCompletedInTheZone) {
    // Declared before the page's dependencies because the callback below holds a reference to it
    // for as long as the sheet can speak.
    std::vector<std::pair<QString, int>> spoken;
    auto deps = makeDeps();
    // Opens the real sheet but fixes the language to English, which the texts checked below depend
    // on, and records what the character says together with the speaker number.
    deps->sheets.npc = [&spoken](QWidget* context, game::IsoHuntGame& g, int catalogId, int npcId) -> QCoro::Task<> {
        co_await sheets::TownNpcSheet::show(*ui::Navigator::of(context), g, catalogId, npcId, l10n::Lang::En,
                                            [&spoken](const QString& text, int speaker) { spoken.emplace_back(text, speaker); });
    };
    game::GamePage* page = enterZone(deps);
    // Stops here if the zone was not reached; the next line follows the game pointer without a
    // check.
    ASSERT_FALSE(HasFailure());
    game::IsoHuntGame& g = *page->game();

    // The world's first town character: what a tap on it hands to the page.
    const game::TownNpcComponent* npc = g.isoWorld().townNpcs.begin()->second;
    // The greeting and speaker number below belong to this catalog entry, so another first
    // character should fail here and not at a puzzling text.
    ASSERT_EQ(npc->catalogId(), 1);
    g.onOpenNpcSheet(npc->npcId(), npc->catalogId());
    ASSERT_TRUE(run(1000, [&] { return onTop(QStringLiteral("townNpcSheet")) != nullptr; }));
    // Exactly one line: opening the sheet must greet once, not again on a rebuild.
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0], std::make_pair(QStringLiteral("Hi, I'm Oskel. How can I help you?"), 4));

    click(onTop(QStringLiteral("townNpcSheet"))->findChild<QWidget*>(QStringLiteral("npcOption_quests")));
    QWidget* quests = onTop(QStringLiteral("questSheet"));
    ASSERT_NE(quests, nullptr);
    QWidget* row = quests->findChild<QWidget*>(QStringLiteral("questRow_quest_1"));
    ASSERT_NE(row, nullptr);
    auto* complete = row->findChild<QAbstractButton*>(QStringLiteral("questAction"));
    ASSERT_NE(complete, nullptr);
    ASSERT_TRUE(complete->isEnabled()) << "a new hunter holds the one battery the first quest asks for";
    // Read before the click, so the reward is checked as a gain of 50 whatever the hunter started
    // with.
    const int potionsBefore = g.inventory.value().hpPotions;
    click(complete);

    // Fetched again after the click: the quest sheet must still be on top, as its banner is where
    // the outcome is shown.
    auto* sheet = dynamic_cast<sheets::QuestSheet*>(onTop(QStringLiteral("questSheet")));
    ASSERT_NE(sheet, nullptr);
    // The completed quest has to come back in the zone's inventory, not just be marked by the
    // sheet. The item checks below do not wait again, so they rely on that same inventory carrying
    // the reward and the used battery.
    ASSERT_TRUE(run(3000, [&] { return g.inventory.value().completedQuests.contains(QStringLiteral("quest_1")); }));
    EXPECT_TRUE(sheet->bannerOk());
    EXPECT_EQ(sheet->bannerText(), QStringLiteral("Recover a Broken Battery complete — reward granted!"));
    EXPECT_EQ(g.inventory.value().hpPotions, potionsBefore + 50);
    EXPECT_EQ(g.inventory.value().materials.count(QStringLiteral("material_broken_battery")), 0);
    EXPECT_TRUE(g.aiMemory.value().completedQuests.contains(QStringLiteral("quest_1")));
    QStringList quest;
    // Each match overwrites the one before, so the last QUEST line is kept. If none was sent the
    // list stays empty and the comparison fails.
    for (const auto& r : zonePeer->received())
        if (r.line.startsWith(QLatin1String("QUEST "))) quest = r.line.split(QLatin1Char(' '));
    // Drops the first two words and compares all the rest, so an extra word after the character's
    // id would also fail.
    EXPECT_EQ(quest.mid(2), (QStringList{"quest_1", QString::number(npc->npcId())}));
}

}  // namespace
