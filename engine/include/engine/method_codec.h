#pragma once

#include <string>

#include "engine/encodable_value.h"
#include "engine/standard_codec.h"

namespace engine {

/// One call on a method channel.
struct MethodCall {
    std::string method;
    EncodableValue arguments;
};

/// How a method call ended: a value, an error, or no handler for it ("not implemented").
struct MethodResult {
    enum class Kind { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    EncodableValue value;  // the success value, or the error's details
    std::string errorCode;
    std::string errorMessage;

    static MethodResult success(EncodableValue value = {});
    static MethodResult error(std::string code, std::string message = {}, EncodableValue details = {});
    static MethodResult notImplemented();

    bool isSuccess() const { return kind == Kind::Success; }
    bool isError() const { return kind == Kind::Error; }
    bool isNotImplemented() const { return kind == Kind::NotImplemented; }
};

/// The standard method codec: a call is the list [method, arguments]; a reply is [0, value] for
/// success or [1, code, message, details] for an error; an empty reply means not implemented.
namespace method_codec {

Bytes encodeCall(const MethodCall& call);
Decoded<MethodCall> decodeCall(const Bytes& bytes);

Bytes encodeResult(const MethodResult& result);
/// A reply that cannot be read becomes an error result with code "malformed-reply".
MethodResult decodeResult(const Bytes& bytes);

}  // namespace method_codec

}  // namespace engine
