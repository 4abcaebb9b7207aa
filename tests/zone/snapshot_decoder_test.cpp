/*
 * Writes snapshot datagrams byte by byte and checks what the decoder makes of them, from the
 * refusal of a whole datagram down to a single name. fixedPart starts a datagram; mob, player and
 * npc append records behind counts the test sets itself, in the order monsters, players, town
 * characters. The one-off decode carries nothing over between calls and serves as the reference.
 * Session tests feed one SnapshotDecoder several datagrams in turn, since only a decoder that has
 * met earlier names could return a stale one.
 */
#include "protocol/snapshot_decoder.h"
#include "protocol/zone_tokens.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

using zone::ActorState;
using zone::NpcState;
using zone::Snapshot;

// One receive time for every decode, so that snapshots of the same bytes can be compared whole,
// receivedAt included.
const QDateTime kAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);

/// Bytes written by hand in each test, big-endian, field by field.
struct Bytes {
    QByteArray data;
    // Keeps the low eight bits, so the wider writers may pass values shifted but not masked:
    // u16(300) writes 01 2C.
    Bytes& u8(int v) {
        data.append(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& u16(int v) { return u8(v >> 8).u8(v); }
    Bytes& u32(std::uint32_t v) { return u16(static_cast<int>(v >> 16)).u16(static_cast<int>(v & 0xFFFF)); }
    Bytes& u64(std::uint64_t v) {
        return u32(static_cast<std::uint32_t>(v >> 32)).u32(static_cast<std::uint32_t>(v));
    }
    Bytes& raw(const char* text) {
        data.append(text);
        return *this;
    }
};

/// The 42-byte fixed part: magic, tick 7, own x -200 (0xFF38), y 300, velocity (5, -5), the given
/// flags, hp 65535, maxHp 500, target 2101, shield 9, potions 1/2/3, mp 40/50, buffs 4..8, and the
/// monster count.
Bytes fixedPart(int ownFlags, int mobCount, int magic = 0xA1) {
    Bytes b;
    b.u8(magic).u32(7).u16(0xFF38).u16(300).u16(5).u16(0xFFFB).u8(ownFlags);
    b.u16(0xFFFF).u16(500).u16(2101).u8(9).u16(1).u16(2).u16(3).u16(40).u16(50);
    b.u16(4).u16(5).u16(6).u16(7).u16(8).u8(mobCount);
    return b;
}

// Appends a 17-byte record. The low three bits of flags are the state and 0x08 marks a boss: 0x0B
// is state 3, hit, on a boss.
void mob(Bytes& b, int id, int flags, int level = 3, int archetype = 11) {
    b.u16(id).u16(100).u16(200).u16(0).u16(0).u8(flags).u16(80).u16(90).u8(level).u8(archetype);
}

// Appends 25 fixed bytes, the last being the name length, then the name. With nameLength at -1 the
// length is the text's own; an explicit one lets a record announce more than it carries.
void player(Bytes& b, std::uint64_t sid, int flags, int facingByte, const char* name, int nameLength = -1) {
    const int length = nameLength >= 0 ? nameLength : static_cast<int>(qstrlen(name));
    b.u64(sid)
        .u16(10)
        .u16(20)
        .u16(0)
        .u16(0)
        .u8(flags)
        .u8(12)
        .u8(1)
        .u8(facingByte)
        .u16(70)
        .u16(100)
        .u8(length);
    b.raw(name);
}

/// A snapshot with one player, named `name`, and nothing else.
Bytes oneNamedPlayer(const QByteArray& name) {
    // The datagram ends right after the name: a missing town character count reads as an empty
    // list.
    Bytes b = fixedPart(0, 0);
    b.u8(1);
    player(b, 1, 0, 0, name.constData());
    return b;
}

// Appends a 12-byte record. The state is in the low three bits of flags and the facing above them:
// 0x2B is state 3, walk, and facing 5.
void npc(Bytes& b, int id, int flags, int kind) {
    b.u16(id).u16(1).u16(2).u16(0).u16(0).u8(flags).u8(kind);
}

std::optional<Snapshot> decode(const Bytes& b) {
    return zone::decodeSnapBinary(b.data, kAt);
}

// One byte short of the fixed part, two wrong first bytes, the right first byte alone, and nothing
// at all: length and magic are each enough to refuse.
TEST(SnapshotDecoder, refusesShortOrForeignDatagrams) {
    for (const QByteArray& bytes : {fixedPart(0, 0).data.left(41), fixedPart(0, 0, 0xA0).data,
                                    fixedPart(0, 0, 0xFF).data, QByteArray(1, char(0xA1)), QByteArray()})
        EXPECT_FALSE(zone::decodeSnapBinary(bytes, kAt).has_value()) << bytes.toHex().toStdString();
}

// The player and town character counts are missing too, and the snapshot is still valid. The
// values tell signed from unsigned fields: 0xFF38 must read as -200, while 0xFFFF as hp must stay
// 65535. Level, facing and name are not sent for the own character and come out as 0, 4 and empty.
TEST(SnapshotDecoder, fixedPartAloneGivesEmptyMapsAndEveryOwnField) {
    const auto snap = decode(fixedPart(6, 0));
    ASSERT_TRUE(snap);
    EXPECT_TRUE(snap->mobs.empty() && snap->players.empty() && snap->npcs.empty());
    EXPECT_EQ(snap->tick, 7u);
    EXPECT_EQ(snap->receivedAt, kAt);
    const zone::EntityState& s = snap->self;
    EXPECT_EQ(s.state, ActorState::run);
    EXPECT_EQ(s.position, QPointF(-200, 300));
    EXPECT_EQ(s.velocity, QPointF(5, -5));
    EXPECT_EQ(s.hp, 65535);
    EXPECT_EQ(s.maxHp, 500);
    EXPECT_EQ(s.targetMobId, 2101);
    EXPECT_EQ(s.shieldTicks, 9);
    EXPECT_EQ(s.runPotionTicks, 1);
    EXPECT_EQ(s.aspdPotionTicks, 2);
    EXPECT_EQ(s.critPotionTicks, 3);
    EXPECT_EQ(s.mp, 40);
    EXPECT_EQ(s.maxMp, 50);
    EXPECT_EQ(s.atkBuffTicks, 4);
    EXPECT_EQ(s.critBuffTicks, 5);
    EXPECT_EQ(s.defBuffTicks, 6);
    EXPECT_EQ(s.healCooldownTicks, 7);
    EXPECT_EQ(s.hasteBuffTicks, 8);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.facing, 4);
    EXPECT_TRUE(s.name.isEmpty());
}

// 0x1A is 0x10 + 0x08 + 2: state 2, attack, in the low three bits, with both single-bit flags set
// above it.
TEST(SnapshotDecoder, ownFlagsCarryStateAutopilotAndRunning) {
    const auto snap = decode(fixedPart(0x1A, 0));
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->self.state, ActorState::attack);
    EXPECT_TRUE(snap->self.autopilot);
    EXPECT_TRUE(snap->self.running);
}

