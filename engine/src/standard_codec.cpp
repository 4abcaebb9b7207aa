/*
 * Turns encodable values into a compact byte form and back. Each value is a type byte followed by
 * its payload: numbers in little-endian order, strings and byte arrays with a size in front, lists
 * and maps with a count and then their values in the same form. Writing visits the variant and
 * recurses through encodeInto(). Reading recurses through Reader::value() with a depth limit, and
 * decode() accepts the result only if it uses up the whole input.
 */
#include "engine/standard_codec.h"

#include <cstring>

namespace engine::standard_codec {

namespace {

// These numbers are the wire format. Changing one breaks the exchange with a peer that uses the
// old values.
enum Tag : std::uint8_t {
    kNull = 0,
    kFalse = 1,
    kTrue = 2,
    kInt32 = 3,
    kInt64 = 4,
    kDouble = 5,
    kString = 6,
    kBytes = 7,
    kList = 8,
    kMap = 9,
};

// Writes seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes
// 0xAC 0x02: its low seven bits are 0x2C, plus 0x80, and the rest is 2. The loop tests at the end
// so that 0 still produces one byte.
void putSize(Bytes& out, std::uint64_t size) {
    do {
        std::uint8_t byte = size & 0x7f;
        size >>= 7;
        if (size != 0) byte |= 0x80;
        out.push_back(byte);
    } while (size != 0);
}

// Goes through a 64-bit integer so that doubles and integers share one path. The 32-bit value 1
// becomes the bytes 1, 0, 0, 0.
template <typename T>
void putLittleEndian(Bytes& out, T value) {
    std::uint64_t raw = 0;
    std::memcpy(&raw, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(raw >> (8 * i)));
}

struct Writer {
    Bytes& out;

    void operator()(std::monostate) { out.push_back(kNull); }
    void operator()(bool b) { out.push_back(b ? kTrue : kFalse); }
    void operator()(std::int32_t v) {
        out.push_back(kInt32);
        putLittleEndian(out, v);
    }
    void operator()(std::int64_t v) {
        out.push_back(kInt64);
        putLittleEndian(out, v);
    }
    void operator()(double v) {
        out.push_back(kDouble);
        putLittleEndian(out, v);
    }
    void operator()(const std::string& s) {
        out.push_back(kString);
        putSize(out, s.size());
        out.insert(out.end(), s.begin(), s.end());
    }
    void operator()(const Bytes& b) {
        out.push_back(kBytes);
        putSize(out, b.size());
        out.insert(out.end(), b.begin(), b.end());
    }
    void operator()(const EncodableList& list) {
        out.push_back(kList);
        putSize(out, list.size());
        for (const auto& item : list) encodeInto(out, item);
    }
    // Entries are written in the order they are stored, without sorting or removing duplicate
    // keys.
    void operator()(const EncodableMap& map) {
        out.push_back(kMap);
        putSize(out, map.size());
        for (const auto& [key, value] : map) {
            encodeInto(out, key);
            encodeInto(out, value);
        }
    }
};

/// Reads values from a byte span; every read is checked and the first failure is kept.
class Reader {
public:
    explicit Reader(const Bytes& bytes) : bytes_(bytes) {}

    std::optional<EncodableValue> value(int depth) {
        // The top value has depth 0 and each container adds one, so a value at exactly kMaxDepth
        // is still accepted. The limit bounds the recursion on nested input.
        if (depth > kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth));
        const auto tag = byte();
        if (!tag) return std::nullopt;
        switch (*tag) {
            case kNull: return EncodableValue();
            case kFalse: return EncodableValue(false);
            case kTrue: return EncodableValue(true);
            case kInt32: return fixed<std::int32_t>();
            case kInt64: return fixed<std::int64_t>();
            case kDouble: return fixed<double>();
            case kString: return sized<std::string>();
            case kBytes: return sized<Bytes>();
            case kList: return list(depth);
            case kMap: return map(depth);
            default: return fail("unknown type byte " + std::to_string(*tag));
        }
    }

    bool atEnd() const { return pos_ == bytes_.size(); }
    std::size_t position() const { return pos_; }
    const std::string& error() const { return error_; }
    std::nullopt_t fail(std::string why) {
        // Outer calls may fail again while unwinding; keeping the first message points at the byte
        // where reading really stopped.
        if (error_.empty()) error_ = std::move(why) + " at byte " + std::to_string(pos_);
        return std::nullopt;
    }

private:
    std::size_t remaining() const { return bytes_.size() - pos_; }

