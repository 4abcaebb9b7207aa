/*
 * Reads typed values out of JSON and records a wrong type instead of throwing. Each typed getter
 * goes through present, which treats null as absent, and reports a mismatch to fail; callers read
 * the fields they need and then check the stored error once.
 */
#include "game_data/json_field_reader.h"

#include <cmath>
#include <limits>

namespace game {

using base::json::Json;

QString JsonTypeError::message() const {
    return QStringLiteral("\"%1\" is not a %2")
        .arg(QString::fromStdString(key), QString::fromStdString(expected));
}

std::optional<std::int64_t> truncatedInt(const Json& value) {
    // Unsigned values are tested first because the integer test also accepts them, and reading one
    // above 2^63 - 1 as signed would not keep its value.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        constexpr auto max = std::numeric_limits<std::int64_t>::max();
        return u > static_cast<std::uint64_t>(max) ? max : static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (!value.is_number_float()) return std::nullopt;
    const double d = std::trunc(value.get<double>());
    // 2^63 is exactly representable; anything at or beyond it saturates instead of overflowing.
    constexpr double limit = 9223372036854775808.0;
    if (d >= limit) return std::numeric_limits<std::int64_t>::max();
    // The comparison is strict because -2^63 itself still fits the result type.
    if (d < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

const Json* JsonFieldReader::present(std::string_view key) const {
    const Json* m = base::json::member(object_, key);
    return m && !m->is_null() ? m : nullptr;
}

std::optional<QString> JsonFieldReader::text(std::string_view key) {
    const Json* m = present(key);
    if (!m) return std::nullopt;
    if (!m->is_string()) {
        fail(key, "text");
        return std::nullopt;
    }
    return QString::fromStdString(m->get_ref<const std::string&>());
}

std::optional<double> JsonFieldReader::number(std::string_view key) {
    const Json* m = present(key);
    if (!m) return std::nullopt;
    if (!m->is_number()) {
        fail(key, "number");
        return std::nullopt;
    }
    return m->get<double>();
}

std::optional<std::int64_t> JsonFieldReader::integer(std::string_view key) {
    const Json* m = present(key);
    if (!m) return std::nullopt;
    auto value = truncatedInt(*m);
    // truncatedInt gives nullopt only for a non-number, so a number out of range saturates without
    // recording an error.
    if (!value) fail(key, "number");
    return value;
}

const Json* JsonFieldReader::array(std::string_view key) {
    const Json* m = present(key);
    if (!m) return nullptr;
    if (!m->is_array()) {
        fail(key, "array");
        return nullptr;
    }
    return m;
}

void JsonFieldReader::fail(std::string_view key, const char* expected) {
    // The key is copied into a string, so the error does not depend on the caller's view staying
    // alive.
    if (!error_) error_ = JsonTypeError{std::string(key), expected};
}

}  // namespace game
