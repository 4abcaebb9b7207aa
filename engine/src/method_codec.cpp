/*
 * Defines the envelopes for method calls and replies on top of the standard codec. A call is a
 * list of name and arguments. A success reply is the list 0, value; an error reply is the list 1,
 * code, message, details; "not implemented" is an empty byte string. Decoding checks the shape and
 * turns a bad reply into an error result, so callers handle one result type.
 */
#include "engine/method_codec.h"

namespace engine {

MethodResult MethodResult::success(EncodableValue value) {
    return {Kind::Success, std::move(value), {}, {}};
}

MethodResult MethodResult::error(std::string code, std::string message, EncodableValue details) {
    return {Kind::Error, std::move(details), std::move(code), std::move(message)};
}

MethodResult MethodResult::notImplemented() {
    return {};
}

namespace method_codec {

namespace {
constexpr std::int32_t kSuccess = 0;
constexpr std::int32_t kError = 1;

MethodResult malformed(const std::string& why) {
    return MethodResult::error("malformed-reply", why);
}
}  // namespace

Bytes encodeCall(const MethodCall& call) {
    return standard_codec::encode(EncodableList{call.method, call.arguments});
}

Decoded<MethodCall> decodeCall(const Bytes& bytes) {
    auto decoded = standard_codec::decode(bytes);
    if (!decoded) return {std::nullopt, decoded.error};
    const auto* list = decoded.value->get<EncodableList>();
    // The size must be exactly two: a method without arguments still sends a null in second place.
    if (list == nullptr || list->size() != 2) return {std::nullopt, "a method call is a list of two values"};
    const auto* method = (*list)[0].get<std::string>();
    if (method == nullptr) return {std::nullopt, "the method name is not a string"};
    return {MethodCall{*method, (*list)[1]}, {}};
}

// Success with the 32-bit value 5 gives 12 bytes: list tag 8, count 2, then tag 3 with four bytes
// of 0, then tag 3 with the bytes 5, 0, 0, 0. An empty error message travels as null and is read
// back as an empty string.
Bytes encodeResult(const MethodResult& result) {
    switch (result.kind) {
        case MethodResult::Kind::Success:
            return standard_codec::encode(EncodableList{kSuccess, result.value});
        case MethodResult::Kind::Error:
            return standard_codec::encode(
                EncodableList{kError, result.errorCode,
                              result.errorMessage.empty() ? EncodableValue() : EncodableValue(result.errorMessage),
                              result.value});
        case MethodResult::Kind::NotImplemented:
            break;
    }
    return {};
}

MethodResult decodeResult(const Bytes& bytes) {
    if (bytes.empty()) return MethodResult::notImplemented();
    auto decoded = standard_codec::decode(bytes);
    if (!decoded) return malformed(decoded.error);
    const auto* list = decoded.value->get<EncodableList>();
    // Stays null if the value is not a list, is empty, or does not start with a 32-bit integer;
    // those cases all fall through to the malformed result.
    const auto* marker = list != nullptr && !list->empty() ? (*list)[0].get<std::int32_t>() : nullptr;
    if (marker != nullptr && *marker == kSuccess && list->size() == 2) return MethodResult::success((*list)[1]);
    if (marker != nullptr && *marker == kError && list->size() == 4) {
        const auto* code = (*list)[1].get<std::string>();
        const auto* message = (*list)[2].get<std::string>();
        if (code != nullptr && (message != nullptr || (*list)[2].isNull()))
            return MethodResult::error(*code, message != nullptr ? *message : std::string(), (*list)[3]);
    }
    return malformed("not a reply envelope");
}

}  // namespace method_codec

}  // namespace engine
