/*
 * Pins down the byte form of EncodableValue and of the method calls and results built on it. One
 * table of values must come back from encoding and decoding with the same type and content; a
 * second table of damaged inputs must each be refused for the stated reason. The tests after them
 * cover the nesting limit and the method codec, where a call is a list of method and arguments and
 * an empty reply means notImplemented.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/method_codec.h"
#include "engine/standard_codec.h"

namespace {

using engine::Bytes;
using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
namespace codec = engine::standard_codec;

// `name` becomes part of the googletest name through the generator at the end of the suite, so it
// must be unique in the table and use only letters, digits and underscores.
struct RoundTripCase {
    const char* name;
    EncodableValue value;
};

// Mixes what simple cases leave out: map keys that are an integer or a list, null inside a list,
// and empty containers next to deeply nested ones.
EncodableValue nestedValue() {
    EncodableMap inner{{"name", "Hunter 1"}, {std::int32_t{7}, EncodableList{true, false, EncodableValue()}}};
    return EncodableList{
        EncodableMap{{"inner", inner}, {EncodableList{1.5, std::int64_t{-3}}, Bytes{0, 255}}},
        EncodableList{EncodableList{EncodableList{"deep"}}},
        EncodableMap{},
        EncodableList{},
    };
}

// googletest finds this by argument-dependent lookup and prints the name in failure messages;
// otherwise it would dump the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class StandardCodecRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(StandardCodecRoundTrip, decodesWhatItEncodedWithTheSameType) {
    const EncodableValue& value = GetParam().value;
    const auto decoded = codec::decode(codec::encode(value));
    ASSERT_TRUE(decoded) << decoded.error;
    // index() tells which alternative the value holds, so an int64 2 that came back as an int32 2
    // is reported as a change of type.
    EXPECT_EQ(decoded.value->index(), value.index());
    EXPECT_TRUE(*decoded.value == value);
}

// The repeated key shows that a map keeps both entries, and their order, instead of letting the
// later one win. "a\0b" needs its length of 3, since a string built from the bare literal would
// end at the zero.
INSTANTIATE_TEST_SUITE_P(
    EveryType, StandardCodecRoundTrip,
    testing::Values(RoundTripCase{"null", EncodableValue()}, RoundTripCase{"true", true},
                    RoundTripCase{"false", false}, RoundTripCase{"int32Min", std::numeric_limits<std::int32_t>::min()},
                    RoundTripCase{"int32Max", std::numeric_limits<std::int32_t>::max()},
                    RoundTripCase{"int64Min", std::numeric_limits<std::int64_t>::min()},
                    RoundTripCase{"int64Small", std::int64_t{2}},  // stays int64, not int32
                    RoundTripCase{"doubleWhole", 2.0},             // stays double, not an integer
                    RoundTripCase{"doubleNegativeZero", -0.0},
                    RoundTripCase{"doubleInfinity", std::numeric_limits<double>::infinity()},
                    RoundTripCase{"emptyString", ""}, RoundTripCase{"utf8String", "사냥꾼 ハンター 猎人"},
                    RoundTripCase{"stringWithZero", std::string("a\0b", 3)},
                    RoundTripCase{"longString", std::string(70000, 'x')},  // multi-byte size
                    RoundTripCase{"bytes", Bytes{0, 1, 2, 254, 255}}, RoundTripCase{"emptyBytes", Bytes{}},
                    RoundTripCase{"list", EncodableList{std::int32_t{1}, "two", 3.0}},
                    RoundTripCase{"mapWithRepeatedKeys", EncodableMap{{"k", std::int32_t{1}}, {"k", std::int32_t{2}}}},
                    RoundTripCase{"nested", nestedValue()}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// NaN is not equal to itself, so it would fail the comparison in the table above and is checked
// here with isnan.
TEST(StandardCodec, keepsNotANumber) {
    const auto decoded = codec::decode(codec::encode(std::numeric_limits<double>::quiet_NaN()));
    ASSERT_TRUE(decoded);
    ASSERT_NE(decoded.value->get<double>(), nullptr);
    EXPECT_TRUE(std::isnan(*decoded.value->get<double>()));
}

struct MalformedCase {
    const char* name;
    Bytes bytes;
    // Matched as a substring: the message around it may change, but this part has to stay.
    const char* reason;  // part of the error text
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

// Wraps a single 0 byte, a complete value by itself, in `depth` lists of one entry. A depth of 2
// gives 8, 1, 8, 1, 0, and a depth of 0 gives just the 0.
Bytes nestedLists(int depth) {
    Bytes bytes;
    for (int i = 0; i < depth; ++i) bytes.insert(bytes.end(), {8, 1});
    bytes.push_back(0);
    return bytes;
}

class StandardCodecMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(StandardCodecMalformed, isRefusedWithAReason) {
    const auto decoded = codec::decode(GetParam().bytes);
    EXPECT_FALSE(decoded);
    // Checking the reason makes sure that an input is refused for the fault it was built to have,
    // not for an earlier one.
    EXPECT_NE(decoded.error.find(GetParam().reason), std::string::npos) << decoded.error;
}

// Some cases differ by one byte on purpose. In {9, 1, 0} one map entry needs at least two bytes, a
// key and a value, but one is left, so the count itself is refused; {9, 1, 0, 3} passes that check
// and fails inside the value. The count in hugeListCount is 4 * 7 + 4 = 32 one-bits, 4294967295
// entries with no bytes behind them. In sizeBits65To70 ten groups of seven carry 70 bits, six too
// many.
INSTANTIATE_TEST_SUITE_P(
    Input, StandardCodecMalformed,
    testing::Values(MalformedCase{"empty", {}, "truncated"}, MalformedCase{"unknownType", {42}, "unknown type"},
                    MalformedCase{"truncatedInt32", {3, 1, 2}, "truncated"},
                    MalformedCase{"truncatedDouble", {5, 0, 0, 0}, "truncated"},
                    MalformedCase{"stringLongerThanInput", {6, 5, 'a', 'b'}, "beyond the input"},
                    MalformedCase{"hugeListCount", {8, 0xff, 0xff, 0xff, 0xff, 0x0f}, "beyond the input"},
                    MalformedCase{"sizeNeverEnds", {7, 0x80, 0x80, 0x80}, "truncated"},
                    MalformedCase{"sizeOver64Bits", Bytes{7, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
                                  "64 bits"},
                    MalformedCase{"sizeBits65To70", Bytes{7, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
                                  "64 bits"},
                    MalformedCase{"sizeNotShortest", {6, 0x80, 0x00}, "shortest form"},
                    MalformedCase{"mapEntriesBeyondInput", {9, 1, 0}, "beyond the input"},
                    MalformedCase{"mapValueTruncated", {9, 1, 0, 3}, "truncated"},
                    MalformedCase{"trailingBytes", {0, 0}, "trailing"},
                    MalformedCase{"tooDeep", nestedLists(engine::standard_codec::kMaxDepth + 1), "nesting"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

// The limit is inclusive: kMaxDepth lists decode, while the tooDeep case above, one list deeper,
// is refused.
TEST(StandardCodec, acceptsNestingUpToTheLimit) {
    EXPECT_TRUE(codec::decode(nestedLists(engine::standard_codec::kMaxDepth)));
}

TEST(MethodCodec, callRoundTrip) {
    const auto decoded = engine::method_codec::decodeCall(
        engine::method_codec::encodeCall({"open", EncodableMap{{"url", "https://example.test"}}}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value->method, "open");
    EXPECT_TRUE(decoded.value->arguments == EncodableValue(EncodableMap{{"url", "https://example.test"}}));
}

// Each value is valid for the standard codec but breaks the call's form in its own way: not a
// list, no arguments entry, and a method that is not a string.
TEST(MethodCodec, refusesCallsThatAreNotAMethodAndArguments) {
    for (const EncodableValue& value : {EncodableValue("open"), EncodableValue(EncodableList{"open"}),
                                        EncodableValue(EncodableList{std::int32_t{1}, EncodableValue()})})
        EXPECT_FALSE(engine::method_codec::decodeCall(codec::encode(value)));
}

TEST(MethodCodec, resultsRoundTrip) {
    using engine::MethodResult;
    const auto success = engine::method_codec::decodeResult(
        engine::method_codec::encodeResult(MethodResult::success(EncodableList{std::int32_t{1}})));
    ASSERT_TRUE(success.isSuccess());
    EXPECT_TRUE(success.value == EncodableValue(EncodableList{std::int32_t{1}}));

    const auto error = engine::method_codec::decodeResult(
        engine::method_codec::encodeResult(MethodResult::error("denied", "no access", std::int32_t{3})));
    // The error's details share the `value` field with a success, so isError() has to be asked
    // before `value` is interpreted.
    ASSERT_TRUE(error.isError());
    EXPECT_EQ(error.errorCode, "denied");
    EXPECT_EQ(error.errorMessage, "no access");
    EXPECT_TRUE(error.value == EncodableValue(std::int32_t{3}));

    // notImplemented has no bytes at all. An empty reply is therefore a regular answer here,
    // although the standard codec refuses empty input as truncated.
    EXPECT_TRUE(engine::method_codec::encodeResult(MethodResult::notImplemented()).empty());
    EXPECT_TRUE(engine::method_codec::decodeResult({}).isNotImplemented());
}

// decodeResult returns a MethodResult directly, so a reply it cannot read has to become an error
// result. The inputs are an unknown type, a list that starts with 7 and fits no kind of result,
// and a four-entry list with the integer 5 in the place of the error code.
TEST(MethodCodec, unreadableReplyIsAnErrorResult) {
    for (const Bytes& bytes : {Bytes{42}, codec::encode(EncodableList{std::int32_t{7}, "x"}),
                               codec::encode(EncodableList{std::int32_t{1}, std::int32_t{5}, EncodableValue(),
                                                           EncodableValue()})}) {
        const auto result = engine::method_codec::decodeResult(bytes);
        EXPECT_TRUE(result.isError());
        EXPECT_EQ(result.errorCode, "malformed-reply");
    }
}

}  // namespace
