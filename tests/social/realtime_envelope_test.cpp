// The realtime socket's envelopes against wire bytes written out by hand from the server's field
// numbers, so that a wrong number in our message definitions shows here and not only against a real
// server.
#include <gtest/gtest.h>

#include <QByteArray>
#include <functional>

#include "nakama/realtime_envelope.h"

namespace {

using nakama::decodeRealtimeEnvelope;

constexpr std::int64_t kCreated = 1'767'323'045'678;  // 2026-01-02T03:04:05.678Z
// This is 322 ms after `kCreated` and falls on a whole second, so the two times cover a timestamp
// with a fraction and one without.
constexpr std::int64_t kUpdated = 1'767'323'046'000;

TEST(RealtimeEnvelope, aChannelMessageEventDecodesEveryField) {
    const auto envelope = decodeRealtimeEnvelope(QByteArray::fromHex(
        "2a600a10322e2e2e7669726e616b3a747261646512026d311a020801220275312a0668756e74657232107b226d657373616765223a"
        "226869227d3a0c08a5ebdcca061080eba5c302420608a6ebdcca064a020801520c7669726e616b3a7472616465"));
    ASSERT_TRUE(envelope);
    // The server sends this event on its own account, so it answers no request and has no request
    // id. The replies in the next test carry one.
    EXPECT_TRUE(envelope->cid.isEmpty());
    const auto* message = std::get_if<nakama::ChannelMessage>(&envelope->body);
    ASSERT_NE(message, nullptr);
    nakama::ChannelMessage expected;
    expected.channelId = QStringLiteral("2...virnak:trade");
    expected.messageId = QStringLiteral("m1");
    expected.code = 1;
    expected.senderId = QStringLiteral("u1");
    expected.username = QStringLiteral("hunter");
    expected.content = QStringLiteral(R"({"message":"hi"})");
    expected.createTimeMs = kCreated;
    expected.updateTimeMs = kUpdated;
    expected.persistent = true;
    expected.roomName = QStringLiteral("virnak:trade");
    // The whole record is compared, so a value that lands in the wrong field fails the test just
    // as a lost one does.
    EXPECT_EQ(*message, expected);
}

TEST(RealtimeEnvelope, repliesDecodeToTheirRecordsWithTheirRequestId) {
    const auto channel = decodeRealtimeEnvelope(
        QByteArray::fromHex("0a0131121d0a06342e612e622e1a0d0a01611201731a05616c6963653201613a0162"));
    ASSERT_TRUE(channel);
    // The request id is text, not a number, and has to come back exactly as it was sent: it is
    // what ties a reply to its request.
    EXPECT_EQ(channel->cid, QStringLiteral("1"));
    const auto* joined = std::get_if<nakama::RealtimeChannel>(&channel->body);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->id, QStringLiteral("4.a.b."));
    // A channel between two users has no room name but names both users. The ids differ, "a" and
    // "b", so a swap of the two fields would show.
    EXPECT_TRUE(joined->roomName.isEmpty());
    EXPECT_EQ(joined->userIdOne, QStringLiteral("a"));
    EXPECT_EQ(joined->userIdTwo, QStringLiteral("b"));

    const auto ack = decodeRealtimeEnvelope(
        QByteArray::fromHex("0a013232260a016312026d321a0208002203626f622a0c08a5ebdcca061080eba5c302320608a6ebdcca06"));
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->cid, QStringLiteral("2"));
    const auto* receipt = std::get_if<nakama::ChannelMessageAck>(&ack->body);
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->channelId, QStringLiteral("c"));
    EXPECT_EQ(receipt->messageId, QStringLiteral("m2"));
    EXPECT_EQ(receipt->username, QStringLiteral("bob"));
    // The same two instants as in the event above: an acknowledgement must turn seconds and
    // nanoseconds into milliseconds in the same way.
    EXPECT_EQ(receipt->createTimeMs, kCreated);
    EXPECT_EQ(receipt->updateTimeMs, kUpdated);

    const auto error = decodeRealtimeEnvelope(QByteArray::fromHex("0a01335a0708031203626164"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->cid, QStringLiteral("3"));
    // A refusal is still an envelope that decodes well. The error is one of the body's
    // alternatives, not an empty result.
    const auto* refusal = std::get_if<nakama::RealtimeError>(&error->body);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->code, 3);
    EXPECT_EQ(refusal->message, QStringLiteral("bad"));
}

TEST(RealtimeEnvelope, bodiesTheClientDoesNotReadDecodeAsNone) {
    // A reply without a body (a leave), and a presence event, which the client does not read.
    for (const char* hex : {"0a0134", "52030a0163", ""}) {
        const auto envelope = decodeRealtimeEnvelope(QByteArray::fromHex(hex));
        // An unread body is not a failed decode: the envelope exists and its body is
        // `std::monostate`. Even the empty input counts, because a protobuf message with no fields
        // set takes no bytes.
        ASSERT_TRUE(envelope) << hex;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(envelope->body)) << hex;
    }
}

// Refused means that no envelope comes back at all, unlike the bodies above that are merely not
// read. A caller can therefore ignore the one and report the other.
TEST(RealtimeEnvelope, bytesThatAreNoEnvelopeAreRefused) {
    const QByteArray cases[] = {
        QByteArray::fromHex("0a05616263"),              // a text cut short
        QByteArray::fromHex("0a01ff"),                  // a text that is no UTF-8
        QByteArray::fromHex("2a030a01"),                // a message body cut short
        QByteArray(R"({"cid":"1","channel":{}})"),      // the JSON form of the protocol
    };
    for (const QByteArray& bytes : cases) EXPECT_FALSE(decodeRealtimeEnvelope(bytes)) << bytes.toHex().toStdString();
}

// One request with the exact bytes it must become. `encode` is called only in the loop, and most
// of the lambdas hold references to the local strings, so those must outlive the table.
struct EncodedRequest {
    const char* name;
    std::function<QByteArray()> encode;
    const char* hex;
};

TEST(RealtimeEnvelope, requestsEncodeAsTheServerReadsThem) {
    using nakama::ChannelType;
    const QString c = QStringLiteral("c");
    const QString m = QStringLiteral("m");
    const QString content = QStringLiteral("{}");
    const EncodedRequest requests[] = {
        // Both flags are written, false too: the server reads an absent flag as its own default.
        {"join", [] { return nakama::encodeChannelJoin("1", "virnak:global", ChannelType::room, true, false); },
         "0a01311a170a0d7669726e616b3a676c6f62616c10011a0208012200"},
        {"leave", [&] { return nakama::encodeChannelLeave("2", c); }, "0a013222030a0163"},
        {"send", [&] { return nakama::encodeChannelMessageSend("3", c, content); }, "0a01333a070a016312027b7d"},
        {"update", [&] { return nakama::encodeChannelMessageUpdate("4", c, m, content); },
         "0a0134420a0a016312016d1a027b7d"},
        {"remove", [&] { return nakama::encodeChannelMessageRemove("5", c, m); }, "0a01354a060a016312016d"},
    };
    for (const EncodedRequest& request : requests) {
        // Hex text is compared rather than raw bytes, so a mismatch prints readably. The match is
        // exact: an added, lost or reordered field fails it.
        EXPECT_EQ(request.encode().toHex().toStdString(), request.hex) << request.name;
    }
}

}  // namespace
