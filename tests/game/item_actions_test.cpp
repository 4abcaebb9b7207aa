// Item, skill and quest requests of the game object: local refusals, cooldowns and debounces under the
// manual clock, and what reaches the page's callbacks.
#include "routing_fixture.h"

namespace {

using game_test::RoutingFixture;

// The list `sent` declared here hides the base fixture's member of the same name, so attack counts
// have to be read as `GameFixture::sent.attacks`. Each callback writes one line of text, which
// lets a test check which requests got out, their arguments and their order in a single
// comparison.
class ItemActions : public RoutingFixture {
protected:
    void SetUp() override {
        RoutingFixture::SetUp();
        game::IsoHuntGameOptions options;
        options.onUsePotion = [this](const QString& id) { sent << QStringLiteral("USEITEM ") + id; };
        // Returns a rising number, 1 for the first box that gets through and 2 for the second. A
        // gap in the numbers would show that a refused call had reached the page; a refusal itself
        // gives -1.
        options.onOpenContainer = [this](const QString& id) {
            sent << QStringLiteral("OPENBOX ") + id;
            return ++seq;
        };
        options.onEnhance = [this](const QString& id) { sent << QStringLiteral("ENHANCE ") + id; };
        options.onExchange = [this](const QString& id, int n) { sent << QStringLiteral("EXCHANGE %1 %2").arg(id).arg(n); };
        // Without a skill the pattern ends in a space, so "QUEST quest_1 3 " is trimmed to "QUEST
        // quest_1 3".
        options.onQuest = [this](const QString& id, int npc, const QString& skill) {
            sent << QStringLiteral("QUEST %1 %2 %3").arg(id).arg(npc).arg(skill).trimmed();
        };
        makeRoutedGame(character::CharacterGender::male, std::move(options));
        game->onSkillUse = [this](const QString& id) { sent << QStringLiteral("SKILL ") + id; };
    }
    // Replaces the whole inventory instead of changing the current one: whatever `fill` leaves out
    // goes back to its default, including items from an earlier call. The state is marked ready
    // because an inventory that isn't ready leaves quest answers to the game's own memory.
    void holding(const std::function<void(zone::InventoryState&)>& fill) {
        zone::InventoryState inv;
        inv.ready = true;
        fill(inv);
        game->inventory.setValue(inv);
    }

