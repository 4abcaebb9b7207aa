// Fuzz target: any binary frame of the realtime socket decodes without a crash, and a channel
// message's content goes through the chat decoders as the chat controller would take it.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include <google/protobuf/stubs/logging.h>

#include "nakama/realtime_envelope.h"
#include "state/chat_payload.h"

namespace {

void decodeText(const QString& text) {
    (void)social::decodeChatPayload(text);
    (void)social::sanitizeChatText(text);
}

}  // namespace

// Text that is not UTF-8 makes the parser log a line per frame; the fuzzer's own report is what
// matters here.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto envelope = nakama::decodeRealtimeEnvelope(bytes)) {
        if (const auto* message = std::get_if<nakama::ChannelMessage>(&envelope->body)) decodeText(message->content);
    }
    decodeText(QString::fromUtf8(bytes));
    return 0;
}