    std::optional<std::uint8_t> byte() {
        if (remaining() < 1) return fail("truncated input");
        return bytes_[pos_++];
    }

    /// A size or count in its shortest form, no larger than what is left, as every element
    /// takes at least one byte. The shortest form keeps each value to one encoding.
    std::optional<std::size_t> size() {
        std::uint64_t result = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const auto b = byte();
            if (!b) return std::nullopt;
            const std::uint64_t bits = *b & 0x7f;
            // The tenth byte starts at bit 63, so only one of its bits fits in the result; a
            // larger one would be lost in the shift.
            if (shift == 63 && bits > 1) break;
            result |= bits << shift;
            if ((*b & 0x80) != 0) continue;
            // A last byte of zero adds nothing, so 0x80 0x00 is refused as a longer spelling of 0.
            // A single 0x00 passes because its shift is 0.
            if (shift > 0 && bits == 0) return fail("size not in its shortest form");
            // Checked before the size is used, so callers can advance or reserve by it without
            // running past the input.
            if (result > remaining()) return fail("size " + std::to_string(result) + " beyond the input");
            return static_cast<std::size_t>(result);
        }
        return fail("size longer than 64 bits");
    }

    template <typename T>
    std::optional<EncodableValue> fixed() {
        if (remaining() < sizeof(T)) return fail("truncated number");
        std::uint64_t raw = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) raw |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += sizeof(T);
        T value;
        // Copies the bits and does not convert the number, so negative integers and doubles keep
        // their exact pattern.
        std::memcpy(&value, &raw, sizeof(T));
        return EncodableValue(value);
    }

    /// A string or byte array: a size, then that many bytes.
    template <typename T>
    std::optional<EncodableValue> sized() {
        const auto n = size();
        if (!n) return std::nullopt;
        const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(pos_);
        pos_ += *n;
        return EncodableValue(T(from, from + static_cast<std::ptrdiff_t>(*n)));
    }

    /// `count` values in a row, one level deeper.
    std::optional<EncodableList> values(std::size_t count, int depth) {
        EncodableList items;
        // The count is already limited by the bytes left, so the space reserved stays in
        // proportion to the input.
        items.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            auto item = value(depth + 1);
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
        return items;
    }

    std::optional<EncodableValue> list(int depth) {
        const auto n = size();
        if (!n) return std::nullopt;
        auto items = values(*n, depth);
        if (!items) return std::nullopt;
        return EncodableValue(std::move(*items));
    }

    /// A count of entries, then each key followed by its value.
    std::optional<EncodableValue> map(int depth) {
        const auto n = size();
        if (!n) return std::nullopt;
        // An entry takes at least two bytes, one each for key and value. With 5 bytes left, 3
        // entries are refused because 5 / 2 is 2. The check also keeps the doubling below from
        // overflowing.
        if (*n > remaining() / 2) return fail("size " + std::to_string(*n) + " beyond the input");
        auto items = values(*n * 2, depth);
        if (!items) return std::nullopt;
        EncodableMap entries;
        entries.reserve(*n);
        // values() returned an even number of items, so each key at i has its value at i + 1.
        // Duplicate keys are all kept, in input order.
        for (std::size_t i = 0; i < items->size(); i += 2)
            entries.emplace_back(std::move((*items)[i]), std::move((*items)[i + 1]));
        return EncodableValue(std::move(entries));
    }

    // Borrowed, not copied: the input must outlive the reader.
    const Bytes& bytes_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

void encodeInto(Bytes& out, const EncodableValue& value) {
    // The cast exposes the variant base that std::visit works on. For lists and maps the Writer
    // calls back into this function for each element.
    std::visit(Writer{out}, static_cast<const EncodableValue::variant&>(value));
}

Bytes encode(const EncodableValue& value) {
    Bytes out;
    encodeInto(out, value);
    return out;
}

Decoded<EncodableValue> decode(const Bytes& bytes) {
    Reader reader(bytes);
    auto value = reader.value(0);
    if (!value) return {std::nullopt, reader.error()};
    if (!reader.atEnd()) {
        // Uses fail() so that the message gets the position of the first unread byte.
        reader.fail("trailing bytes");
        return {std::nullopt, reader.error()};
    }
    return {std::move(value), {}};
}

}  // namespace engine::standard_codec
