// Fuzz target: a reply message of the game server (the first byte picks its type, the rest is its
// wire form) converts to our records without a crash or an overflow, keeping every entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <google/protobuf/stubs/logging.h>

#include "nakama/reply_conversions.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

template <typename Message>
bool parse(Message& message, const std::uint8_t* data, std::size_t size) {
    return message.ParseFromArray(data, static_cast<int>(size));
}

void convert(std::uint8_t type, const std::uint8_t* data, std::size_t size) {
    namespace api = nakama::api;
    switch (type % 7) {
    case 0:
        if (api::Session reply; parse(reply, data, size)) (void)nakama::sessionFromReply(reply);
        break;
    case 1:
        if (api::Account reply; parse(reply, data, size)) (void)nakama::accountFromReply(reply);
        break;
    case 2:
        if (api::StorageObjects reply; parse(reply, data, size))
            check(nakama::objectsFromReply(reply).size() == reply.objects_size());
        break;
    case 3:
        if (api::StorageObjectAcks reply; parse(reply, data, size))
            check(nakama::acksFromReply(reply).size() == reply.acks_size());
        break;
    case 4:
        if (api::ChannelMessageList reply; parse(reply, data, size))
            check(nakama::messageListFromReply(reply).messages.size() == reply.messages_size());
        break;
    case 5:
        if (api::FriendList reply; parse(reply, data, size))
            check(nakama::friendListFromReply(reply).friends.size() == reply.friends_size());
        break;
    default:
        if (api::Rpc reply; parse(reply, data, size))
            check(nakama::rpcPayloadFromReply(reply).has_value() == !reply.payload().empty());
        break;
    }
}

}  // namespace

// Text that is not UTF-8 makes the parser log a line per message; the fuzzer's own report is
// what matters here.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    convert(data[0], data + 1, size - 1);
    return 0;
}
