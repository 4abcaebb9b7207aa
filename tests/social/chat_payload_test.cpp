/*
 * Pins down how chat message content is read, written and cleaned, and how a received message
 * becomes a chat line. Two parameterised suites run tables of input and expected output through
 * decodeChatPayload and sanitizeChatText, while plain tests cover encoding, conversion and room
 * names. No case needs a widget, a server or state left by another case. A round trip ties the
 * encoder to the decoder, so changing one side of the format alone shows up here.
 */
#include <gtest/gtest.h>

#include "state/chat_payload.h"

namespace {

using social::ChatPayload;
using social::decodeChatPayload;
using social::sanitizeChatText;

struct PayloadCase {
    const char* content;
    // Filled by position as deleted, level, text; a bare {} is the payload expected from content
    // that is not a JSON object.
    ChatPayload expected;
};

class DecodeChatPayload : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(DecodeChatPayload, readsTextLevelAndDeletion) {
    EXPECT_EQ(decodeChatPayload(QString::fromUtf8(GetParam().content)), GetParam().expected) << GetParam().content;
}

// A level may be a number or a numeric string but has to be a positive whole number: "7" and 7
// give 7, while "0", -3, "abc" and 2.5 give no level and leave the text intact. Deletion accepts
// exactly "1" or true, not "true" or 1. A message that is not a string reads as empty text.
INSTANTIATE_TEST_SUITE_P(
    Contents, DecodeChatPayload,
    ::testing::Values(PayloadCase{R"({"message":"hi","lv":"7"})", {false, 7, "hi"}},
                      PayloadCase{R"({"message":"hi","lv":7})", {false, 7, "hi"}},
                      PayloadCase{R"({"message":"hi","lv":"0"})", {false, std::nullopt, "hi"}},
                      PayloadCase{R"({"message":"hi","lv":-3})", {false, std::nullopt, "hi"}},
                      PayloadCase{R"({"message":"hi","lv":"abc"})", {false, std::nullopt, "hi"}},
                      PayloadCase{R"({"message":"hi","lv":2.5})", {false, std::nullopt, "hi"}},
                      PayloadCase{R"({"message":"","deleted":"1"})", {true, std::nullopt, ""}},
                      PayloadCase{R"({"message":"","deleted":true})", {true, std::nullopt, ""}},
                      PayloadCase{R"({"message":"x","deleted":"true"})", {false, std::nullopt, "x"}},
                      PayloadCase{R"({"message":"x","deleted":1})", {false, std::nullopt, "x"}},
                      PayloadCase{R"({"message":5})", {false, std::nullopt, ""}},
                      PayloadCase{R"(not json)", {}},
                      PayloadCase{R"([1,2])", {}},
                      PayloadCase{R"("text")", {}},
                      PayloadCase{R"({"message":"안녕 😀"})", {false, std::nullopt, "안녕 😀"}}));

TEST(ChatContent, writesMessageThenLevelAndTheDeletion) {
    EXPECT_EQ(social::encodeChatContent(QStringLiteral("a\"b"), 12), QStringLiteral(R"({"message":"a\"b","lv":"12"})"));
    // Level 0 means no level, so the lv key is left out; other levels are written as strings, as
    // with "12" above.
    EXPECT_EQ(social::encodeChatContent(QStringLiteral("hi"), 0), QStringLiteral(R"({"message":"hi"})"));
    EXPECT_EQ(social::deletedChatContent(), QStringLiteral(R"({"message":"","deleted":"1"})"));
    EXPECT_EQ(decodeChatPayload(social::encodeChatContent(QStringLiteral("hi"), 3)), (ChatPayload{false, 3, "hi"}));
}

struct CleanCase {
    QString input;
    QString expected;
};

class SanitizeChatText : public ::testing::TestWithParam<CleanCase> {};

TEST_P(SanitizeChatText, cleans) { EXPECT_EQ(sanitizeChatText(GetParam().input), GetParam().expected); }

QString repeat(QChar c, int n) { return QString(n, c); }

// Whitespace runs become one space, ends are trimmed and control characters go. The limit is 200
// UTF-16 units, and trimming also applies after the cut: 199 x's plus " y" would end in a space at
// 200, so 199 remain. An emoji takes two units, so it fits after 198 x's but not after 199.
INSTANTIATE_TEST_SUITE_P(
    Texts, SanitizeChatText,
    ::testing::Values(
        CleanCase{QStringLiteral("  a\t\tb\nc  "), QStringLiteral("a b c")},
        CleanCase{QString::fromUtf8("\x01\x02 \x7f \x1b"), QString()},
        CleanCase{QString::fromUtf8("a\u00a0\u3000\u2028b\ufeff"), QStringLiteral("a b")},
        CleanCase{repeat(u'x', 250), repeat(u'x', 200)},
        CleanCase{repeat(u'x', 199) + QStringLiteral(" y"), repeat(u'x', 199)},
        // A surrogate pair across the limit goes whole, never half.
        CleanCase{repeat(u'x', 199) + QString::fromUtf8("😀") + QStringLiteral("z"), repeat(u'x', 199)},
        CleanCase{repeat(u'x', 198) + QString::fromUtf8("😀") + QStringLiteral("z"),
                  repeat(u'x', 198) + QString::fromUtf8("😀")},
        // A lone surrogate stands for itself.
        CleanCase{QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")}));

TEST(ChatLine, fromAMessageOfTheRoom) {
    nakama::ChannelMessage message;
    message.channelId = QStringLiteral("2...virnak:trade");
    message.messageId = QStringLiteral("m1");
    message.senderId = QStringLiteral("u1");
    message.username = QStringLiteral("Mira");
    message.content = QStringLiteral(R"({"message":"sell","lv":"9"})");
    message.createTimeMs = 1'700'000'000'123;
    const auto line = social::ChatLine::fromModel(message, social::GroupChannel::trade, QStringLiteral("u1"));
    EXPECT_EQ(line.text, QStringLiteral("sell"));
    EXPECT_EQ(line.level, 9);
    EXPECT_TRUE(line.mine);
    EXPECT_EQ(line.timeMs, 1'700'000'000'123);
    EXPECT_EQ(line.senderName, QStringLiteral("Mira"));
    // The same message is not mine for another user id: the flag comes from comparing the sender
    // with the id passed in.
    EXPECT_FALSE(social::ChatLine::fromModel(message, social::GroupChannel::trade, QStringLiteral("u2")).mine);

    const auto edited = line.copyWith(QStringLiteral("gone"), true);
    EXPECT_TRUE(edited.deleted);
    EXPECT_EQ(edited.level, 9);
    EXPECT_EQ(edited.messageId, line.messageId);
}

TEST(GroupChannel, namesItsRooms) {
    EXPECT_EQ(social::roomName(social::GroupChannel::global), QStringLiteral("virnak:global"));
    EXPECT_EQ(social::roomName(social::GroupChannel::lfp), QStringLiteral("virnak:lfp"));
    EXPECT_EQ(social::channelName(social::GroupChannel::trade), QStringLiteral("trade"));
    EXPECT_EQ(social::toString(social::GroupChannel::trade), QStringLiteral("GroupChannel.trade"));
}

}  // namespace
