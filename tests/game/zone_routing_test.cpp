// Zone records fed into a loaded game through its stream subscriptions: entity actions with their
// animations and sounds, progression and local kill credit, inventories and results, skill results,
// whois replies and chat.
#include "routing_fixture.h"
#include "world/iso_hunt_world.h"
#include "world/render/chat_bubble_component.h"
#include "world/render/mob_component.h"
#include "world/render/remote_player_component.h"
#include "world/render/vfx/fade_message_component.h"
#include "world/render/vfx/screen_fade_component.h"
#include "world/render/vfx/xp_popup_component.h"

namespace {

using game_audio::AudioCue;
using game_test::RoutingFixture;
using zone::ActorState;

// Entity actions name a monster by this id as it is, the own player by 0, and a remote player by
// 1000000 plus the session id, so kRemoteSid acts as 1000005.
constexpr int kMobId = 2101;
constexpr std::uint64_t kRemoteSid = 5;

// Tests publish zone records into the streams of the fixture and read the outcome from the game's
// fields or from the recorded cues. Those that need entities in view begin with loadScene(); the
// others make do with makeRoutedGame().
class ZoneRouting : public RoutingFixture {
protected:
    /// A loaded game with a level-4 monster beside the player and a remote player of appearance 3
    /// (female, set 1), both present in the world.
    void loadScene(bool boss = false) {
        makeRoutedGame();
        loadedPlayer();
        // The scene is pushed again on each try until both components can be found by id; tests
        // may then use them without a check.
        ASSERT_TRUE(pumpUntil([&] {
            pushScene(boss);
            return game->isoWorld().mobById(kMobId) && game->isoWorld().remotePcById(kRemoteSid);
        })) << "the world did not add the monster and the remote player";
        // The new components take their places, levels and looks from the next samples.
        for (int i = 0; i < 10; ++i) {
            pushScene(boss);
            frame(17);
        }
        // Sounds made while loading are dropped, so a test can compare the cue list exactly.
        cues.clear();
    }

    // Builds a whole snapshot each time, with the own player at the origin, the monster to the
    // right and the remote player to the left. The ids stay the same between calls, so a later
    // push updates the same two entities; a mobHp of 0 makes the monster a dying one.
    void pushScene(bool boss, int mobHp = 50) {
        zone::Snapshot s = snapshotAt({0, 0});
        zone::EntityState mob;
        mob.position = QPointF(120, 0);
        mob.hp = mobHp;
        mob.maxHp = 100;
        mob.level = 4;
        mob.archetype = 3;
        mob.boss = boss;
        zone::EntityState other;
        other.position = QPointF(-150, 40);
        other.hp = 100;
        other.maxHp = 100;
        other.appearance = 3;
        other.name = QStringLiteral("Mei");
        s.mobs = zone::IdMap<std::uint16_t, zone::EntityState>::fromRecords({{kMobId, mob}});
        s.players = zone::IdMap<std::uint64_t, zone::EntityState>::fromRecords({{kRemoteSid, other}});
        game->interpolator().push(s);
    }

    void act(std::int64_t id, ActorState state, bool crit = false) {
        publish(events, zone::EntityAction{id, state, crit});
    }

