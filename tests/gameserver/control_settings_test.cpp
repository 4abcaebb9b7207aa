// Per-character and account-wide control settings on the game server's storage.
#include <gtest/gtest.h>

#include <functional>

#include "base/log.h"
#include "game_server_fixture.h"
#include "state/control_settings_repository.h"

namespace gameserver_test {
namespace {

using game_server_peer::InjectedFailure;
using state::ControlSettingsRepository;

// Fixture for the settings tests. It can read and write the peer's stored JSON directly, so what a
// save leaves behind and what a load makes of it are checked separately.
class ControlSettingsTest : public GameServerTest {
protected:
    // Returns a light object over the current session. Repositories made here share one write
    // queue, so saves started through different instances are still ordered against each other.
    ControlSettingsRepository repository(const QString& characterId = QStringLiteral("c1")) {
        return ControlSettingsRepository(*client_, session(), clock_, characterId, writes_);
    }

    std::string userId() { return session().userId().toStdString(); }

    // Writes past the repository and its queue. The peer counts it as a write too, which matters
    // to tests that use writesOf.
    void put(const std::string& key, const std::string& value) { peer_.putObject({"settings", key, userId(), value, 1, 1}); }

    // Returns nothing for a missing object, so a test can tell that apart from an object with an
    // empty value.
    std::optional<std::string> stored(const std::string& key) {
        const auto object = peer_.object("settings", key, userId());
        if (!object) return std::nullopt;
        return object->value;
    }

