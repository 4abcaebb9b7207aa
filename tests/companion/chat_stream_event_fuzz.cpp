// Fuzz target: one event line of a streamed reply (its "data:" payload as JSON) decodes or is
// skipped, never crashes; only a reply chunk carries texts or a finish reason.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/voice/chat_completion_wire.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void decodeAndCheck(QByteArrayView line) {
    const companion::StreamLine decoded = companion::decodeStreamLine(line);
    if (decoded.kind != companion::StreamLine::Kind::chunk)
        check(!decoded.finishReason && decoded.content.isEmpty() && decoded.reasoning.isEmpty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray payload(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    decodeAndCheck(payload);
    decodeAndCheck("data: " + payload);
    decodeAndCheck("data:" + payload + "\r");
    return 0;
}