    // Counts the popups that show exactly this amount among the siblings of the player. It runs a
    // frame itself, so calling it also moves the game on.
    int xpPopupsShowing(int amount) {
        frame(17);  // added children join the tree on the next step
        int count = 0;
        for (const auto& child : game->player()->parent()->children())
            if (auto* popup = dynamic_cast<vfx::XpPopupComponent*>(child.get()); popup && popup->amount() == amount)
                ++count;
        return count;
    }
};

TEST_F(ZoneRouting, entityActionsPlayOnTheirTargetWithTheirSounds) {
    loadScene();
    struct Row {
        std::int64_t id;
        ActorState state;
        bool crit;
        std::vector<AudioCue> cues;
    };
    // Deaths come last: a dying monster drops later attacks and hits.
    const Row rows[] = {
        {0, ActorState::attack, false, {AudioCue::pcAttack}},
        {0, ActorState::walk, false, {}},
        {kMobId, ActorState::attack, false, {AudioCue::mobAttack}},
        {kMobId, ActorState::walk, false, {}},
        {1000000 + kRemoteSid, ActorState::hit, false, {AudioCue::pcHit}},
        {1000000 + kRemoteSid, ActorState::attack, false, {AudioCue::pcAttack}},
        {1000000 + kRemoteSid, ActorState::run, false, {}},
        {1000000, ActorState::hit, false, {}},  // session 0 is not in view
        {2100, ActorState::hit, false, {}},
        {10000, ActorState::hit, false, {}},
        {999999, ActorState::death, false, {}},
        {-1, ActorState::death, false, {}},
        {1000000 + kRemoteSid, ActorState::death, false, {AudioCue::pcDeath}},
        {kMobId, ActorState::death, false, {AudioCue::mobDeath}},
    };
    // The whole cue list is compared, so an extra sound fails a row as much as a missing one. Rows
    // with an empty list cover movement states, which are silent, and ids that match nothing in
    // view, including the values just around the monster and player ranges.
    for (const Row& row : rows) {
        cues.clear();
        clock.advance(1000);  // the own attack's hit window is long past
        act(row.id, row.state, row.crit);
        EXPECT_EQ(cueKinds(), row.cues) << "entity " << row.id << " state " << int(row.state);
    }
}

TEST_F(ZoneRouting, soundsCarryWhoMadeThemAndWhere) {
    loadScene();
    act(1000000 + kRemoteSid, ActorState::hit);
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].options.gender, character::CharacterGender::female) << "odd appearance code";
    EXPECT_EQ(cues[0].options.setIndex, 1);
    EXPECT_GT(*cues[0].options.distancePx, 100);
    EXPECT_LT(*cues[0].options.panX, 0) << "left of the centre";
    cues.clear();
    act(kMobId, ActorState::hit, true);
    // The critical cue comes before the monster's own hit cue, so index 0 below is the critical
    // hit and index 1 the monster.
    ASSERT_EQ(cueKinds(), (std::vector{AudioCue::critHit, AudioCue::mobHit}));
    EXPECT_FALSE(cues[0].options.distancePx.has_value()) << "a critical hit is never attenuated";
    // The archetype travels as a number in the snapshot, 3 in pushScene, and reaches the sound as
    // the matching enum value.
    EXPECT_EQ(cues[1].options.archetype, game::archetypeFromIndex(3));
    EXPECT_GT(*cues[1].options.panX, 0);
}

TEST_F(ZoneRouting, theOwnAttackSoundsItsHitOnlyWithin400Ms) {
    loadScene();
    // The limit itself is outside the window: 399 ms after the attack still counts, 400 ms does
    // not. The second round starts with a new attack, so the time spent in the first does not
    // matter.
    for (const auto& [afterMs, expected] : std::vector<std::pair<int, bool>>{{399, true}, {400, false}}) {
        act(0, ActorState::attack);
        clock.advance(afterMs);
        // Cleared after the attack so that only the sounds of the hit are searched. The search
        // looks for one kind because the hit may bring other cues as well.
        cues.clear();
        act(kMobId, ActorState::hit);
        const auto kinds = cueKinds();
        EXPECT_EQ(std::find(kinds.begin(), kinds.end(), AudioCue::pcAttackHit) != kinds.end(), expected) << afterMs;
    }
}

TEST_F(ZoneRouting, aDyingOrDeadMonsterDropsHitsButStillDies) {
    loadScene();
    // The game works on interpolated samples, so the zero hp is pushed over several frames until
    // the sampled monster has it too.
    for (int i = 0; i < 20; ++i) {
        pushScene(false, 0);
        frame(17);
    }
    act(kMobId, ActorState::hit);
    act(kMobId, ActorState::attack);
    EXPECT_TRUE(cues.empty()) << "sampled hp 0";
    act(kMobId, ActorState::death);
    EXPECT_EQ(cueKinds(), std::vector{AudioCue::mobDeath});
}