    std::shared_ptr<state::SettingsWriteQueue> writes_ = state::SettingsWriteQueue::create();
};

TEST_F(ControlSettingsTest, SavesWriteCompactValuesUnderTheirKeysOwnerOnly) {
    game::AiMemory memory;
    memory.goal = QStringLiteral("level 10");
    // A fixed time keeps the saved JSON predictable, as the value is compared as text.
    memory.updatedAtMs = 5;
    game::AutoCombatSession combat;
    combat.mode = hud::AutoCombatMode::magnetic;
    combat.huntHereAnchorCm = QPointF(150.5, -20);
    combat.huntMoveRangeM = 4;
    // Each case holds a function instead of a task, so its save starts when the loop reaches it
    // and not while the table is being built.
    struct Case {
        std::string key;
        std::function<QCoro::Task<>(const ControlSettingsRepository&)> save;
        std::string value;
    };
    // Keys ending in ":c1" belong to one character and the others to the whole account. Values are
    // compared as exact text, which covers field order, defaults such as hpPct 40, and the missing
    // spaces. A strength of 9 is limited to 3 before it is written, and a whole coordinate is
    // written with a decimal, -20 as -20.0.
    const std::vector<Case> cases = {
        {"auto_setup_hint_done:c1", [](auto& r) { return r.saveAutoSetupHintDone(); }, R"({"done":true})"},
        {"auto_potion:c1", [](auto& r) { return r.saveAutoPotion(game::AutoPotionSettings{.hpEnabled = true}); },
         R"({"hp":true,"run":false,"atk":false,"crit":false,"hpPct":40})"},
        {"quick_slots:c1", [](auto& r) { return r.saveQuickSlots(QStringLiteral("potion_hp,,potion_run")); },
         R"({"slots":"potion_hp,,potion_run"})"},
        {"attack_visual", [](auto& r) { return r.saveAttackVisual(true); }, R"({"enabled":true})"},
        {"look_ahead_strength", [](auto& r) { return r.saveLookAheadStrength(9); }, R"({"strength":3})"},
        {"party_hud_density", [](auto& r) { return r.savePartyHudDensity(hud::PartyHudDensity::detailed); },
         R"({"density":"detailed"})"},
        {"path_route", [](auto& r) { return r.savePathRouteVisible(false); }, R"({"visible":false})"},
        {"ai_memory:c1", [memory](auto& r) { return r.saveAiMemory(memory); },
         R"({"v":1,"goal":"level 10","updatedAtMs":5})"},
        {"auto_combat_session:c1", [combat](auto& r) { return r.saveAutoCombatSession(combat); },
         R"({"v":2,"mode":"magnetic","hx":150.5,"hy":-20.0,"rangeM":4})"},
        {"control_pad", [](auto& r) { return r.savePlacement(hud::ControlPadPlacement::leftBottom); },
         R"({"placement":"leftBottom"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // run() waits for the save to finish, so the object can be looked up on the next line.
        run(c.save(repository()));
        const auto object = peer_.object("settings", c.key, userId());
        ASSERT_TRUE(object);
        EXPECT_EQ(object->value, c.value);
        // In Nakama's permissions, 1 for both reading and writing limits the object to its owner.
        EXPECT_EQ(object->permissionRead, 1);
        EXPECT_EQ(object->permissionWrite, 1);
    }
    // Checks that settings writes are sent without a deadline, unlike the list calls of the
    // character repository.
    for (const auto& call : peer_.callsTo("WriteStorageObjects")) EXPECT_FALSE(call.deadlineMs);
}

TEST_F(ControlSettingsTest, SavedValuesLoadBack) {
    const auto r = repository();
    run(r.saveAutoPotion(game::AutoPotionSettings{.critEnabled = true, .hpThresholdPct = 70}));
    run(r.saveQuickSlots(QStringLiteral("a,b")));
    run(r.savePartyHudDensity(hud::PartyHudDensity::compact));
    run(r.savePlacement(hud::ControlPadPlacement::rightCenter));
    // The whole struct is compared, so fields that were left at their defaults must survive the
    // round trip as well.
    EXPECT_EQ(run(r.loadAutoPotion()), (game::AutoPotionSettings{.critEnabled = true, .hpThresholdPct = 70}));
    EXPECT_EQ(run(r.loadQuickSlots()), QStringLiteral("a,b"));
    EXPECT_EQ(run(r.loadPartyHudDensity()), hud::PartyHudDensity::compact);
    EXPECT_EQ(run(r.loadPlacement()), hud::ControlPadPlacement::rightCenter);
    for (const auto& call : peer_.callsTo("ReadStorageObjects")) EXPECT_FALSE(call.deadlineMs);
}

// Stored values as another client might have left them, and what each load makes of them.
TEST_F(ControlSettingsTest, LoadsClampAndTestForIntegers) {
    struct Case {
        std::string key;
        std::string value;
        std::function<QCoro::Task<std::optional<QString>>(const ControlSettingsRepository&)> load;
        std::optional<QString> expected;
        const char* logLine;  // expected failure line, or nullptr for none
    };
    // Turns loads of different result types into one optional text, so a single table can hold
    // them all. A missing value stays missing. Numbers, booleans and points are formatted here,
    // and the remaining types are enums that hud::name can spell. The task is taken by value, so
    // the coroutine owns it while waiting.
    auto text = [](auto task) -> QCoro::Task<std::optional<QString>> {
        const auto value = co_await std::move(task);
        if (!value) co_return std::nullopt;
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, bool>) {
            co_return *value ? QStringLiteral("true") : QStringLiteral("false");
        } else if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, int>) {
            co_return QString::number(*value);
        } else if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, QPointF>) {
            co_return QStringLiteral("%1,%2").arg(value->x()).arg(value->y());
        } else {
            co_return hud::name(*value);
        }
    };
    // These adapters bind one load each. They are generic over the repository argument, so they
    // fit the table's function type without repeating it.
    auto strength = [text](auto& r) { return text(r.loadLookAheadStrength()); };
    auto meters = [text](auto& r) { return text(r.loadHuntMoveRange()); };
    auto hint = [text](auto& r) { return text(r.loadAutoSetupHintDone()); };
    auto density = [text](auto& r) { return text(r.loadPartyHudDensity()); };
    auto placement = [text](auto& r) { return text(r.loadPlacement()); };
    auto mode = [text](auto& r) { return text(r.loadAutoCombatMode()); };
    auto anchor = [text](auto& r) { return text(r.loadHuntHere()); };
    auto visual = [text](auto& r) { return text(r.loadAttackVisual()); };
    // Integers outside the range are moved to its nearest end: strength 7 gives 3 and -1 gives 0,
    // meters 0 gives 1 and 25 gives 10. A JSON number with a decimal point is no integer, so even
    // 2.0 loads as none. A "done" that is not a boolean loads as false, not as none. An unknown
    // name gives none, and for the combat mode it is logged too. A bad y drops the whole anchor.
    const std::vector<Case> cases = {
        {"look_ahead_strength", R"({"strength":7})", strength, QStringLiteral("3"), nullptr},
        {"look_ahead_strength", R"({"strength":-1})", strength, QStringLiteral("0"), nullptr},
        {"look_ahead_strength", R"({"strength":2.5})", strength, std::nullopt, nullptr},
        {"look_ahead_strength", R"({"strength":2.0})", strength, std::nullopt, nullptr},
        {"hunt_move_range:c1", R"({"meters":0})", meters, QStringLiteral("1"), nullptr},
        {"hunt_move_range:c1", R"({"meters":25})", meters, QStringLiteral("10"), nullptr},
        {"hunt_move_range:c1", R"({"meters":4.0})", meters, std::nullopt, nullptr},
        {"auto_setup_hint_done:c1", R"({"done":"yes"})", hint, QStringLiteral("false"), nullptr},
        {"auto_setup_hint_done:c1", R"({"done":1})", hint, QStringLiteral("false"), nullptr},
        {"auto_setup_hint_done:c1", R"({"done":true})", hint, QStringLiteral("true"), nullptr},
        {"party_hud_density", R"({"density":"huge"})", density, std::nullopt, nullptr},
        {"control_pad", R"({"placement":"topLeft"})", placement, std::nullopt, nullptr},
        {"control_pad", R"({})", placement, std::nullopt, nullptr},
        {"auto_combat:c1", R"({"mode":"magnetic"})", mode, QStringLiteral("magnetic"), nullptr},
        {"auto_combat:c1", R"({"mode":"auto"})", mode, std::nullopt, "[settings] loadAutoCombatMode 실패: "},
        {"hunt_here:c1", R"({"x":1.5,"y":"2"})", anchor, std::nullopt, nullptr},
        {"hunt_here:c1", R"({"x":1.5,"y":-2})", anchor, QStringLiteral("1.5,-2"), nullptr},
        {"attack_visual", R"({})", visual, std::nullopt, nullptr},
        {"attack_visual", R"([true])", visual, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.value);
        // Several cases share a key, so each one replaces the value left by the case before it.
        put(c.key, c.value);
        base::LogCapture log;
        EXPECT_EQ(run(c.load(repository())), c.expected);
        if (c.logLine != nullptr) {
            EXPECT_EQ(log.matching(QString::fromUtf8(c.logLine)).size(), 1);
        } else {
            // Rejected values that are not meant to be logged must leave the log completely empty,
            // not just free of one known line.
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
        }
    }
}

