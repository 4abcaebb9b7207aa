// The deadline each call of the repositories and the version check carries, as the server sees it:
// 10 s for the character list and the progression read, none for the others.
#include <gtest/gtest.h>

#include "game_server_fixture.h"
#include "state/character_repository.h"
#include "state/control_settings_repository.h"
#include "state/expedition_repository.h"
#include "state/version_gate_check.h"

namespace gameserver_test {
namespace {

class DeadlinesTest : public GameServerTest {};

// Runs nine client operations in a fixed order, then compares the calls the peer recorded with a
// table of deadlines by name. The listing makes two calls, the list itself and a storage read, so
// ten calls are expected.
TEST_F(DeadlinesTest, EachCallCarriesItsDeadlineOrNone) {
    const state::CharacterRepository characters(*client_, session(), clock_, [](std::int64_t) { return 1; });
    const state::ExpeditionRepository expeditions(*client_, session(), clock_);
    const auto created = run(characters.create(character::CharacterGender::male, QStringLiteral("Dain")));
    ASSERT_TRUE(created);
    const auto settings = state::ControlSettingsRepository(*client_, session(), clock_, created->id(),
                                                           state::SettingsWriteQueue::create());
    // Drops the calls made by the sign-in and the character creation, since the checks below rely
    // on the position of each call.
    peer_.clearCalls();

    ASSERT_TRUE(run(characters.list()));
    ASSERT_TRUE(run(characters.update(created->copyWith({.name = QStringLiteral("Daina")}))));
    ASSERT_TRUE(run(characters.enter(created->id())));
    EXPECT_TRUE(run(expeditions.start(created->id())));
    run(expeditions.claim(created->id()));
    run(version::checkVersionGate(*client_, session()));
    run(settings.saveAttackVisual(true));
    run(settings.loadAttackVisual());
    ASSERT_TRUE(run(characters.remove(*created)));

    // Keyed by call name, so one name can hold only one deadline. ReadStorageObjects occurs twice
    // with different deadlines; its entry is for the settings read.
    const std::map<std::string, std::optional<std::int64_t>> expected = {
        {"character_list", 10'000}, {"ReadStorageObjects", std::nullopt},  // (checked below per read)
        {"character_update", std::nullopt}, {"character_enter", std::nullopt}, {"dispatch_start", std::nullopt},
        {"dispatch_claim", std::nullopt},   {"boot_check", std::nullopt},      {"WriteStorageObjects", std::nullopt},
        {"character_delete", std::nullopt},
    };
    std::vector<std::string> seen;
    for (const auto& call : peer_.calls()) {
        // Server functions share one RPC method, so the function id tells them apart; a call
        // without one goes by its method.
        const std::string name = call.function.empty() ? call.method : call.function;
        seen.push_back(name);
        SCOPED_TRACE(name);
        // The name is already in the vector, so a size of 2 means this is the second call.
        const bool progressionRead = name == "ReadStorageObjects" && seen.size() == 2;  // right after the list
        const std::optional<std::int64_t> wanted = progressionRead ? 10'000 : expected.at(name);
        if (!wanted) {
            EXPECT_FALSE(call.deadlineMs) << *call.deadlineMs;
        } else {
            ASSERT_TRUE(call.deadlineMs);
            // The wire rounds the time-out up a little; time in transit takes some away.
            EXPECT_LE(*call.deadlineMs, *wanted + 500);
            // For 10,000 ms the accepted range is above 8,000 and up to 10,500.
            EXPECT_GT(*call.deadlineMs, *wanted - 2'000);
        }
    }
    // The loop only judges calls that arrived; this comparison also catches a missing, repeated or
    // reordered one.
    EXPECT_EQ(seen, (std::vector<std::string>{"character_list", "ReadStorageObjects", "character_update",
                                              "character_enter", "dispatch_start", "dispatch_claim", "boot_check",
                                              "WriteStorageObjects", "ReadStorageObjects", "character_delete"}));
}

}  // namespace
}  // namespace gameserver_test
