/*
 * Checks the character rules that need neither a window nor a server: names, the wording of save
 * failures, the looping preview pose and where the roster leads. The first three are mostly
 * tables, in which a case struct carries input and expected result to one TEST_P body. The roster
 * tests call the decision function with a flags object that remembers what has already happened in
 * the run, so the order of the calls is part of each test.
 */
#include <gtest/gtest.h>

#include "features/character/character_name_rule.h"
#include "features/character/character_preview.h"
#include "features/character/roster_rules.h"

namespace {

using character::Character;
using character::CharacterGender;
using character::CharacterPreviewAction;
using l10n::Lang;

// The name field becomes the test's suffix through the generator that closes the table, so it must
// be unique and hold only letters, digits and underscores.
struct NameCase {
    const char* name;
    const char* text;
    const char* message;  // nullptr: accepted
};

class CharacterNameRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(CharacterNameRule, acceptsOrGivesItsMessage) {
    const NameCase& c = GetParam();
    const auto message = character::characterNameError(QString::fromUtf8(c.text), Lang::En);
    if (c.message)
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    else
        EXPECT_EQ(message, std::nullopt) << message->toStdString();
}

// Length counts after trimming: "  a  " leaves one letter and is too short, while sixteen letters
// with four blanks around them pass. The names of 2, 16 and 17 characters pin both ends of the
// range. The dot, apostrophe, accent and emoji rows have a valid length, so their message has to
// come from the character check.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterNameRule,
    ::testing::Values(NameCase{"oneLetterBetweenBlanks", "  a  ", "Enter at least 2 characters"},
                      NameCase{"sameLetterTwice", "aa", nullptr},
                      NameCase{"sixteenCharacters", "abcdefghijklmnop", nullptr},
                      NameCase{"seventeenCharacters", "abcdefghijklmnopq", "Enter no more than 16 characters"},
                      NameCase{"blanksAtTheEndsAreTrimmed", "  abcdefghijklmnop  ", nullptr},
                      NameCase{"dot", "a.b", "Only letters, numbers, spaces, and _- are allowed"},
                      NameCase{"apostrophe", "o'neil", "Only letters, numbers, spaces, and _- are allowed"},
                      NameCase{"accentedLatin", "José", "Only letters, numbers, spaces, and _- are allowed"},
                      NameCase{"emoji", "ab😀", "Only letters, numbers, spaces, and _- are allowed"},
                      NameCase{"asciiWithUnderscoreHyphenBlank", "Ab_9-x y", nullptr},
                      NameCase{"hangulSyllables", "리클레이머", nullptr},
                      NameCase{"hangulJamo", "ㄱㅏㅎ", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    const char* failure;
    const char* message;
};

class CharacterSaveFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CharacterSaveFailure, mapsTheFirstMatchingSubstring) {
    const FailureCase& c = GetParam();
    EXPECT_EQ(character::friendlyCharacterError(QString::fromUtf8(c.failure), Lang::En), QString::fromUtf8(c.message));
}

// The first three failures mix a status with details and still get a specific message. "Slot Full"
// differs from "slot full" only in case yet gets the general one, which pins the search as
// case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterSaveFailure,
    ::testing::Values(
        FailureCase{"nameInUse", "grpc=6 name already used", "This name is already in use. Please enter a different name."},
        FailureCase{"slotFull", "FAILED_PRECONDITION: slot full", "Character slots are full (max 5)."},
        FailureCase{"unauthenticated", "UNAUTHENTICATED: token expired", "Your login has expired. Please log in again."},
        FailureCase{"caseMatters", "Slot Full", "Failed to save. Please try again shortly."},
        FailureCase{"anythingElse", "DEADLINE_EXCEEDED", "Failed to save. Please try again shortly."}),
    [](const auto& info) { return std::string(info.param.name); });

struct PoseCase {
    std::int64_t ms;
    CharacterPreviewAction action;
    const char* direction;
    int frame;
};

class PreviewLoop : public ::testing::TestWithParam<PoseCase> {};

TEST_P(PreviewLoop, givesThePoseOfATime) {
    const PoseCase& c = GetParam();
    const auto pose = character::characterPreviewFrameAt(c.ms);
    EXPECT_EQ(pose.action, c.action) << c.ms;
    EXPECT_EQ(character::previewDirectionCode(pose.direction), QString::fromLatin1(c.direction)) << c.ms;
    EXPECT_EQ(pose.frame, c.frame) << c.ms;
}

// The rows sit on both sides of the changes of action. Idle covers 1120 ms, run and attack 960 ms
// each, so a round takes 3040 ms, and the direction moves one step per action. Idle frames fit 140
// ms apiece: 3960 is 920 ms into the second idle, and 920 / 140 rounds down to 6. At 48640 sixteen
// rounds have passed, or 48 direction steps, three full turns of sixteen, so the pose is back at
// S.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewLoop,
                         ::testing::Values(PoseCase{0, CharacterPreviewAction::idle, "S", 0},
                                           PoseCase{1119, CharacterPreviewAction::idle, "S", 7},
                                           PoseCase{1120, CharacterPreviewAction::run, "SSW", 0},
                                           PoseCase{2079, CharacterPreviewAction::run, "SSW", 11},
                                           PoseCase{2080, CharacterPreviewAction::attack, "SW", 0},
                                           PoseCase{3039, CharacterPreviewAction::attack, "SW", 15},
                                           PoseCase{3040, CharacterPreviewAction::idle, "WSW", 0},
                                           PoseCase{3960, CharacterPreviewAction::idle, "WSW", 6},
                                           PoseCase{48640, CharacterPreviewAction::idle, "S", 0}));