TEST_F(ControlSettingsTest, MissingObjectsLoadAsNoneWithoutALogLine) {
    base::LogCapture log;
    const auto r = repository();
    EXPECT_FALSE(run(r.loadAutoSetupHintDone()));
    EXPECT_FALSE(run(r.loadAutoPotion()));
    EXPECT_FALSE(run(r.loadQuickSlots()));
    EXPECT_FALSE(run(r.loadAttackVisual()));
    EXPECT_FALSE(run(r.loadLookAheadStrength()));
    EXPECT_FALSE(run(r.loadPartyHudDensity()));
    EXPECT_FALSE(run(r.loadPathRouteVisible()));
    EXPECT_FALSE(run(r.loadAiMemory()));
    EXPECT_FALSE(run(r.loadPlacement()));
    // With no older objects either, there is nothing to migrate, so this load must not create a
    // session object; the last check confirms it.
    EXPECT_FALSE(run(r.loadAutoCombatSession()));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(peer_.callsTo("WriteStorageObjects").empty());
}

TEST_F(ControlSettingsTest, FailuresAreLoggedOnlyWhereTheSettingAsks) {
    const auto r = repository();
    // The count of -1 keeps the failure in place for all following calls until clearInjections,
    // since several loads and saves here have to meet it.
    peer_.inject("ReadStorageObjects", InjectedFailure::status(14, "down"), -1);
    peer_.inject("WriteStorageObjects", InjectedFailure::status(14, "down"), -1);
    base::LogCapture log;
    EXPECT_FALSE(run(r.loadAutoPotion()));
    EXPECT_FALSE(run(r.loadQuickSlots()));
    // A failed save does not reach the caller as an error. For this setting it is logged, while
    // the attack visual save below fails silently.
    run(r.saveAiMemory(game::AiMemory{}));
    run(r.saveAttackVisual(true));
    // Comparing the full list proves both sides at once: the two settings that log did so in
    // order, and the two silent ones added nothing.
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("[settings] loadAutoPotion 실패: UNAVAILABLE: down"),
                                        QStringLiteral("[settings] saveAiMemory 실패: UNAVAILABLE: down")}));

    // The second half needs working calls again, because now the stored content is at fault
    // instead of the transport.
    peer_.clearInjections();
    log.clear();
    put("auto_potion:c1", R"({"hpPct":"high"})");
    put("quick_slots:c1", R"("not an object")");
    EXPECT_FALSE(run(r.loadAutoPotion()));
    EXPECT_FALSE(run(r.loadQuickSlots()));
    // Two unreadable values give one line: the potion settings report a wrong type, and the quick
    // slots quietly load as none.
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().value(0).startsWith(QStringLiteral("[settings] loadAutoPotion 실패: ")));
}

