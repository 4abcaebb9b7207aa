// The companion's view of a real game object: the microphone's game, the AI guide's snapshot and
// narration's source.
#include <gtest/gtest.h>

#include "features/game/hud/companion_game_bridge.h"
#include "game/game_fixture.h"

namespace {

// Exercises the bridge that gives the companion its view of a real game object, which the shared
// game fixture builds. The tests set the game's observable values, take a view through the bridge
// and compare what it reports. The other direction is covered too: a call name and a goal are
// written through the bridge and read back from the game's AI memory.
class CompanionGameBridgeTest : public game_test::GameFixture {};

TEST_F(CompanionGameBridgeTest, theMicrophoneDrivesTheGameAndFollowsItsHud) {
    game::IsoHuntGameOptions options;
    options.characterId = QStringLiteral("char-7");
    makeGame(character::CharacterGender::female, options);
    game->controlPadPlacement.setValue(hud::ControlPadPlacement::leftBottom);
    game->potionBarVisible.setValue(false);
    const hud::MicGame mic = hud::micGameOf(*game);
    EXPECT_EQ(mic.characterId, QStringLiteral("char-7"));
    EXPECT_TRUE(mic.padOnLeft);
    EXPECT_FALSE(mic.potionBarVisible);
    // An empty list of intents counts as a failed command with one Korean error line, not as a
    // silent success.
    const companion::VoiceCommandResult nothing = mic.executor({});
    EXPECT_FALSE(nothing.ok);
    EXPECT_EQ(nothing.errors, QStringList{QStringLiteral("명령을 이해하지 못했어요.")});
    ASSERT_TRUE(mic.contextLine);
    EXPECT_TRUE(mic.contextLine()->startsWith(QStringLiteral("[현재 상태] 이름:Tester")));
    // The spaces around the name are stripped before it is stored.
    mic.callNameSetter(QStringLiteral("  대장  "));
    EXPECT_EQ(game->aiMemory.value().callName, QStringLiteral("대장"));
}

TEST_F(CompanionGameBridgeTest, theGuideSnapshotReadsTheGameAtThatMoment) {
    makeGame();
    game->hp.setValue(10);
    game->maxHp.setValue(200);
    zone::InventoryState inventory;
    inventory.hpPotions = 7;
    inventory.stackables.set(QStringLiteral("s1_weapon"), 1);
    game->inventory.setValue(inventory);
    game->setPlayerGoal(QStringLiteral("레벨 15"), QStringLiteral("강남 전에"));
    const companion::AiChatContext context = hud::aiChatContextOf(*game);
    EXPECT_EQ(context.characterName, QStringLiteral("Tester"));
    EXPECT_EQ(context.level, std::nullopt);  // no progression event yet
    EXPECT_EQ(context.hpPotions, 7);
    // The stackable's id is shown by its display name, followed by its count.
    EXPECT_EQ(context.gearSummary, QStringLiteral("벡터 블레이드×1"));
    EXPECT_EQ(context.goal, QStringLiteral("레벨 15"));
    // 10 of 200 is 5%, low enough for the block to add its danger mark.
    EXPECT_TRUE(context.toPromptBlock().contains(QStringLiteral("HP: 10/200 (5%) [위험]")));
    // The source writes through to the game it was given, so this goal replaces the one set above.
    hud::GameNarrationSource narration(*game);
    narration.setPlayerGoal(QStringLiteral("물약 모으기"), std::nullopt);
    EXPECT_EQ(game->aiMemory.value().goal, QStringLiteral("물약 모으기"));
    EXPECT_EQ(narration.buildNarrationContext().values.value(QStringLiteral("name")), companion::NarrationValue(QStringLiteral("Tester")));
}

}  // namespace