// A bad own state refuses the whole datagram, although the monster behind it is well formed. In a
// list, state 7 costs only its own record.
TEST(SnapshotDecoder, ownStateSevenRejectsAValidSnapshot) {
    Bytes b = fixedPart(0x07, 1);
    mob(b, 2101, 0);
    EXPECT_FALSE(decode(b));
}

// A dropped record must still use up its bytes, or the next one is read from the wrong offset. For
// player 5 that includes the three bytes of its name, which stand before player 6.
TEST(SnapshotDecoder, invalidRecordsAreLeftOutAndTheRecordsAfterThemRead) {
    Bytes b = fixedPart(0, 3);
    mob(b, 2101, 0x07);
    mob(b, 2102, 0x0B, 9, 40);  // hit, boss
    mob(b, 2103, 1);
    b.u8(2);
    player(b, 5, 7, 0, "bad");
    // Facing byte 0x35 reads as 5: its upper four bits are dropped.
    player(b, 6, 1, 0x35, "Ann");
    b.u8(4);
    for (int flags : {5, 6, 7}) npc(b, 10 + flags, flags, 1);
    npc(b, 20, 0x2B, 3);
    const auto snap = decode(b);
    ASSERT_TRUE(snap);
    ASSERT_EQ(snap->mobs.size(), 2u);
    const auto* boss = snap->mobs.get(2102);
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->state, ActorState::hit);
    EXPECT_TRUE(boss->boss);
    EXPECT_EQ(boss->level, 9);
    EXPECT_EQ(boss->archetype, 40);
    EXPECT_EQ(boss->hp, 80);
    EXPECT_EQ(boss->maxHp, 90);
    EXPECT_EQ(boss->mp, 0);
    EXPECT_EQ(boss->facing, 4);
    ASSERT_EQ(snap->players.size(), 1u);
    const auto* ann = snap->players.get(6);
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->name, "Ann");
    EXPECT_EQ(ann->facing, 5);
    EXPECT_EQ(ann->appearance, 1);
    EXPECT_EQ(ann->level, 12);
    ASSERT_EQ(snap->npcs.size(), 1u);
    const auto* townsman = snap->npcs.get(20);
    ASSERT_TRUE(townsman);
    EXPECT_EQ(townsman->state, NpcState::walk);
    EXPECT_EQ(townsman->facing, 5);
    EXPECT_EQ(townsman->kind, 3);
}

