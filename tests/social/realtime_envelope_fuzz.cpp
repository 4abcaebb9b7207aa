// Fuzz target: any text frame of the realtime socket, and any message content, decodes without a crash.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "nakama/realtime_envelope.h"
#include "state/chat_payload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto envelope = nakama::decodeRealtimeEnvelope(bytes);
    if (envelope) (void)envelope->body.index();
    const QString text = QString::fromUtf8(bytes);
    (void)social::decodeChatPayload(text);
    (void)social::sanitizeChatText(text);
    return 0;
}
