// Spoken commands carried out by the game object, with their Korean replies and what they send; the
// companion's context line for a few game states; the game's own narration triggers.
#include "routing_fixture.h"
#include "services/ai_chat/hunting_advice.h"
#include "world/render/snapshot_interpolator.h"

namespace {

using game::VoiceAction;
using game::VoiceCommandResult;
using game::VoiceIntent;
using game_test::RoutingFixture;

// Tests fill in just the fields their command needs. The check matters because calling an empty
// std::function throws.
VoiceIntent intent(VoiceAction action, const std::function<void(VoiceIntent&)>& fill = {}) {
    VoiceIntent i;
    i.action = action;
    if (fill) fill(i);
    return i;
}

class VoiceCommands : public RoutingFixture {
protected:
    void SetUp() override {
        RoutingFixture::SetUp();
        // Filled in before the game is made, as the options are handed over at construction; the
        // callbacks below it are set on the finished game.
        game::IsoHuntGameOptions options;
        options.onEquip = [this](const QString& id) { sent << QStringLiteral("EQUIP ") + id; };
        options.onUnequip = [this](const QString& slot) { sent << QStringLiteral("UNEQUIP ") + slot; };
        options.onUsePotion = [this](const QString& id) { sent << QStringLiteral("USEITEM ") + id; };
        makeRoutedGame(character::CharacterGender::male, std::move(options));
        game->onOpenFullMap = [this] { sent << QStringLiteral("open map"); };
        game->onOpenGearSheet = [this] { sent << QStringLiteral("open gear"); };
        game->onOpenSoundSettings = [this] { sent << QStringLiteral("open sound"); };
        // Stands in for the user interface with a single flag. Closing reports whether something
        // was open, which is how the game tells a closed sheet from having nothing to close.
        game->isVoiceUiOpen = [this] { return sheetOpen; };
        game->onCloseTopVoiceUi = [this] {
            const bool was = sheetOpen;
            sheetOpen = false;
            return was;
        };
        // The command table relies on this stock: five HP potions and two of the three s2 parts,
        // with the armor missing. No s1 or s3 item is owned, so those commands are refused.
        zone::InventoryState inv;
        inv.ready = true;
        inv.hpPotions = 5;
        inv.stackables.set(QStringLiteral("s2_weapon"), 1);
        inv.stackables.set(QStringLiteral("s2_accessory"), 1);
        game->inventory.setValue(inv);
    }

