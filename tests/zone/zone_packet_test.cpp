/*
 * Calls the address splitter and the datagram classifier directly on fixed inputs, with no socket
 * involved. Both are pinned on their edge cases: missing or unreadable ports, blank datagrams and
 * invalid text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "net/zone_address.h"
#include "protocol/zone_packet.h"

namespace {

using zone::ZoneAddress;
using zone::ZonePacket;

TEST(ZoneAddress, splitsAtTheLastColonWithPort8002AsDefault) {
    const std::vector<std::pair<QString, ZoneAddress>> table{
        {"10.0.0.5:9100", {"10.0.0.5", 9100}},
        {"10.0.0.5", {"10.0.0.5", 8002}},
        {"10.0.0.5:abc", {"10.0.0.5", 8002}},
        {":9100", {":9100", 8002}},
        {"[::1]:9100", {"::1", 9100}},
        {"[::1]", {"::1", 8002}},
        {"fe80::1", {"fe80::1", 8002}},
    };
    for (const auto& [text, expected] : table) EXPECT_EQ(zone::splitZoneAddress(text), expected) << text.toStdString();
}

TEST(ZonePacket, classifiesDatagrams) {
    EXPECT_FALSE(ZonePacket::fromDatagram(QByteArray()));
    EXPECT_FALSE(ZonePacket::fromDatagram(" \t\n "));
    const auto snap = ZonePacket::fromDatagram(QByteArray(1, char(0xA1)));
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->kind(), "SNAP");
    const auto letter = ZonePacket::fromDatagram("Q");
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->kind(), "Q");
    EXPECT_FALSE(letter->bytes);
    // Just the space separates tokens: the tab stays inside "1\tx". The byte 0xFF is not valid
    // UTF-8 and becomes U+FFFD.
    const auto line = ZonePacket::fromDatagram("  CHAT 1\tx  u \xFF ");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->tokens, (QStringList{"CHAT", "1\tx", "u", QString(QChar(0xFFFD))}));
    EXPECT_EQ(line->argOr(1), "1\tx");
    EXPECT_EQ(line->argOr(9), "");
    EXPECT_EQ(line->argOr(-1), "");
    EXPECT_EQ(ZonePacket{}.kind(), "");
}

}  // namespace