TEST_F(ControlSettingsTest, AnExpiredSessionNeitherReadsNorWrites) {
    expireSession();
    peer_.clearCalls();
    base::LogCapture log;
    // Built after the expiry. Both loads give none, both saves finish without writing, and none of
    // this is treated as a failure worth logging.
    const auto r = repository();
    EXPECT_FALSE(run(r.loadAttackVisual()));
    EXPECT_FALSE(run(r.loadAutoCombatSession()));
    run(r.saveAttackVisual(true));
    run(r.saveAutoCombatSession(game::AutoCombatSession{}));
    EXPECT_TRUE(peer_.calls().empty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(ControlSettingsTest, OlderAutoCombatObjectsAreMigratedOnce) {
    // Only one of the older objects exists. The other fields of the migrated session therefore
    // come from the defaults, mode off and range 1.
    put("hunt_here:c1", R"({"x":320.5,"y":-40})");
    const auto r = repository();
    const auto migrated = run(r.loadAutoCombatSession());
    ASSERT_TRUE(migrated);
    game::AutoCombatSession expected;
    expected.huntHereAnchorCm = QPointF(320.5, -40);
    EXPECT_EQ(*migrated, expected);
    // The load itself writes the new object, so a method that looks read-only has a side effect
    // the first time.
    EXPECT_EQ(peer_.writesOf("settings", "auto_combat_session:c1", userId()), 1);
    EXPECT_EQ(stored("auto_combat_session:c1"), R"({"v":2,"mode":"off","hx":320.5,"hy":-40.0,"rangeM":1})");

    // The next load reads the new object and writes nothing; the older object stays.
    EXPECT_EQ(run(r.loadAutoCombatSession()), expected);
    // Still 1 after the second load: finding the new object ends the search, and the older ones
    // are not merged in again.
    EXPECT_EQ(peer_.writesOf("settings", "auto_combat_session:c1", userId()), 1);
    EXPECT_EQ(stored("hunt_here:c1"), R"({"x":320.5,"y":-40})");
}

TEST_F(ControlSettingsTest, MigrationTakesModeAndRange) {
    put("auto_combat:c1", R"({"mode":"magnetic"})");
    // The older range goes through the same limit as a direct load, so 30 becomes 10. No anchor
    // was stored, so the session has none.
    put("hunt_move_range:c1", R"({"meters":30})");
    const auto migrated = run(repository().loadAutoCombatSession());
    ASSERT_TRUE(migrated);
    EXPECT_EQ(migrated->mode, hud::AutoCombatMode::magnetic);
    EXPECT_EQ(migrated->huntMoveRangeM, 10);
    EXPECT_FALSE(migrated->huntHereAnchorCm);
    EXPECT_FALSE(migrated->expedition);
}

TEST_F(ControlSettingsTest, AnUnreadableSessionObjectIsLoggedAndNotMigrated) {
    put("auto_combat_session:c1", R"({"mode":3})");
    // An older object that could be migrated is present on purpose. The empty result shows that an
    // unreadable session is not replaced by it, so the stored object is left as it was.
    put("hunt_here:c1", R"({"x":1,"y":2})");
    base::LogCapture log;
    EXPECT_FALSE(run(repository().loadAutoCombatSession()));
    EXPECT_EQ(log.matching(QStringLiteral("[settings] loadAutoCombatSession 실패: ")).size(), 1);
    EXPECT_EQ(peer_.writesOf("settings", "auto_combat_session:c1", userId()), 1);  // only our own put
}

TEST_F(ControlSettingsTest, AccountWideSettingsAreSharedByEveryCharacter) {
    run(repository(QStringLiteral("c1")).saveAttackVisual(false));
    run(repository(QStringLiteral("c1")).saveQuickSlots(QStringLiteral("potion_hp")));
    const auto other = repository(QStringLiteral("c2"));
    // A stored false is a value of its own. Comparing with false, instead of testing for
    // emptiness, tells it apart from a setting that was never saved.
    EXPECT_EQ(run(other.loadAttackVisual()), false);
    // Quick slots carry the character's id in their key, so what c1 saved is not visible to c2.
    EXPECT_FALSE(run(other.loadQuickSlots()));
}

// Saves are started without waiting, so several of one setting can be in flight at once: while a
// write is unanswered the next waits, and of those waiting only the latest is written.
TEST_F(ControlSettingsTest, SavesOfOneSettingLandInOrderAndTheLaterValueWins) {
    const auto r = repository();
    // One write is left unanswered, the first strength save, and later writes are answered
    // normally.
    peer_.inject("WriteStorageObjects", InjectedFailure::hang());
    // The tasks are kept so that they can be awaited once the hung write is released.
    std::vector<QCoro::Task<>> saves;
    saves.push_back(r.saveLookAheadStrength(0));
    while (peer_.hangingCalls() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // These three wait behind strength 0. Each newer value takes the place of the one waiting, so
    // 3 is what remains.
    for (int strength = 1; strength <= 3; ++strength) saves.push_back(r.saveLookAheadStrength(strength));
    saves.push_back(r.saveAttackVisual(true));  // another setting is not held up

    while (peer_.callsTo("WriteStorageObjects").size() < 2) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);  // give a stray write time
    const auto whileHung = peer_.callsTo("WriteStorageObjects");
    ASSERT_EQ(whileHung.size(), 2u);  // the hung strength write and the attack visual

    peer_.releaseHangs();
    // Awaiting every save also shows that the overtaken ones finish, although their values were
    // never sent.
    for (auto& save : saves) run(std::move(save));
    const auto writes = peer_.callsTo("WriteStorageObjects");
    ASSERT_EQ(writes.size(), 3u);  // strengths 1 and 2 were overtaken while waiting
    // The three writes are strength 0, the attack visual and strength 3, so the newest value is
    // the one left in storage.
    EXPECT_EQ(stored("look_ahead_strength"), R"({"strength":3})");
    EXPECT_EQ(stored("attack_visual"), R"({"enabled":true})");
}

TEST_F(ControlSettingsTest, QuickSuccessiveSavesEndWithTheLastValue) {
    const auto r = repository();
    std::vector<QCoro::Task<>> saves;
    // Nothing is held up on purpose here, so how many of the 20 values get written depends on
    // timing. The test therefore checks the final value alone, which must be the last one, 19.
    for (int i = 0; i < 20; ++i) saves.push_back(r.saveQuickSlots(QString::number(i)));
    for (auto& save : saves) run(std::move(save));
    EXPECT_EQ(stored("quick_slots:c1"), R"({"slots":"19"})");
}

}  // namespace
}  // namespace gameserver_test