    // Hides the fixture's own `sent` record, so the checks here see just the lines written by the
    // callbacks above. That is why rows which switch auto combat expect an empty list.
    QStringList sent;
    bool sheetOpen = false;
};

TEST_F(VoiceCommands, eachCommandAnswersAndSends) {
    // `expected` holds the errors, the success flag and the spoken reply, in that order. All rows
    // run on one game, so state left by a row is still there for the next.
    struct Row {
        std::vector<VoiceIntent> intents;
        VoiceCommandResult expected;
        QStringList sends;
    };
    const auto say = [](const char* text) { return [text](VoiceIntent& i) { i.say = QString::fromUtf8(text); }; };
    // A command that partly fails can still succeed as a whole: the run potion is not owned, but
    // the stop beside it works, so the result has no error and carries the reply of the stop
    // alone.
    const std::vector<Row> rows = {
        {{}, {{"명령을 이해하지 못했어요."}, false, {}}, {}},
        {{intent(VoiceAction::unknown, [](VoiceIntent& i) { i.errors = {"그건 못 해요"}; })},
         {{"그건 못 해요"}, false, {}}, {}},
        {{intent(VoiceAction::potion, [](VoiceIntent& i) { i.potionId = "potion_hp"; })}, {{}, true, "물약 먹었어"},
         {"USEITEM potion_hp"}},
        {{intent(VoiceAction::potion, [](VoiceIntent& i) {
             i.potionId = "potion_hp";
             // A count of 3 becomes three separate use requests, one per potion, with a single
             // reply.
             i.count = 3;
         })},
         {{}, true, "물약 3개 먹었어"},
         {"USEITEM potion_hp", "USEITEM potion_hp", "USEITEM potion_hp"}},
        {{intent(VoiceAction::potion, [](VoiceIntent& i) { i.potionId = "potion_run"; }), intent(VoiceAction::stop)},
         {{}, true, "모든 자동 동작을 멈췄어요"},
         {}},
        {{intent(VoiceAction::equip, [](VoiceIntent& i) { i.setId = "s2"; })},
         {{}, true, "퀀텀(체력형) 세트에서 가진 2부위만 착용했어(갑옷 없음)"},
         {"EQUIP s2_weapon", "EQUIP s2_accessory"}},
        {{intent(VoiceAction::equip, [](VoiceIntent& i) { i.setId = "s1"; })},
         {{"벡터(공격형) 세트 아이템이 인벤토리에 없어 착용할 수 없어"}, false, {}},
         {}},
        {{intent(VoiceAction::equip, [](VoiceIntent& i) { i.gearId = "s2_weapon"; })},
         {{}, true, "퀀텀 블레이드을(를) 착용"},
         {"EQUIP s2_weapon"}},
        {{intent(VoiceAction::equip, [](VoiceIntent& i) { i.gearId = "s3_armor"; })},
         {{"크롬 프레임이(가) 인벤토리에 없어 착용할 수 없어"}, false, {}},
         {}},
        {{intent(VoiceAction::unequip, [](VoiceIntent& i) { i.slot = "armor"; })}, {{}, true, "장비를 해제했어요"},
         {"UNEQUIP armor"}},
        {{intent(VoiceAction::openMenu, [](VoiceIntent& i) { i.menuTarget = "map"; })}, {{}, true, "지도를 열었어"},
         {"open map"}},
        {{intent(VoiceAction::openMenu, [](VoiceIntent& i) { i.menuTarget = "inventory"; })},
         {{}, true, "인벤토리를 열었어"},
         {"open gear"}},
        {{intent(VoiceAction::openMenu, [](VoiceIntent& i) { i.menuTarget = "sound"; })},
         {{}, true, "소리 설정을 열었어"},
         {"open sound"}},
        {{intent(VoiceAction::openMenu, [](VoiceIntent& i) { i.menuTarget = "chat"; })},
         {{"그 메뉴를 열 수 없어요."}, false, {}},
         {}},
        {{intent(VoiceAction::openMenu, [](VoiceIntent& i) { i.menuTarget = "groupchat"; })},
         {{"그 메뉴를 열 수 없어요."}, false, {}},
         {}},
        {{intent(VoiceAction::closeUi)}, {{"닫을 화면이 없어요."}, false, {}}, {}},
        {{intent(VoiceAction::autoCombat, say("사냥 시작!"))}, {{}, true, "사냥 시작!"}, {}},
        // Gear first, then potions, the auto-combat switch, movement and sheets, each reply on its line.
        {{intent(VoiceAction::openMenu, [](VoiceIntent& i) { i.menuTarget = "map"; }),
          intent(VoiceAction::stop, say("멈춤")), intent(VoiceAction::equip, [](VoiceIntent& i) { i.gearId = "s2_weapon"; })},
         {{}, true, "퀀텀 블레이드을(를) 착용\n멈춤\n지도를 열었어"},
         {"EQUIP s2_weapon", "open map"}},
    };
    for (const Row& row : rows) {
        // Cleared for every row, so the list compared below belongs to that row alone.
        sent.clear();
        const VoiceCommandResult result = game->executeVoiceCommand(row.intents);
        EXPECT_EQ(result, row.expected) << result.say.toStdString() << " | " << result.errors.join('|').toStdString();
        EXPECT_EQ(sent, row.sends) << row.expected.say.toStdString();
    }
}

TEST_F(VoiceCommands, aRefusedEquipProposesWhatToSay) {
    // Runs a single intent. A refusal here keeps a sentence in `say`, whereas executeVoiceCommand
    // reports the refusal in its errors and leaves `say` empty.
    const auto set = game->executeVoiceIntent(intent(VoiceAction::equip, [](VoiceIntent& i) { i.setId = "s1"; }));
    EXPECT_EQ(set.say, QStringLiteral("벡터(공격형) 세트 아이템이 없어서 착용할 수 없어"));
    const auto item = game->executeVoiceIntent(intent(VoiceAction::equip, [](VoiceIntent& i) { i.gearId = "s3_armor"; }));
    EXPECT_EQ(item.say, QStringLiteral("크롬 프레임이(가) 없어서 착용할 수 없어"));
    EXPECT_FALSE(item.ok);
}

TEST_F(VoiceCommands, switchesSheetsAndAutomaticCombat) {
    // With a sheet open, the request for the menu is taken as a wish to close it; the flag turning
    // false shows that the close callback ran.
    sheetOpen = true;
    auto menu = intent(VoiceAction::openMenu, [](VoiceIntent& i) { i.menuTarget = "menu"; });
    EXPECT_EQ(game->executeVoiceIntent(menu).say, QStringLiteral("메뉴를 닫았어요")) << "an open sheet closes instead";
    EXPECT_FALSE(sheetOpen);

    game->executeVoiceIntent(intent(VoiceAction::autoCombat, [](VoiceIntent& i) { i.mode = "auto_hunt"; }));
    EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::magnetic);
    game->executeVoiceIntent(intent(VoiceAction::autoCombat, [](VoiceIntent& i) { i.mode = "off"; }));
    EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::off);

    // Kept for comparison, because the command may change just the potions it names.
    const auto before = game->autoPotion.value();
    const auto result = game->executeVoiceIntent(intent(VoiceAction::autoPotion, [](VoiceIntent& i) {
        // The name "mana" matches no setting and is passed over without spoiling the command. The
        // run potion is not listed, so its switch keeps its old value.
        i.potions = {"hp", "crit", "mana"};
        i.enable = true;
    }));
    EXPECT_EQ(result.say, QStringLiteral("물약 자동 사용을 켰어요"));
    EXPECT_TRUE(game->autoPotion.value().hpEnabled);
    EXPECT_TRUE(game->autoPotion.value().critEnabled);
    EXPECT_EQ(game->autoPotion.value().runEnabled, before.runEnabled);
    EXPECT_EQ(game->autoPotion.value().hpThresholdPct, before.hpThresholdPct);

    game->executeVoiceIntent(intent(VoiceAction::openMenu, [](VoiceIntent& i) { i.menuTarget = "debug"; }));
    EXPECT_TRUE(game->debugHudVisible.value());
}