TEST(PreviewLoop, namesFramesAndAccentsByGender) {
    // The 2 is the frame, padded to two digits, and the 3 the direction: WSW lies three steps from
    // S.
    EXPECT_EQ(character::characterBaseSpriteFramePath(CharacterGender::female, 2, CharacterPreviewAction::run, 3),
              "assets/image/character_preview/female/run_WSW_02.png");
    EXPECT_EQ(character::characterPreviewAccent(CharacterGender::male), QColor(88, 217, 246));
    EXPECT_EQ(character::characterPreviewAccent(CharacterGender::female), QColor(199, 131, 255));
    // Run starts at 1120 ms and lasts 960 ms, so 480 ms in is halfway.
    EXPECT_DOUBLE_EQ(character::characterPreviewActionProgressAt(1120 + 480), 0.5);
}

Character make(const char* id, const char* name) {
    return Character(QString::fromLatin1(id), QString::fromLatin1(name), CharacterGender::male);
}

TEST(RosterEntry, hidesBotCharactersFromTheRoster) {
    const auto visible = character::visibleCharacters({make("1", "Ann"), make("2", "bot_lab"), make("3", "Bo")});
    ASSERT_EQ(visible.size(), 2);
    EXPECT_EQ(visible[1].id(), "3");
}

// The first call uses up the automatic entry held in the flags, so the same input then gives no
// location. Fresh flags stand for another run, in which a last played id missing from the list
// falls back to the first character.
TEST(RosterEntry, entersTheLastPlayedVisibleCharacterOnceElseTheFirst) {
    character::RosterRunFlags flags;
    character::RosterInputs in;
    in.listed = {make("a", "Ann"), make("b", "Bo")};
    in.lastPlayedId = QStringLiteral("b");
    EXPECT_EQ(character::decideRosterEntry(in, flags).location, "/play/b");
    EXPECT_EQ(character::decideRosterEntry(in, flags).location, std::nullopt) << "once per run";

    character::RosterRunFlags fresh;
    in.lastPlayedId = QStringLiteral("gone");
    EXPECT_EQ(character::decideRosterEntry(in, fresh).location, "/play/a");
}

TEST(RosterEntry, noAutomaticEntryWithLaunchCredentialsOrAfterAGamePageOpened) {
    character::RosterRunFlags flags;
    character::RosterInputs in;
    in.listed = {make("a", "Ann")};
    in.launchCredentials = true;
    EXPECT_EQ(character::decideRosterEntry(in, flags).location, std::nullopt);
    character::RosterRunFlags returned;
    returned.autoEnterConsumed = true;  // the game page marks it when it opens
    in.launchCredentials = false;
    EXPECT_EQ(character::decideRosterEntry(in, returned).location, std::nullopt);
}

TEST(RosterEntry, theLaunchCharacterMayBeHiddenAndItsMissIsLoggedOnceUntilItAppears) {
    character::RosterRunFlags flags;
    character::RosterInputs in;
    in.listed = {make("a", "Ann")};
    // The launch character is matched by name, while the location uses the id, hence /play/z at
    // the end. A miss does not fall back to Ann, and it leaves the request open for a later list.
    in.launchCharacter = QStringLiteral("bot_lab");
    const auto first = character::decideRosterEntry(in, flags);
    EXPECT_EQ(first.location, std::nullopt);
    EXPECT_EQ(first.logLine, QString::fromUtf8("--character \"bot_lab\" 미발견 — 캐릭터 목록: [Ann]"));
    EXPECT_EQ(character::decideRosterEntry(in, flags).logLine, std::nullopt) << "logged once";
    in.listed.append(make("z", "bot_lab"));
    EXPECT_EQ(character::decideRosterEntry(in, flags).location, "/play/z");
}

TEST(RosterEntry, aGuestWithoutAnyCharacterGoesToCreationOnce) {
    character::RosterRunFlags flags;
    character::RosterInputs in;
    in.guest = true;
    EXPECT_EQ(character::decideRosterEntry(in, flags).location, "/characters/new");
    EXPECT_EQ(character::decideRosterEntry(in, flags).location, std::nullopt);
    // Only hidden characters: no redirect for a guest, and no automatic entry.
    character::RosterRunFlags fresh;
    // The list is not empty, so creation is not offered, and its only character is hidden, so
    // there is none to enter. Unused flags rule out the earlier redirect as the cause.
    in.listed = {make("b", "bot_lab")};
    EXPECT_EQ(character::decideRosterEntry(in, fresh).location, std::nullopt);
}

}  // namespace