TEST_F(ZoneRouting, localKillCreditCountsTheStreakWithinFiveSeconds) {
    loadScene();
    ASSERT_FALSE(game->awaitingFirstProg);
    const int levelBefore = game->currentLevel;
    // Each death event is credited, even though the same monster id dies every time. Kills come 4
    // s apart, inside the 5 s window, so the streak grows by one per kill. The bonus looks at the
    // streak before the kill is added: kills one to three give 40 each, the fourth finds 3 and
    // gives 60, 180 in total.
    for (int kill = 1; kill <= 4; ++kill) {
        act(kMobId, ActorState::death);
        clock.advance(4000);
    }
    EXPECT_EQ(game->killCount, 4);
    EXPECT_EQ(game->totalXp, 40 + 40 + 40 + 60) << "the fourth kill reads a streak of 3 and gets half again";
    EXPECT_EQ(game->streak, 4);
    EXPECT_EQ(game->bestStreak, 4);
    EXPECT_EQ(game->streakMessage()->count(), 4);
    EXPECT_GE(game->currentLevel, levelBefore);
    // The loop already advanced 4000 ms after the fourth kill, so this makes 5001 ms, just over
    // the window. The next kill starts a new streak at 1.
    clock.advance(1001);
    act(kMobId, ActorState::death);
    EXPECT_EQ(game->streak, 1) << "more than 5 s after the last kill";
}

TEST_F(ZoneRouting, noLocalCreditWhileTheFirstProgressionIsAwaited) {
    loadScene();
    // Loading leaves this flag false, so the test raises it by hand to get the state before the
    // first progression. A death then changes neither the kill count nor the experience.
    game->awaitingFirstProg = true;
    act(kMobId, ActorState::death);
    EXPECT_EQ(game->killCount, 0);
    EXPECT_EQ(game->totalXp, 0);
}

TEST_F(ZoneRouting, aBossKillShowsItsMessageEvenWithoutCredit) {
    loadScene(true);
    // With credit switched off, the message and the second cue can only come from the boss flag in
    // the snapshot.
    game->awaitingFirstProg = true;
    act(kMobId, ActorState::death);
    EXPECT_EQ(cueKinds(), (std::vector{AudioCue::mobDeath, AudioCue::bossDeath}));
    EXPECT_NE(game->bossKillMessage()->phase(), vfx::FadePhase::idle);
}

TEST_F(ZoneRouting, theRespawnFadeFollowsOnlyAnIdleAfterTheOwnDeath) {
    loadScene();
    // The game starts with no death behind it, so an idle here must not count as coming back to
    // life.
    act(0, ActorState::idle);
    EXPECT_FALSE(game->respawnFade()->isActive());
    EXPECT_EQ(xpPopupsShowing(200), 0) << "no experience that was not granted";
    act(0, ActorState::death);
    EXPECT_TRUE(game->deathFade()->isActive());
    act(0, ActorState::idle);
    EXPECT_TRUE(game->respawnFade()->isActive());
    EXPECT_EQ(xpPopupsShowing(200), 1);
    // Time for the first popup to end. Were it still in the tree, the count below would be 1 and
    // hide whether the second idle added another.
    runSeconds(2);
    act(0, ActorState::idle);
    EXPECT_EQ(xpPopupsShowing(200), 0) << "a second idle is no respawn";
}

// --- Progression ---------------------------------------------------------------------------------

zone::ProgressionEvent prog(int level, int streak = 0, int gained = 0) {
    // The total follows from the level, 900 for level 9, and the streak also serves as the best
    // streak. Kills and deaths are fixed at 7 and 2 so tests can recognise them in the game's
    // counters.
    zone::ProgressionEvent e;
    e.level = level;
    e.totalXp = level * 100;
    e.xpGained = gained;
    e.kills = 7;
    e.deaths = 2;
    e.streak = streak;
    e.bestStreak = streak;
    return e;
}

TEST_F(ZoneRouting, theFirstProgressionIsNeverALevelUp) {
    makeRoutedGame();
    // The first record only sets the starting level, whatever it is. Going from 9 to 9 announces
    // nothing, and 9 to 10 is the first real rise.
    publish(progressions, prog(9));
    EXPECT_TRUE(narrated.empty());
    EXPECT_TRUE(game->firstProgMs().has_value());
    EXPECT_EQ(game->pcTitle.value(), QStringLiteral("Tester (Lv 9)"));
    EXPECT_EQ(game->currentLevel, 9);
    EXPECT_EQ(game->killCount, 7);
    EXPECT_EQ(game->deathCount, 2);
    publish(progressions, prog(9));
    EXPECT_TRUE(narrated.empty());
    publish(progressions, prog(10));
    EXPECT_EQ(narrated, std::vector{QStringLiteral("levelUp")});
    // The cues are not cleared along the way, so this also shows that the first two records made
    // no sound.
    EXPECT_EQ(cueKinds(), std::vector{AudioCue::rewardLevelUp});
}

