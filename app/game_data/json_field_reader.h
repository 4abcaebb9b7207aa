#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/json.h"

namespace game {

/// A member of JSON from outside (a companion reply, stored settings) that holds another type than
/// the one it must have. Readers return it instead of throwing; the caller logs it and falls back.
struct JsonTypeError {
    std::string key;
    std::string expected;  // "text", "number", "array" or "object"

    /// For log lines, e.g. "\"count\" is not a number".
    QString message() const;
    bool operator==(const JsonTypeError&) const = default;
};

/// A value read from outside JSON, or the type error that made it unreadable.
template <typename T>
class JsonResult {
public:
    JsonResult(T value) : state_(std::move(value)) {}              // NOLINT(google-explicit-constructor)
    JsonResult(JsonTypeError error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    /// Only when ok().
    const T& value() const { return std::get<T>(state_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    /// Only when not ok().
    const JsonTypeError& error() const { return std::get<JsonTypeError>(state_); }

private:
    std::variant<T, JsonTypeError> state_;
};

/// A JSON number as an integer: integers exactly, reals truncated toward zero and saturated to the
/// 64-bit range; nullopt for any other type.
std::optional<std::int64_t> truncatedInt(const base::json::Json& value);

/// Typed reads of the members of one object from outside. An absent or null member reads as
/// nullopt; a member of another type also reads as nullopt and records the first such error, which
/// makes the whole read fail (the caller checks error() once at the end).
class JsonFieldReader {
public:
    explicit JsonFieldReader(const base::json::Json& object) : object_(object) {}

    /// The member when present and not null, whatever its type.
    const base::json::Json* present(std::string_view key) const;
    std::optional<QString> text(std::string_view key);
    std::optional<double> number(std::string_view key);
    /// A number truncated toward zero (see truncatedInt).
    std::optional<std::int64_t> integer(std::string_view key);
    const base::json::Json* array(std::string_view key);

    const std::optional<JsonTypeError>& error() const { return error_; }

private:
    void fail(std::string_view key, const char* expected);

    const base::json::Json& object_;
    std::optional<JsonTypeError> error_;
};

}  // namespace game