TEST_F(VoiceCommands, movingAndHunting) {
    // A direction needs a starting position, which is missing until the first snapshot, so this
    // has to run before loadedPlayer.
    EXPECT_EQ(game->executeVoiceIntent(intent(VoiceAction::move, [](VoiceIntent& i) { i.directionDeg = 90; })).errors,
              QStringList{QStringLiteral("현재 위치를 알 수 없어요. 잠시 후 다시 시도해 주세요.")})
        << "before the first snapshot";
    loadedPlayer();
    pushSelf({20, -1186});
    // Switched on first, so that finding it off afterwards proves the move command did it.
    game->setAutoCombatMode(hud::AutoCombatMode::magnetic);
    const auto toSafe = game->executeVoiceIntent(intent(VoiceAction::move, [](VoiceIntent& i) { i.location = "safe"; }));
    EXPECT_EQ(toSafe.say, QStringLiteral("안전지대(으)로 이동"));
    EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::off);
    EXPECT_TRUE(game->player()->moveDefend());

    // Pairs of the range before the command and after it: a range of 0 is replaced by 5, while a
    // range already chosen, such as 3, is kept.
    for (const auto& [saved, kept] : std::vector<std::pair<int, int>>{{0, 5}, {3, 3}}) {
        game->setHuntMoveRange(saved);
        const auto hunt = game->executeVoiceIntent(intent(VoiceAction::hunt, [](VoiceIntent& i) { i.location = "banpo"; }));
        EXPECT_TRUE(hunt.ok) << hunt.errors.join('|').toStdString();
        EXPECT_TRUE(hunt.say.endsWith(QStringLiteral("에서 자동 사냥"))) << hunt.say.toStdString();
        EXPECT_EQ(game->huntMoveRange(), kept);
        EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::magnetic);
    }
}

// --- Context line --------------------------------------------------------------------------------

QString advice(int level) { return companion::computeHuntingAdvice(level).toPromptLine(); }
// Closes every context line in these tests. It starts with a newline because the parts before it
// do not end with one.
const QString kFacts = QStringLiteral("\n[게임 사실] 상점 없음(아이템=드롭+교환), 드롭 정상. 물약은 낮은 사냥터 자동사냥으로.");