TEST_F(ZoneRouting, aProgressionStreakShowsTheComboAndGainedXpRises) {
    loadScene();
    publish(progressions, prog(2, 3, 25));
    EXPECT_EQ(game->streakMessage()->count(), 3);
    EXPECT_EQ(xpPopupsShowing(25), 1);
    // The expiry time belongs to the streak counted from local kills. A streak reported by
    // progression shows the combo but leaves that time untouched.
    EXPECT_EQ(game->streakExpiresAtMs, 0) << "progression does not move the local window";
}

// --- Inventory and results -----------------------------------------------------------------------

TEST_F(ZoneRouting, olderInventoriesAreIgnoredUnlessUnnumbered) {
    makeRoutedGame();
    struct Row {
        int current, incoming;
        bool applied;
    };
    // An inventory is applied only if its revision is higher than the current one, so an equal
    // revision is dropped as well. Revision 0 means unnumbered and is applied even over revision
    // 5.
    for (const Row& row : {Row{5, 5, false}, Row{5, 4, false}, Row{5, 6, true}, Row{5, 0, true}, Row{0, 0, true}}) {
        zone::InventoryState now;
        now.revision = row.current;
        // Set directly, past the stream, so the current revision holds whatever the rule on
        // incoming ones says. The 42 potions then mark whether the published inventory got
        // through.
        game->inventory.setValue(now);
        zone::InventoryState next;
        next.revision = row.incoming;
        next.hpPotions = 42;
        publish(inventories, next);
        EXPECT_EQ(game->inventory.value().hpPotions == 42, row.applied) << row.current << " then " << row.incoming;
    }
}

TEST_F(ZoneRouting, aFullGearSetChangesThePlayersLookAndBreakingItRevertsIt) {
    loadScene();
    zone::InventoryState inv;
    inv.ready = true;
    // Only the weapon keeps this value; armor and accessory get their own pieces in the next two
    // lines.
    inv.weapon = inv.armor = inv.accessory = QStringLiteral("s2_weapon");
    inv.armor = QStringLiteral("s2_armor");
    inv.accessory = QStringLiteral("s2_accessory");
    publish(inventories, inv);
    // The new look is not there as soon as the inventory is published, so the test pumps until it
    // appears. Taking off one of the three pieces is enough to lose it.
    EXPECT_TRUE(pumpUntil([&] { return game->player()->appearanceKind() == QStringLiteral("male_quantum"); }))
        << game->player()->appearanceKind().toStdString();
    inv.accessory.reset();
    publish(inventories, inv);
    EXPECT_TRUE(pumpUntil([&] { return game->player()->appearanceKind() == QStringLiteral("male"); }));
}

TEST_F(ZoneRouting, completedSetsNeedAllThreePiecesOwned) {
    zone::InventoryState inv;
    for (const char* id : {"s1_weapon", "s1_armor", "s1_accessory", "s3_weapon", "s3_armor"})
        inv.stackables.set(QLatin1String(id), 1);
    // The entry exists with a count of 0, which does not count as owned. Set s3 therefore stays
    // incomplete while s1, with one of each piece, is the only set returned.
    inv.stackables.set(QStringLiteral("s3_accessory"), 0);
    EXPECT_EQ(game::_computeCompletedSets(inv), QSet<QString>{QStringLiteral("s1")});
}