// The 14 bytes left are fewer than the 17 of a monster, so the list ends without moving the read
// position and the next byte is taken as the player count. With 17 or more left they would be read
// as a third monster.
TEST(SnapshotDecoder, monsterListShortOfItsCountEndsAndThePlayerCountIsReadWhereItStopped) {
    Bytes b = fixedPart(0, 3);
    mob(b, 2101, 0);
    mob(b, 2102, 0);
    // 14 bytes where the third monster would start: player count 0, then one town character.
    b.u8(0).u8(1);
    npc(b, 9, 2, 4);
    const auto snap = decode(b);
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->mobs.size(), 2u);
    EXPECT_TRUE(snap->players.empty());
    ASSERT_EQ(snap->npcs.size(), 1u);
    EXPECT_EQ(snap->npcs.get(9)->state, NpcState::talk);
}

// Length 0 is a valid name. A length reaching past the end drops that player and ends the reading,
// but the player before it stays.
TEST(SnapshotDecoder, emptyNameAndANameRunningPastTheEnd) {
    Bytes b = fixedPart(0, 0);
    b.u8(2);
    player(b, 1, 0, 0, "");
    player(b, 2, 0, 0, "Lo", 9);  // announces 9 bytes, carries 2
    const auto snap = decode(b);
    ASSERT_TRUE(snap);
    ASSERT_EQ(snap->players.size(), 1u);
    EXPECT_TRUE(snap->players.get(1)->name.isEmpty());
    EXPECT_TRUE(snap->npcs.empty());
}

TEST(SnapshotDecoder, malformedUtf8InANameIsReplacedNotRefused) {
    Bytes b = fixedPart(0, 0);
    b.u8(1);
    player(b, 3, 0, 0, "A\xFF");
    const auto snap = decode(b);
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->players.get(3)->name, QString("A") + QChar(0xFFFD));
}

