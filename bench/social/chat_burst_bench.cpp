// A burst of live chat lines as the chat controller takes them from the realtime socket: each
// delivered message becomes a line of its room in a new chat state, published on the state's
// notifier to the listeners the client keeps (the unread badge counting every room, the game page
// reading the blocked set). The room starts full (200 lines), so every line also drops the oldest.
//   TenThousandLines: 10,000 messages into the global room; target under 1 s for the burst in the
//     release build.
//   TenThousandLinesAcrossRooms: the same spread over the three rooms, the sheet open on one.
// Counter "target_ms" beside the measured time.
#include <benchmark/benchmark.h>

#include <QSet>

#include "base/value_notifier.h"
#include "nakama/channel_message.h"
#include "state/chat_state.h"

namespace {

using social::ChatLine;
using social::ChatState;
using social::GroupChannel;

constexpr int kBurst = 10'000;

nakama::ChannelMessage messageOf(int i, GroupChannel room) {
    nakama::ChannelMessage message;
    message.channelId = social::roomName(room);
    message.messageId = QStringLiteral("msg-%1-%2").arg(i).arg(QStringLiteral("0123456789abcdef"));
    message.senderId = QStringLiteral("user-%1").arg(i % 37);
    message.username = QStringLiteral("Hunter%1").arg(i % 37);
    message.content = QStringLiteral(R"({"message":"line %1 of the burst","lv":12})").arg(i);
    message.createTimeMs = 1'700'000'000'000 + i;
    return message;
}

ChatState fullRooms() {
    ChatState state = ChatState::empty();
    for (GroupChannel room : social::kGroupChannels) state = state.withChannelJoined(room, social::roomName(room));
    for (int i = 0; i < ChatState::kLiveLineCap; ++i) {
        for (GroupChannel room : social::kGroupChannels)
            state = state.withIncoming(room, ChatLine::fromModel(messageOf(-1 - i, room), room, QStringLiteral("me")));
    }
    return state;
}

void burst(benchmark::State& state, bool acrossRooms) {
    std::vector<nakama::ChannelMessage> messages;
    for (int i = 0; i < kBurst; ++i)
        messages.push_back(messageOf(i, acrossRooms ? social::kGroupChannels[std::size_t(i % 3)] : GroupChannel::global));
    for (auto _ : state) {
        state.PauseTiming();
        base::ValueNotifier<ChatState> chat(fullRooms().withSheetOpen(acrossRooms));
        int badge = 0;
        QSet<QString> blocked;
        auto badgeListener = chat.listen([&](const ChatState& s) { badge = s.totalUnread(); });
        auto pageListener = chat.listen([&](const ChatState& s) { blocked = s.blockedUserIds; });
        state.ResumeTiming();
        for (const nakama::ChannelMessage& message : messages) {
            const auto room = chat.value().channelForId(message.channelId);
            if (!room) continue;
            chat.setValue(chat.value().withIncoming(*room, ChatLine::fromModel(message, *room, QStringLiteral("me"))));
        }
        benchmark::DoNotOptimize(badge);
    }
    state.counters["target_ms"] = 1000;
}

void TenThousandLines(benchmark::State& state) { burst(state, false); }
BENCHMARK(TenThousandLines)->Unit(benchmark::kMillisecond);

void TenThousandLinesAcrossRooms(benchmark::State& state) { burst(state, true); }
BENCHMARK(TenThousandLinesAcrossRooms)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