TEST_F(ZoneRouting, resultsReachTheirNotifiersAndQuestsTheMemory) {
    makeRoutedGame();
    int resyncs = 0;
    game->onInventoryResync = [&] { ++resyncs; };
    publish(drops, zone::DropEvent{QStringLiteral("ore"), 2});
    EXPECT_EQ(game->lastDrop.value()->itemId, QStringLiteral("ore"));
    EXPECT_EQ(cueKinds(), std::vector{AudioCue::rewardItem});
    int enhanceResults = 0;
    // Counts notifications rather than values: two equal enhancements in a row are two events to
    // the player, so the notifier must not swallow the second one.
    const base::Subscription countingEnhances = game->lastEnhance.listen([&](const auto&) { ++enhanceResults; });
    publish(enhances, zone::EnhanceEvent{3, 1, {}});
    EXPECT_EQ(game->lastEnhance.value()->level, 3);
    publish(enhances, zone::EnhanceEvent{3, 1, {}});
    EXPECT_EQ(enhanceResults, 2) << "the same result twice is told twice";
    publish(boxes, zone::BoxOpenEvent{7, true, {}, {}});
    EXPECT_EQ(game->lastBoxOpen.value()->seq, 7);

    publish(quests, zone::QuestEvent{QStringLiteral("quest_2"), 1, QStringLiteral("done")});
    EXPECT_TRUE(game->aiMemory.value().completedQuests.contains(QStringLiteral("quest_2")));
    EXPECT_EQ(resyncs, 0) << "a completed quest asks for nothing";
    // The middle number decides. With 1 the quest is remembered as completed; with 0 it is not,
    // and the game asks for a fresh inventory instead.
    publish(quests, zone::QuestEvent{QStringLiteral("quest_3"), 0, QStringLiteral("done")});
    EXPECT_EQ(resyncs, 1);
    EXPECT_FALSE(game->aiMemory.value().completedQuests.contains(QStringLiteral("quest_3")));
}

TEST_F(ZoneRouting, skillResultsRestartKeepOrClearTheLocalCooldown) {
    makeRoutedGame();
    const QString skill = QStringLiteral("skill_scatter_burst");  // 6 s
    // A cooldown guessed locally, with 500 ms left when the answer arrives. The confirmation
    // replaces it with the full 6000 ms from that moment. A refusal for "cooldown" leaves the time
    // running, while "no_mp" means the skill was never used and clears it.
    game->skillCooldownUntilMs[skill] = clock.nowMs() + 1000;
    clock.advance(500);
    publish(skillResults, zone::SkillResEvent{skill, true, {}});
    EXPECT_EQ(game->skillCooldownRemainMs(skill), 6000) << "restarted from the confirmation";
    publish(skillResults, zone::SkillResEvent{skill, false, QStringLiteral("cooldown")});
    EXPECT_EQ(game->skillCooldownRemainMs(skill), 6000);
    publish(skillResults, zone::SkillResEvent{skill, false, QStringLiteral("no_mp")});
    EXPECT_EQ(game->skillCooldownRemainMs(skill), 0);
    EXPECT_EQ(game->lastSkillResult.value()->reason, QStringLiteral("no_mp"));
}

// --- Whois and chat ------------------------------------------------------------------------------

TEST_F(ZoneRouting, aWhoisReplyAnswersTheWaitingLookups) {
    makeRoutedGame();
    std::vector<std::int64_t> asked;
    game->onWhoisRequest = [&](std::int64_t sid) { asked.push_back(sid); };
    // Two layers tell two things apart: the outer optional is empty until the lookup answers, the
    // inner one is empty when the answer is that there is no account.
    std::optional<std::optional<QString>> first, second, third;
    // The coroutine uses the captured `this` after it resumes, so the lambda must outlive each
    // lookup. That is why it is a named local and not a temporary.
    auto resolve = [this](std::int64_t sid, std::optional<std::optional<QString>>& out) -> QCoro::Task<> {
        out = co_await game->resolveAccountId(sid);
    };
    resolve(4, first);
    resolve(4, second);
    // Each lookup sends its own request even while another for the same session waits, yet a
    // single reply answers both.
    EXPECT_EQ(asked, (std::vector<std::int64_t>{4, 4}));
    publish(whois, zone::ZoneWhois{4, QStringLiteral("acc-4")});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, QStringLiteral("acc-4"));
    EXPECT_EQ(*second, QStringLiteral("acc-4"));
    EXPECT_EQ(game->accountIdForSid(4), QStringLiteral("acc-4"));

    resolve(8, third);
    // An empty reply ends the wait but is not stored.
    publish(whois, zone::ZoneWhois{8, {}});
    ASSERT_TRUE(third);
    EXPECT_FALSE(third->has_value()) << "an empty user id answers none";
    EXPECT_FALSE(game->accountIdBySid.contains(8));
}

