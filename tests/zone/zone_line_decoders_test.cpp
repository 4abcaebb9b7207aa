/*
 * Runs whole text lines through the datagram classifier and the line decoder and compares each
 * result with an expected message. Each test is a table of lines and messages that check walks row
 * by row. A row that expects dropped says the line yields no message, either because fields are
 * missing or because a required one does not parse.
 */
#include <gtest/gtest.h>

#include <vector>

#include "protocol/zone_message.h"

namespace {

using namespace zone;

struct Case {
    const char* line;
    ZoneMessage expected;
};

// A datagram the classifier refuses ends as monostate here, the same value the dropped rows
// expect, so such a row does not tell which stage turned the line away. The receive time is pinned
// to the epoch to keep results independent of the real clock.
ZoneMessage decodeLine(const char* line) {
    const auto packet = ZonePacket::fromDatagram(QByteArray(line));
    if (!packet) return std::monostate{};
    return decodeZonePacket(*packet, QDateTime::fromMSecsSinceEpoch(0));
}

void check(const std::vector<Case>& table) {
    for (const Case& c : table) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(decodeLine(c.line) == c.expected) << "index " << decodeLine(c.line).index();
    }
}

const ZoneMessage dropped = std::monostate{};

TEST(ZoneLines, tele) {
    // An unreadable coordinate counts as 0 while its neighbour is kept: "x 40" gives 0 and 40.
    check({{"TELE", dropped},
           {"TELE dungeon_1", TeleportEvent{0, 0, "dungeon_1"}},
           {"TELE dungeon_1 x 40", TeleportEvent{0, 40, "dungeon_1"}},
           {"TELE town 100 -200", TeleportEvent{100, -200, "town"}}});
}

TEST(ZoneLines, kickedAndReconnect) {
    // The number after RECONNECT is not part of the reason; without text behind it the reason
    // falls back to server_restart.
    check({{"KICKED", ZoneKicked{"unknown"}},
           {"KICKED duplicate login", ZoneKicked{"duplicate login"}},
           {"RECONNECT", ZoneReconnect{"server_restart"}},
           {"RECONNECT 5", ZoneReconnect{"server_restart"}},
           {"RECONNECT 5 patch now", ZoneReconnect{"patch now"}}});
}

TEST(ZoneLines, event) {
    // 130 is 128 + 2 and gives attack with the flag set; 4 gives death with it clear. 135 is 128 +
    // 7, and 7 is dropped with or without the 128.
    check({{"EVENT 2101", dropped},
           {"EVENT 2101 130", EntityAction{2101, ActorState::attack, true}},
           {"EVENT 1000007 4", EntityAction{1000007, ActorState::death, false}},
           {"EVENT 0 7", dropped},
           {"EVENT 0 135", dropped},
           {"EVENT x 1", dropped},
           {"EVENT 0 y", dropped}});
}

TEST(ZoneLines, prog) {
    // Five numbers are required, even the first, which shows up in no field. The last three are
    // optional and fall back to 0 one by one, so "x 5" gives 0, 5, 0.
    check({{"PROG 1 2 3 4", dropped},
           {"PROG 1 25 900 4 12", ProgressionEvent{25, 900, 4, 12, 0, 0, 0}},
           {"PROG 1 25 900 4 12 2 5 9", ProgressionEvent{25, 900, 4, 12, 2, 5, 9}},
           {"PROG 1 25 900 4 12 x 5", ProgressionEvent{25, 900, 4, 12, 0, 5, 0}},
           {"PROG x 25 900 4 12", dropped},
           {"PROG 1 25 900 4 z", dropped}});
}

TEST(ZoneLines, lvUpPoints) {
    LvUpPointsEvent first;
    first.points = 2;
    first.atkBonus = 3;
    first.hpBonus = 4;
    first.evaBonus = 5;
    first.defBonus = 6;
    first.aspdBonus = 7;
    first.mspdBonus = 8;
    LvUpPointsEvent full;
    int* const order[] = {&full.points,    &full.atkBonus,  &full.hpBonus,   &full.evaBonus, &full.defBonus,
                          &full.aspdBonus, &full.mspdBonus, &full.atkSpent,  &full.hpSpent,  &full.evaSpent,
                          &full.defSpent,  &full.aspdSpent, &full.mspdSpent, &full.mpBonus,  &full.mpSpent,
                          &full.critBonus, &full.critSpent};
    // Starts at 2 because the leading 1 of the line lands in no field of the event. The 17
    // pointers stand in wire order, so they take 2 to 18 and a swapped pair would show.
    int value = 2;
    for (int* field : order) *field = value++;
    check({{"LVUPPT 1 2 3 4 5 6 7", dropped},
           {"LVUPPT 1 2 3 4 5 6 7 8", first},
           {"LVUPPT 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18", full},
           {"LVUPPT 1 2 3 4 5 6 x 8", dropped}});
}

TEST(ZoneLines, chatAndDmBubble) {
    // A "-" stands for an empty id or name. Underscores turn into spaces in the name but stay in
    // the message, where runs of spaces shrink to one.
    check({{"CHAT 3 u1 Ann", dropped},
           {"CHAT 3 u1 Ann hello", ZoneChatEvent{3, "u1", "Ann", "hello"}},
           {"DMBUBBLE 3 - Big_Bob a_b   c", ZoneChatEvent{3, "", "Big Bob", "a_b c"}},
           {"CHAT 3 u1 - hi", ZoneChatEvent{3, "u1", "", "hi"}},
           {"CHAT x u1 Ann hi", dropped}});
}

TEST(ZoneLines, whois) {
    check({{"WHOIS 5 -", dropped},
           {"WHOIS 5 - Ann", ZoneWhois{5, ""}},
           {"WHOIS 5 user_5 Ann", ZoneWhois{5, "user_5"}},
           {"WHOIS x u Ann", dropped}});
}

TEST(ZoneLines, skillResultAndEffect) {
    // Unlike TELE, an unreadable coordinate in SKILLFX drops the line.
    check({{"SKILLRES skill_a 1", dropped},
           {"SKILLRES skill_a 1 ok", SkillResEvent{"skill_a", true, "ok"}},
           {"SKILLRES skill_a 2 cooldown", SkillResEvent{"skill_a", false, "cooldown"}},
           {"SKILLRES skill_a x no_mp", dropped},
           {"SKILLFX 1000002 skill_b 10", dropped},
           {"SKILLFX 1000002 skill_b 10 -20", SkillFxEvent{1000002, "skill_b", 10, -20}},
           {"SKILLFX 1000002 skill_b x 20", dropped}});
}

TEST(ZoneLines, unknownKindsAndHandshakeLinesAreIgnored) {
    // Kinds are case-sensitive, so "tele" is unknown.
    check({{"WELCOME 5", dropped},
           {"ERROR proto_unsupported", dropped},
           {"PING 1 2", dropped},
           {"tele x", dropped},
           {"SNAP", dropped}});
}

}  // namespace
