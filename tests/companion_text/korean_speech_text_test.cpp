/*
 * Pins how Korean text is prepared for speech and how counts are read back out of a request. In
 * one direction digits become number words, native or Sino-Korean depending on what follows them,
 * and particles are fitted to the new reading. In the other, digits or numeral words become an
 * int. The table tests name each input with SCOPED_TRACE and use EXPECT, so a failing row is
 * identified and the rows after it still run.
 */
#include "services/voice/korean_speech_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace companion {
namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

// A particle follows the sound of the number word, not the digit. 7 is read 칠, which ends in ㄹ and
// takes 로, while 3 is read 삼, whose other final consonant takes 으로.
TEST(KoreanTtsText, readsNumbersWithCountersParticlesAndUnits) {
    // Longer units must win over the counters they begin with: 3개 is 세 개 but 3개월 is 삼 개월, and 번
    // differs from 번지 likewise. Native words serve up to 99; 100개 goes over to 백, and 0개 to 영. A
    // comma joins digits only as a thousands separator, so 1,500 is one number but 1,2345 is read
    // as 1 and 2345.
    const std::vector<TextCase> cases{
        // native counters against Sino-Korean units
        {"3개", "세 개"},
        {"3 개를", "세 개를"},
        {"12마리", "열두 마리"},
        {"20개", "스무 개"},
        {"21명", "스물한 명"},
        {"99병", "아흔아홉 병"},
        {"100개", "백 개"},
        {"0개", "영 개"},
        {"3개월", "삼 개월"},
        {"2시간", "두 시간"},
        {"3시", "세 시"},
        {"3번지", "삼 번지"},
        {"3번", "세 번"},
        {"5킬로미터", "오 킬로미터"},
        {"50%", "오십 퍼센트"},
        {"1,500원", "천오백 원"},
        // a full stop ends the sentence; it is no decimal point
        {"물약 3개.", "물약 세 개."},
        {"12마리.", "열두 마리."},
        {"HP 50%.", "HP 오십 퍼센트."},
        {"레벨 3. 가자", "레벨 삼. 가자"},
        {"3개를.", "세 개를."},
        {"레벨 12,345골드", "레벨 만이천삼백사십오 골드"},
        {"1,2345", "일,이천삼백사십오"},
        // a particle after a bare number is re-chosen for the reading
        {"3이", "삼이"},
        {"2가", "이가"},
        {"2이", "이가"},
        {"7으로", "칠로"},
        {"8으로", "팔로"},
        {"3로", "삼으로"},
        {"6로", "육으로"},
        {"2으로", "이로"},
        {"10와", "십과"},
        {"2과", "이와"},
        {"3을", "삼을"},
        {"2을", "이를"},
        {"5은", "오는"},
        // a particle followed by Hangul is not a particle: only the number is read
        {"3이다", "삼이다"},
        // after a unit the particle stays as written
        {"3개가", "세 개가"},
        // left alone: decimals, leading zeros, digit runs glued to a point
        {"1.5배", "1.5배"},
        {"ver2.0", "ver2.0"},
        {"007", "007"},
        {"", ""},
        {"레벨 업!", "레벨 업!"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(normalizeKoreanTtsText(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
}

// The largest group word is 조, so four groups of four digits are the limit: 9999999999999999 is
// still read, and one more leaves the text unchanged, without even the space before the counter.
TEST(KoreanTtsText, digitRunsBeyondTheReadingRangeStayDigits) {
    EXPECT_EQ(normalizeKoreanTtsText("99999999999999999999999개"), "99999999999999999999999개");
    EXPECT_EQ(normalizeKoreanTtsText("10000000000000000원"), "10000000000000000원");
    EXPECT_EQ(normalizeKoreanTtsText("9999999999999999원"),
              "구천구백구십구조구천구백구십구억구천구백구십구만구천구백구십구 원");
}

TEST(KoreanNumbers, sinoKoreanGroupsAndOmittedOnes) {
    // A leading one is silent before 십, 백, 천 and 만 but spoken before 억 and 조. So 100010001, split
    // into 1억, 1만 and 1, reads 일억만일.
    const std::vector<std::pair<std::uint64_t, const char*>> cases{
        {0, "영"},          {1, "일"},       {10, "십"},           {11, "십일"},         {101, "백일"},
        {1000, "천"},       {2024, "이천이십사"}, {10000, "만"},  {12345, "만이천삼백사십오"}, {20000, "이만"},
        {100000000, "일억"}, {1000000000000ULL, "일조"}, {100010001, "일억만일"},
    };
    for (const auto& [n, expected] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(sinoKorean(n), QString::fromUtf8(expected));
    }
    // Zero has no text at this level; only sinoKorean spells it, as 영.
    EXPECT_EQ(sinoUnder10000(0), "");
}

// These are the forms used before a counter, hence 스무 for 20 but 스물한 for 21. Outside 1 to 99 the
// result is empty, so a caller needs another reading there.
TEST(KoreanNumbers, nativeKoreanAttributiveForms) {
    const std::vector<std::pair<int, const char*>> cases{
        {1, "한"}, {4, "네"}, {10, "열"}, {12, "열두"}, {20, "스무"}, {21, "스물한"}, {30, "서른"}, {99, "아흔아홉"},
        {0, ""},   {100, ""},
    };
    for (const auto& [n, expected] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(nativeKorean(n), QString::fromUtf8(expected));
    }
}

TEST(KoreanSpeechPronunciation, dropsVocativeAfterLatinWords) {
    // The call ending is dropped only after a Latin letter or digit and only where no Hangul
    // follows. 야말로 is a different particle and stays, as does 야 after a Korean name.
    const std::vector<TextCase> cases{
        {"Alex야, 가자", "Alex, 가자"},
        {"Sam아 안녕", "Sam 안녕"},
        {"R2D2야!", "R2D2!"},
        {"Alex야", "Alex"},
        {"Alex야말로", "Alex야말로"},
        {"철수야 가자", "철수야 가자"},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(normalizeKoreanSpeechPronunciation(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
}

TEST(KoreanCount, digitsOrNumeralWordsBeforeCounters) {
    // Zero is reported as no count, not as 0. Leading zeros are accepted here, although the speech
    // reading above leaves 007 alone.
    const std::vector<std::pair<const char*, std::optional<int>>> cases{
        {"물약 5개 먹어", 5},
        {"물약 다섯 개", 5},
        {"포션 한 병", 1},
        {"물약 열두 병 먹어", 12},
        {"스물다섯개", 25},
        {"물약세개", 3},
        {"물약 0개", std::nullopt},
        {"물약 줘", std::nullopt},
        {"", std::nullopt},
        // a count past the largest int still counts, at that largest value
        {"물약 99999999999개", std::numeric_limits<int>::max()},
        {"물약 99999999999999999999999개", std::numeric_limits<int>::max()},
        {"물약 0003개", 3},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseKoreanCount(QString::fromUtf8(text)), expected);
    }
}

TEST(KoreanCount, numeralWords) {
    EXPECT_EQ(parseKoreanNumeral("열두"), 12);
    EXPECT_EQ(parseKoreanNumeral("스물다섯"), 25);
    EXPECT_EQ(parseKoreanNumeral("백"), 100);
    // Parts add up: 백 is 100 and 열 is 10, giving 110. No counter is needed here, unlike in the
    // sentences above.
    EXPECT_EQ(parseKoreanNumeral("백열"), 110);
    EXPECT_EQ(parseKoreanNumeral("물약"), std::nullopt);
}

TEST(KoreanParticles, chosenByTheLastHangulSyllable) {
    // The form for a final consonant is passed first, the one for a vowel second. A word without
    // Hangul takes the second, as Alex does below.
    EXPECT_EQ(josaFor("강남", "이", "가"), "이");
    EXPECT_EQ(josaFor("홍대", "이", "가"), "가");
    EXPECT_EQ(josaFor("서울", "이", "가"), "이");  // ㄹ is a final consonant too
    EXPECT_EQ(josaFor("강남!!", "은", "는"), "은");  // trailing non-Hangul is skipped
    EXPECT_EQ(josaFor("Alex", "은", "는"), "는");
    // Each joint is chosen by the word before it: 강남 ends in a consonant and takes 이나, 홍대 in a
    // vowel and takes 나. The last word gets none, so a single name comes back unchanged.
    EXPECT_EQ(joinWithJosa({"강남", "홍대", "신촌"}), "강남이나 홍대나 신촌");
    EXPECT_EQ(joinWithJosa({"Banpo", "강동"}), "Banpo나 강동");
    EXPECT_EQ(joinWithJosa({"강서구"}), "강서구");
    EXPECT_EQ(joinWithJosa({}), "");
}

}  // namespace
}  // namespace companion
