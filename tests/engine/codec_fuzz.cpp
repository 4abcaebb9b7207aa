// Fuzz target: bytes from the other side of a channel must decode or be refused, never crash.
#include <cstddef>
#include <cstdint>

#include "engine/method_codec.h"
#include "engine/standard_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::Bytes bytes(data, data + size);
    auto value = engine::standard_codec::decode(bytes);
    if (value) {
        // What decodes must encode back to the same bytes.
        if (engine::standard_codec::encode(*value.value) != bytes) __builtin_trap();
    }
    (void)engine::method_codec::decodeCall(bytes);
    (void)engine::method_codec::decodeResult(bytes);
    return 0;
}
