/*
 * Wraps nlohmann::json so that malformed text and wrongly typed members come back as nullopt or
 * nullptr instead of exceptions. Text passes a depth scan before the real parser sees it. The
 * typed reads find a key through member() and hand the result to the matching as function, so a
 * missing key and a wrong type look the same to the caller. Pointers from member(), readObject()
 * and readArray() point into the caller's tree and must not outlive it.
 */
#include "base/json.h"

#include <limits>

namespace base::json {

namespace {

/// Arrays and objects nest at most this deep in text parsed from outside.
constexpr int kMaxDepth = 128;

/// True when arrays and objects nest deeper than kMaxDepth outside strings. The parsed tree would
/// otherwise be as deep as the text asks, and copying it recurses once per level.
bool nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skipping the escaped character keeps \" from ending the string. A backslash at the
            // very end only moves i past the size, which ends the loop.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 128th nested bracket still passes; the 129th makes depth 129 and stops the scan.
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            // Stray closers can take depth below zero; the count need not be right for them, as
            // the parser rejects such text.
            --depth;
        }
    }
    return false;
}

}  // namespace

std::optional<Json> parse(std::string_view text) {
    if (nestsTooDeep(text)) return std::nullopt;
    // With exceptions off, a syntax error yields a discarded value, which has to be told apart
    // from a parsed null.
    std::optional<Json> value(std::in_place, Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false));
    if (value->is_discarded()) return std::nullopt;
    return value;
}

std::optional<Json> parse(const QByteArray& text) {
    return parse(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

std::string dump(const Json& value) {
    // Invalid UTF-8 inside a string is written as U+FFFD; the default handler would throw.
    return value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

QByteArray dumpBytes(const Json& value) { return QByteArray::fromStdString(dump(value)); }

bool isInteger(const Json& value) { return value.is_number_integer(); }

const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::int64_t> asInt(const Json& value) {
    // Tested first because is_number_integer() is also true for unsigned values.
    // 9223372036854775808 is one above the int64 maximum and gives nullopt rather than wrapping to
    // a negative number.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<double> asNumber(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    return value.get<double>();
}

std::optional<bool> asBool(const Json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

std::optional<std::string> asString(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

std::optional<std::int64_t> readInt(const Json& object, std::string_view key) {
    const Json* m = member(object, key);
    return m ? asInt(*m) : std::nullopt;
}

std::optional<double> readNumber(const Json& object, std::string_view key) {
    const Json* m = member(object, key);
    return m ? asNumber(*m) : std::nullopt;
}

std::optional<bool> readBool(const Json& object, std::string_view key) {
    const Json* m = member(object, key);
    return m ? asBool(*m) : std::nullopt;
}

std::optional<std::string> readString(const Json& object, std::string_view key) {
    const Json* m = member(object, key);
    return m ? asString(*m) : std::nullopt;
}

std::optional<QString> readQString(const Json& object, std::string_view key) {
    auto s = readString(object, key);
    if (!s) return std::nullopt;
    return QString::fromStdString(*s);
}

const Json* readObject(const Json& object, std::string_view key) {
    const Json* m = member(object, key);
    return m && m->is_object() ? m : nullptr;
}

const Json* readArray(const Json& object, std::string_view key) {
    const Json* m = member(object, key);
    return m && m->is_array() ? m : nullptr;
}

}  // namespace base::json
