#pragma once

#include <optional>
#include <string>

#include "engine/encodable_value.h"

namespace engine {

/// A decoded value or the reason the bytes were refused.
template <typename T>
struct Decoded {
    std::optional<T> value;
    std::string error;

    explicit operator bool() const { return value.has_value(); }
};

/// The standard message codec. Each value is one type byte followed by its payload: sizes and
/// counts as unsigned LEB128, int32 and int64 as little-endian two's complement, doubles as
/// little-endian IEEE 754 binary64, strings as UTF-8.
namespace standard_codec {

Bytes encode(const EncodableValue& value);
void encodeInto(Bytes& out, const EncodableValue& value);

/// Decodes exactly one value filling all of `bytes`; malformed, truncated, too deep or trailing
/// input gives an error, never a crash.
Decoded<EncodableValue> decode(const Bytes& bytes);

/// Nesting deeper than this is refused, so hostile input cannot exhaust the stack.
inline constexpr int kMaxDepth = 64;

}  // namespace standard_codec

}  // namespace engine