TEST_F(ZoneRouting, anUnansweredWhoisYieldsNoneAfterTwoSeconds) {
    makeRoutedGame();
    std::optional<std::optional<QString>> answer;
    // This lambda is a temporary, gone before the coroutine resumes, so it captures nothing. The
    // game and the answer come in as parameters that refer to objects living to the end of the
    // test.
    [](game::IsoHuntGame& g, std::optional<std::optional<QString>>& out) -> QCoro::Task<> {
        out = co_await g.resolveAccountId(9);
    }(*game, answer);
    // One millisecond before the limit the lookup must still be waiting; the next millisecond ends
    // it with none.
    clock.advance(1999);
    deliver();
    EXPECT_FALSE(answer);
    clock.advance(1);
    deliver();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->has_value());
}

TEST_F(ZoneRouting, chatFromBlockedAccountsShowsNoBubble) {
    loadScene();
    auto* remote = game->isoWorld().remotePcById(kRemoteSid);
    // Runs a frame before reading, so a bubble from the chat just published has been taken in. No
    // bubble reads as an empty text.
    auto bubbleText = [&]() -> QString {
        frame(17);
        return remote->chatBubble() ? remote->chatBubble()->text() : QString();
    };
    game->blockedAccountIds = {QStringLiteral("acc-bad")};

    // Blocked by the user id carried in the event itself. Neither the bubble nor the stored chat
    // line may appear.
    publish(chats, zone::ZoneChatEvent{std::int64_t(kRemoteSid), QStringLiteral("acc-bad"), QStringLiteral("Mei"),
                                       QStringLiteral("spam")});
    EXPECT_TRUE(bubbleText().isEmpty());
    EXPECT_FALSE(game->chatPcInfo(kRemoteSid));

    publish(chats, zone::ZoneChatEvent{std::int64_t(kRemoteSid), {}, QStringLiteral("Mei"), QStringLiteral("hello")});
    EXPECT_EQ(bubbleText(), QStringLiteral("hello")) << "no user id and no known account: shown";

    // The whois reply ties the session to the blocked account. The next chat carries no user id,
    // so the game has to find it through that link; the bubble keeps the older text.
    publish(whois, zone::ZoneWhois{std::int64_t(kRemoteSid), QStringLiteral("acc-bad")});
    publish(chats, zone::ZoneChatEvent{std::int64_t(kRemoteSid), {}, QStringLiteral("Mei"), QStringLiteral("again")});
    EXPECT_EQ(bubbleText(), QStringLiteral("hello")) << "the known account is blocked";

    // Blocking is checked as each chat arrives, so the same account is heard again once the list
    // is empty.
    game->blockedAccountIds.clear();
    publish(chats, zone::ZoneChatEvent{std::int64_t(kRemoteSid), QStringLiteral("acc-bad"), QStringLiteral("Mei"),
                                       QStringLiteral("sorry")});
    EXPECT_EQ(bubbleText(), QStringLiteral("sorry"));
    EXPECT_EQ(game->chatPcInfo(kRemoteSid)->text, QStringLiteral("sorry"));
}

TEST_F(ZoneRouting, reattachingReplacesEachSubscriptionAndRemovalEndsThemAll) {
    makeRoutedGame();
    base::StreamController<zone::Snapshot> snapshots;
    game->attachSnapshotStream(snapshots.stream());
    EXPECT_EQ(game->attachedStreamCount(), 16);
    // Attaching the same kind of stream a second time replaces the earlier subscription, so the
    // count stays at 16 and does not become 17.
    game->attachProgStream(progressions.stream());
    EXPECT_EQ(game->attachedStreamCount(), 16);
    publish(progressions, prog(3));
    EXPECT_EQ(game->currentLevel, 3);
    game->attach();
    // Ends each subscription while the local snapshot controller still exists. The progression
    // published afterwards must find no listener, so the level stays at 3.
    game->detach();
    EXPECT_EQ(game->attachedStreamCount(), 0);
    publish(progressions, prog(5));
    EXPECT_EQ(game->currentLevel, 3);
    game->runPostFrameCallbacks();
}

}  // namespace