    QStringList sent;
    int seq = 0;
};

TEST_F(ItemActions, potionsNeedACountButHaveNoLocalCooldown) {
    struct Row {
        const char* id;
        int count;
        bool accepted;
    };
    // The potion_mana row sets neither count, so its 5 appears just in the failure message; the
    // row checks that an id other than the two known potions is refused.
    for (const Row& row : {Row{"potion_hp", 0, false}, Row{"potion_hp", 1, true}, Row{"potion_crit", 2, true},
                           Row{"potion_mana", 5, false}}) {
        holding([&](zone::InventoryState& inv) {
            inv.hpPotions = QLatin1String(row.id) == QLatin1String("potion_hp") ? row.count : 0;
            inv.critPotions = QLatin1String(row.id) == QLatin1String("potion_crit") ? row.count : 0;
        });
        sent.clear();
        EXPECT_EQ(game->usePotion(QLatin1String(row.id)), row.accepted) << row.id << " x" << row.count;
        EXPECT_EQ(sent.size(), row.accepted ? 1 : 0);
    }
    holding([](zone::InventoryState& inv) { inv.hpPotions = 1; });
    EXPECT_TRUE(game->usePotion(QStringLiteral("potion_hp")));
    EXPECT_TRUE(game->usePotion(QStringLiteral("potion_hp"))) << "the count falls only with the next inventory";
    EXPECT_EQ(game->potionCdRemainMs(QStringLiteral("potion_hp")), 0);
    // The accepted uses above may have left cues behind, so the list is emptied before the silent
    // use is checked. The last call leaves out the second argument and gets the drink cue, so
    // feedback is on by default.
    cues.clear();
    EXPECT_TRUE(game->usePotion(QStringLiteral("potion_hp"), false));
    EXPECT_TRUE(cues.empty()) << "no drink cue without feedback";
    game->usePotion(QStringLiteral("potion_hp"));
    EXPECT_EQ(cueKinds(), std::vector{game_audio::AudioCue::potionDrink});
}

TEST_F(ItemActions, aLearnedSkillStartsItsCooldownAtOnce) {
    const QString skill = QStringLiteral("skill_scatter_burst");  // 6 s
    EXPECT_FALSE(game->useSkill(skill)) << "not learned";
    holding([&](zone::InventoryState& inv) { inv.learnedSkills = {skill}; });
    EXPECT_TRUE(game->useSkill(skill));
    EXPECT_EQ(game->skillCooldownRemainMs(skill), 6000);
    // The refused try at 5999 ms must not restart the cooldown: 1 ms later, at exactly 6000 ms,
    // the skill is accepted again. That gives two lines in `sent` for the two accepted uses.
    clock.advance(5999);
    EXPECT_FALSE(game->useSkill(skill));
    EXPECT_EQ(game->skillCooldownRemainMs(skill), 1);
    clock.advance(1);
    EXPECT_TRUE(game->useSkill(skill));
    EXPECT_EQ(sent, (QStringList{QStringLiteral("SKILL ") + skill, QStringLiteral("SKILL ") + skill}));
    EXPECT_FALSE(game->useSkill(QStringLiteral("skill_unknown")));
}

TEST_F(ItemActions, requestsAreDebouncedFor700MsPerId) {
    holding([](zone::InventoryState& inv) { inv.materials.set(QStringLiteral("box_a"), 2); });
    EXPECT_EQ(game->openContainer(QStringLiteral("box_b")), -1) << "none held";
    EXPECT_EQ(game->openContainer(QStringLiteral("box_a")), 1);
    // The window is closed at 699 ms and open at 700 ms, counted from the accepted call. The
    // refusal in between neither renews it nor reaches the callback, as the next number is 2.
    clock.advance(699);
    EXPECT_EQ(game->openContainer(QStringLiteral("box_a")), -1);
    clock.advance(1);
    EXPECT_EQ(game->openContainer(QStringLiteral("box_a")), 2);

    // The clock stands still from here on, so what gets through does so because its id has a
    // window of its own.
    EXPECT_TRUE(game->enhanceSet(QStringLiteral("s1")));
    EXPECT_TRUE(game->enhanceSet(QStringLiteral("s2"))) << "each set has its own window";
    EXPECT_FALSE(game->enhanceSet(QStringLiteral("s1")));
    // A count of 0 is raised to 1 before it is sent, as the expected "EXCHANGE ex1 1" shows.
    EXPECT_TRUE(game->exchange(QStringLiteral("ex1"), 0));
    EXPECT_TRUE(game->sendQuest(QStringLiteral("quest_1"), 3));
    EXPECT_TRUE(game->sendQuest(QStringLiteral("quest_2"), 3, QStringLiteral("skill_plasma_shot")));
    // Sending quest_2 in between does not free quest_1, whose window is still running.
    EXPECT_FALSE(game->sendQuest(QStringLiteral("quest_1"), 3));
    EXPECT_EQ(sent, (QStringList{"OPENBOX box_a", "OPENBOX box_a", "ENHANCE s1", "ENHANCE s2", "EXCHANGE ex1 1",
                                 "QUEST quest_1 3", "QUEST quest_2 3 skill_plasma_shot"}));
}

TEST_F(ItemActions, aQuestWithoutThePagesCallbackStillOpensItsWindow) {
    makeGame();
    // The request counts as made even with no handler to receive it, and it starts the debounce
    // that refuses the second call.
    EXPECT_TRUE(game->sendQuest(QStringLiteral("quest_1"), 1));
    EXPECT_FALSE(game->sendQuest(QStringLiteral("quest_1"), 1));
    EXPECT_EQ(game->openContainer(QStringLiteral("box_a")), -1);
}

TEST_F(ItemActions, questMemoryBeforeAndAfterTheFirstInventory) {
    // The id is stored without the surrounding spaces, so the later call with plain "quest_1"
    // finds it already there.
    game->completeQuest(QStringLiteral("  quest_1 "));
    const auto memory = game->aiMemory.value();
    EXPECT_EQ(memory.completedQuests, QStringList{QStringLiteral("quest_1")});
    EXPECT_EQ(memory.updatedAtMs, clock.nowMs());
    // Moving the clock makes an unwanted second write visible, since it would carry a time 500 ms
    // later.
    clock.advance(500);
    game->completeQuest(QStringLiteral("quest_1"));
    EXPECT_EQ(game->aiMemory.value().updatedAtMs, memory.updatedAtMs) << "a known quest changes nothing";
    EXPECT_TRUE(game->isQuestDone(QStringLiteral("quest_1"))) << "from the memory before any inventory";
    holding([](zone::InventoryState& inv) { inv.completedQuests = {QStringLiteral("quest_2")}; });
    EXPECT_FALSE(game->isQuestDone(QStringLiteral("quest_1"))) << "the inventory decides once it is ready";
    EXPECT_TRUE(game->isQuestDone(QStringLiteral("quest_2")));
}

TEST_F(ItemActions, nothingFromTheHudWhileTrading) {
    loadedPlayer();
    // With three potions held and one in the slot, the open trade is the thing that stops the use;
    // the same calls succeed once the trade is gone.
    holding([](zone::InventoryState& inv) { inv.hpPotions = 3; });
    game->quickSlots().assign(0, QStringLiteral("potion_hp"));
    // A default trade state is enough, because trading is judged by whether a value is present and
    // not by what it holds.
    game->trade.setValue(zone::TradeState{});
    game->useQuickSlot(0);
    game->attackFromHud();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(GameFixture::sent.attacks, 0);
    game->trade.setValue(std::nullopt);
    game->useQuickSlot(0);
    game->attackFromHud();
    EXPECT_EQ(sent, QStringList{QStringLiteral("USEITEM potion_hp")});
    EXPECT_EQ(GameFixture::sent.attacks, 1);
}

TEST_F(ItemActions, theMagneticToggleSwitchesBetweenMagneticAndOff) {
    game->toggleMagnetic();
    EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::magnetic);
    game->toggleMagnetic();
    EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::off);
}

}  // namespace
