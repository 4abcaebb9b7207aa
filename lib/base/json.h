#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace base::json {

using Json = nlohmann::json;

/// Parses text; malformed input gives nullopt instead of throwing.
std::optional<Json> parse(std::string_view text);
std::optional<Json> parse(const QByteArray& text);
inline std::optional<Json> parse(const char* text) { return parse(std::string_view(text)); }

/// Compact text, UTF-8 kept as is; reals keep their point (1200.0), integers do not (2).
std::string dump(const Json& value);
QByteArray dumpBytes(const Json& value);

/// True for integer numbers only: 2 is an integer, 2.0 is not.
bool isInteger(const Json& value);

// Typed member reads of an object: absent when `object` is not an object, the key is missing,
// or the member has another type. None of them throws.
const Json* member(const Json& object, std::string_view key);
std::optional<std::int64_t> readInt(const Json& object, std::string_view key);
/// Any number, integer or real, as a double.
std::optional<double> readNumber(const Json& object, std::string_view key);
std::optional<bool> readBool(const Json& object, std::string_view key);
std::optional<std::string> readString(const Json& object, std::string_view key);
std::optional<QString> readQString(const Json& object, std::string_view key);
/// The member when it is an object (or an array).
const Json* readObject(const Json& object, std::string_view key);
const Json* readArray(const Json& object, std::string_view key);

// The same checks on a value itself.
std::optional<std::int64_t> asInt(const Json& value);
std::optional<double> asNumber(const Json& value);
std::optional<bool> asBool(const Json& value);
std::optional<std::string> asString(const Json& value);

}  // namespace base::json