TEST_F(VoiceCommands, theContextLineOfAFewGameStates) {
    // Replaces the game from SetUp with a fresh one, which has no inventory and no HP yet. That is
    // why the line reports a loading inventory and a dead player.
    makeGame();
    EXPECT_EQ(game->buildVoiceContextLine(),
              QStringLiteral("[현재 상태] 이름:Tester 위치:unknown 레벨:1 (사망) HP:0% 경험치:0% 착용:없음 "
                             "물약:확인중(인벤토리 로딩중) 보유장비:없음 보유세트:없음\n") +
                  advice(1) + kFacts);

    zone::InventoryState inv;
    inv.ready = true;
    inv.hpPotions = 12;
    inv.runPotions = 1;
    inv.weapon = QStringLiteral("s1_weapon");
    for (const char* id : {"s1_weapon", "s1_armor"}) inv.stackables.set(QLatin1String(id), 1);
    // Two of the same weapon still count as one part of the set: the item list shows ×2, the set
    // list one part.
    inv.stackables.set(QStringLiteral("s2_weapon"), 2);
    game->inventory.setValue(inv);
    // 150 of 200 gives the 75% in the expected line.
    game->hp.setValue(150);
    game->maxHp.setValue(200);
    // The spaces around the name are trimmed before it reaches the line.
    game->setPlayerCallName(QStringLiteral(" 대장 "));
    game->setPlayerGoal(QStringLiteral("벡터 풀세트"), QStringLiteral("이번 주"));
    EXPECT_EQ(game->buildVoiceContextLine(),
              QStringLiteral("[현재 상태] 이름:Tester 위치:unknown 레벨:1 HP:75% 경험치:0% 착용:벡터 블레이드 "
                             "물약:체력12/달리기1/공속0/크리0 보유장비:벡터 블레이드×1, 벡터 프레임×1, 퀀텀 블레이드×2 "
                             "보유세트:벡터(공격형)(2부위,없음:장신구) 퀀텀(체력형)(1부위,없음:갑옷·장신구)\n") +
                  advice(1) + QStringLiteral("\n[호칭] 대장\n[내 목표] 벡터 풀세트 (이번 주)") + kFacts);

    // The third part completes s1, which changes three places: the worn gear, the owned sets and
    // the note behind the goal. It is listed after the s2 weapon because it was added later.
    inv.stackables.set(QStringLiteral("s1_accessory"), 1);
    inv.armor = QStringLiteral("s1_armor");
    inv.accessory = QStringLiteral("s1_accessory");
    game->inventory.setValue(inv);
    game->currentLevel = 7;
    game->recordLastHuntZone(QStringLiteral("banpo"));
    // The XP percentage is read from the game, so the check does not depend on the XP table; the
    // rest of the line is spelled out.
    EXPECT_EQ(game->buildVoiceContextLine(),
              QStringLiteral("[현재 상태] 이름:Tester 위치:unknown 레벨:7 HP:75% 경험치:") +
                  QString::number(game->xpPct.value()) +
                  QStringLiteral("% 착용:벡터(공격형) 풀세트 물약:체력12/달리기1/공속0/크리0 보유장비:벡터 블레이드×1, "
                                 "벡터 프레임×1, 퀀텀 블레이드×2, 벡터 코어×1 보유세트:벡터(공격형)풀세트 "
                                 "퀀텀(체력형)(1부위,없음:갑옷·장신구)\n") +
                  advice(7) +
                  QStringLiteral("\n[호칭] 대장\n[내 목표] 벡터 풀세트 (이번 주) (이미 풀세트 보유 — 달성?)\n[이전 사냥터] 반포") +
                  kFacts);
}