// A name runs to 255 bytes on the wire: it is cut to a character name's 16 code points, as the zone's
// lines cut theirs, by the one-off and the session's decoders alike.
TEST(SnapshotDecoder, aNameLongerThanACharacterNameIsCut) {
    // The limit counts code points, not bytes or UTF-16 units: 16 emoji are 64 bytes and 32 units,
    // so a cut at 16 units would leave only 8. The last case is exactly 16 code points in 18 bytes
    // and must stay whole.
    const struct {
        const char* what;
        QByteArray sent;
        QString expected;
    } cases[] = {
        {"255 letters", QByteArray(255, 'W'), QString(16, QLatin1Char('W'))},
        {"three bytes a letter", QString(40, QChar(0xD55C)).toUtf8(), QString(16, QChar(0xD55C))},
        {"emoji, two UTF-16 units each", QString::fromUcs4(std::u32string(20, U'\U0001F98A').data(), 20).toUtf8(),
         QString::fromUcs4(std::u32string(16, U'\U0001F98A').data(), 16)},
        {"a character name whole", QString::fromUtf8("\xED\x95\x9C Hunter_1234567").toUtf8(),
         QString::fromUtf8("\xED\x95\x9C Hunter_1234567")},
    };
    for (const auto& c : cases) {
        const Bytes b = oneNamedPlayer(c.sent);
        zone::SnapshotDecoder session;
        // Evaluated from left to right: the one-off decode, the session's first sight of the name,
        // then the same name again, when the cache can answer.
        for (const auto& snap : {decode(b), session.decode(b.data, kAt), session.decode(b.data, kAt)}) {
            ASSERT_TRUE(snap && snap->players.size() == 1u) << c.what;
            EXPECT_EQ(snap->players.begin()->second.name, c.expected) << c.what;
        }
    }
}

// Another record stands between the two with id 2200, so replacing cannot rely on them being
// neighbours. The levels tell which record was kept.
TEST(SnapshotDecoder, aLaterRecordWithTheSameIdWins) {
    Bytes b = fixedPart(0, 3);
    mob(b, 2200, 0, 1);
    mob(b, 2100, 0, 2);
    mob(b, 2200, 0, 3);
    const auto snap = decode(b);
    ASSERT_TRUE(snap);
    ASSERT_EQ(snap->mobs.size(), 2u);
    EXPECT_EQ(snap->mobs.get(2200)->level, 3);
    EXPECT_EQ(snap->mobs.get(2100)->level, 2);
}

TEST(SnapshotDecoder, bytesAfterTheTownCharactersAreIgnored) {
    Bytes b = fixedPart(0, 0);
    b.u8(0).u8(1);
    npc(b, 4, 0, 2);
    b.raw("trailing");
    const auto snap = decode(b);
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->npcs.size(), 1u);
}

// The names at one place change in different ways: same length with other letters (Ann, Bob), a
// longer name that begins with the old one (Annie), and an empty third name that comes and goes.
TEST(SnapshotDecoder, aSessionDecoderGivesTheSameNamesAsAOneOffDecode) {
    auto withPlayers = [](std::initializer_list<const char*> names) {
        Bytes b = fixedPart(0, 0);
        b.u8(static_cast<int>(names.size()));
        std::uint64_t sid = 1;
        for (const char* name : names) player(b, sid++, 0, 0, name);
        return b;
    };
    zone::SnapshotDecoder session;
    for (const Bytes& b :
         {withPlayers({"Ann", "Bo"}), withPlayers({"Bob", "Bo"}), withPlayers({"Ann", "Bo", ""}),
          withPlayers({"Annie", "B\xC3\xB6"}), withPlayers({"Ann"})}) {
        const auto cached = session.decode(b.data, kAt);
        ASSERT_TRUE(cached);
        EXPECT_EQ(*cached, *decode(b));
    }
}