TEST_F(VoiceCommands, theNarrationContextNamesSetsQuestsAndFlags) {
    game->completeQuest(QStringLiteral("quest_2"));
    const companion::NarrationContext context = game->buildNarrationContext();
    EXPECT_EQ(companion::narrationText(context.values.value(QStringLiteral("name"))), QStringLiteral("Tester"));
    EXPECT_EQ(companion::narrationText(context.values.value(QStringLiteral("potion_hp"))), QStringLiteral("5"));
    // A set with some parts is listed as owned, while `set_s2` stays false until the armor is
    // there too. The inventory is the one from SetUp.
    EXPECT_EQ(companion::narrationText(context.values.value(QStringLiteral("owned_sets"))), QStringLiteral("퀀텀(체력형)"));
    EXPECT_EQ(companion::narrationText(context.values.value(QStringLiteral("set_s2"))), QStringLiteral("false"));
    EXPECT_EQ(companion::narrationText(context.values.value(QStringLiteral("quest_2"))), QStringLiteral("true"));
    EXPECT_EQ(companion::narrationText(context.values.value(QStringLiteral("equipped_set"))), QStringLiteral("없음"));
    EXPECT_EQ(context.flags, (QSet<QString>{"missing_set_part", "inventory_ready", "any_potion_low"}));
}

TEST_F(VoiceCommands, theLocationIsTheNearestHuntingGroundOnTheWay) {
    makeGame();
    EXPECT_FALSE(game->currentLocationKo()) << "before the first snapshot";
    // A point 300 cm from (1734, -1873) is close enough to be called near the place.
    pushSelf({1734 + 300, -1873});
    EXPECT_EQ(game->currentLocationKo(), QStringLiteral("반포 근처"));
    // The two snapshots need distinct times. The further 300 ms bring the shown time past the
    // second one, and beginFrame makes the interpolator work out its position anew.
    clock.advance(1000);
    pushSelf({90000, 90000});
    clock.advance(300);
    game->interpolator().beginFrame();
    EXPECT_TRUE(game->currentLocationKo()->endsWith(QStringLiteral(" 방향 이동 중"))) << "far from every place";
    // A known zone wins over the position, which is still far away from every place.
    game->zoneKey.setValue(QStringLiteral("banpo"));
    EXPECT_EQ(game->currentLocationKo(), QStringLiteral("반포"));
}

// --- Narration triggers --------------------------------------------------------------------------

TEST_F(VoiceCommands, lowHpIsNarratedOncePerDip) {
    // Builds the game again, so this test starts without the inventory that SetUp put in.
    makeRoutedGame();
    game->attach();
    // 41 is above the limit and 40 triggers; 30 belongs to the same dip. 50 arms the trigger
    // again, so 35 speaks. 0 says nothing but also arms it, so 20 speaks a third time.
    for (const int pct : {41, 40, 30, 50, 35, 0, 20}) {
        pushSelf({0, 0}, [pct](zone::EntityState& e) { e.hp = pct * 3; });
        // Twelve frames are 204 ms, enough for the snapshot to become the shown state before the
        // next one is pushed.
        for (int i = 0; i < 12; ++i) frame(17);
    }
    EXPECT_EQ(narrated, (std::vector<QString>{"lowHp", "lowHp", "lowHp"})) << "at 40, again at 35 and after 0";
    // Detaches the attached game and then runs the callbacks still waiting for the end of a frame,
    // so none is left over when the test ends.
    game->detach();
    game->runPostFrameCallbacks();
}

TEST_F(VoiceCommands, potionsRunningOutAndCompletedSetsAreNarrated) {
    makeRoutedGame();
    auto inv = [](int hpPotions, bool s3) {
        zone::InventoryState i;
        i.ready = true;
        i.hpPotions = hpPotions;
        for (const char* id : {"s3_weapon", "s3_armor", "s3_accessory"}) i.stackables.set(QLatin1String(id), 1);
        // Overwrites the 1 set by the loop with 0, and an item with a count of 0 does not count as
        // owned.
        if (!s3) i.stackables.set(QStringLiteral("s3_armor"), 0);
        return i;
    };
    // Already low at 50, yet silent, because the first inventory has nothing to be compared with.
    // The drop from 120 to 99 triggers once, and 98 and 97 stay quiet. Losing the armor and
    // getting it back announces the set a second time.
    publish(inventories, inv(50, false));
    publish(inventories, inv(120, false));
    EXPECT_TRUE(narrated.empty()) << "the first inventory only primes";
    publish(inventories, inv(99, false));
    publish(inventories, inv(98, true));
    publish(inventories, inv(97, false));
    publish(inventories, inv(97, true));
    EXPECT_EQ(narrated, (std::vector<QString>{"lowPotion", "set:s3", "set:s3"}));
}

}  // namespace