TEST(SnapshotDecoder, aSessionDecoderSeesOneChangedByteAnywhereInAName) {
    zone::SnapshotDecoder session;
    // Lengths on both sides of the word size the names are compared in, up to the longest a name
    // can be; the change at the first, a middle and the last byte.
    for (const qsizetype length : {1, 7, 8, 9, 15, 16, 17, 24, 255}) {
        const QByteArray name(length, 'a');
        for (const qsizetype at : {qsizetype{0}, length / 2, length - 1}) {
            QByteArray changed = name;
            changed[at] = 'b';
            // Sent, changed and sent back at one place, so a comparison that skips a byte would
            // return the earlier text. With length 24, a change at 12 shows in the result, while
            // one at 23 falls behind the cut at 16.
            for (const QByteArray& sent : {name, changed, name}) {
                const auto snap = session.decode(oneNamedPlayer(sent).data, kAt);
                ASSERT_TRUE(snap && snap->players.size() == 1u);
                ASSERT_EQ(snap->players.begin()->second.name,
                          QString::fromLatin1(sent).left(zone::tokens::kPlayerNameMaxCodePoints))
                    << "length " << length << ", changed at " << at;
            }
        }
    }
}

// The 14-letter names differ only in their last digit, so equal length must not pass for an equal
// name. The left-out player's name must not surface at its place later, nor may the second place
// disturb the first.
TEST(SnapshotDecoder, aSessionDecoderKeepsNamesAtTheirPlaceAcrossLeftOutAndMissingPlayers) {
    struct Sent {
        int flags;
        const char* name;
    };
    auto withPlayers = [](std::initializer_list<Sent> players) {
        Bytes b = fixedPart(0, 0);
        b.u8(static_cast<int>(players.size()));
        std::uint64_t sid = 1;
        for (const Sent& p : players) player(b, sid++, p.flags, 0, p.name);
        return b;
    };
    zone::SnapshotDecoder session;
    // The second place is left out (state 7), then gone, then back with a name of another length.
    for (const Bytes& b :
         {withPlayers({{0, "Hunter_1000001"}, {0, "Hunter_1000002"}}),
          withPlayers({{0, "Hunter_1000001"}, {7, "Hunter_1000003"}}), withPlayers({{0, "Hunter_1000001"}}),
          withPlayers({{0, "Hunter_1000001"}, {0, "Hunter_1000002"}}),
          withPlayers({{0, "Hunter_1000001"}, {0, "Hunter_10000022"}})}) {
        const auto cached = session.decode(b.data, kAt);
        ASSERT_TRUE(cached);
        EXPECT_EQ(*cached, *decode(b));
    }
}

// The first decoder is destroyed at the end of the inner block. A name that merely pointed into
// its memory would be dangling when it is read at the end.
TEST(SnapshotDecoder, sessionNamesOutliveTheirDecoderAndStayRightPastTheKeptLimit) {
    std::optional<Snapshot> kept;
    {
        zone::SnapshotDecoder first;
        kept = first.decode(oneNamedPlayer("Keeper").data, kAt);
    }
    // Another decoder at the same place of the list, then names past the thread's kept limit.
    zone::SnapshotDecoder second;
    // Sends kKeptNames + 9 different names through one place, each ending in a two-byte letter.
    for (qsizetype i = 0; i <= zone::SnapshotDecoder::kKeptNames + 8; ++i) {
        const QByteArray name = "Hunter_" + QByteArray::number(i) + "\xC3\xB6";
        const auto snap = second.decode(oneNamedPlayer(name).data, kAt);
        ASSERT_TRUE(snap && snap->players.size() == 1u);
        ASSERT_EQ(snap->players.begin()->second.name, QString::fromUtf8(name)) << i;
    }
    ASSERT_TRUE(kept && kept->players.size() == 1u);
    const QString name = kept->players.begin()->second.name;
    EXPECT_EQ(name, QStringLiteral("Keeper"));
    EXPECT_EQ(name.toUtf8(), QByteArray("Keeper")) << "its text, read after both decoders moved on";
}

// Putting the old position back must give an equal object, which checks the other compared fields
// without listing them.
TEST(EntityState, copyWithPositionChangesOnlyThePosition) {
    zone::EntityState s;
    s.hp = 5;
    s.name = "x";
    const auto moved = s.copyWithPosition({3, 4});
    EXPECT_EQ(moved.position, QPointF(3, 4));
    EXPECT_EQ(moved.copyWithPosition(s.position), s);
}

}  // namespace
