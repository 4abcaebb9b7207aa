/*
 * Converts between digits and Korean number words in both directions, and picks particles by the
 * final sound of the word before them. normalizeKoreanTtsText removes thousands commas, finds each
 * number with its optional counter and particle through one pattern, and has readNumberMatch
 * choose the native or Sino-Korean reading. parseKoreanCount goes the other way, from an utterance
 * to an int. The particle choice rests on lastFinalConsonant, which uses the arithmetic layout of
 * the Unicode Hangul block. The patterns and counter lists are built on first use and then shared.
 */
#include "services/voice/korean_speech_text.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <limits>

namespace companion {
namespace {

constexpr char16_t kHangulFirst = 0xAC00;
constexpr char16_t kHangulLast = 0xD7A3;
// Index of the final ㄹ, which takes 로 like a vowel does, although it is a consonant.
constexpr int kFinalRieul = 8;

bool isHangulSyllable(QChar c) { return c.unicode() >= kHangulFirst && c.unicode() <= kHangulLast; }

/// Final-consonant index of the last Hangul syllable (0: none), or -1 when the word has no syllable.
int lastFinalConsonant(const QString& word) {
    for (auto i = word.size(); i-- > 0;) {
        // Precomposed syllables come in runs of 28 that differ only in their final consonant, with
        // the open syllable first. For "일" the offset is 7036, and 7036 % 28 = 8, the final ㄹ.
        if (isHangulSyllable(word[i])) return (word[i].unicode() - kHangulFirst) % 28;
    }
    return -1;
}

// Membership here is what gives a number from 1 to 99 its native reading.
const QStringList& nativeCounters() {
    static const QStringList words{"개", "마리", "명", "사람", "살", "번", "회", "배", "가지",
                                   "시간", "그루", "대", "채", "켤레", "벌", "잔", "병", "자루",
                                   "판", "손", "톨", "마디", "걸음", "방울", "송이", "시"};
    return words;
}

// Being listed here only lets the pattern recognise the word as a unit; the Sino-Korean reading
// follows from its absence in nativeCounters.
const QStringList& sinoUnits() {
    static const QStringList words{"원", "골드", "레벨", "렙", "퍼센트", "프로", "포인트", "점", "년",
                                   "개월", "월", "일", "분", "초", "층", "미터", "킬로미터", "센티미터",
                                   "그램", "킬로그램", "등", "위", "호", "번지", "종", "킬로", "데시벨"};
    return words;
}

/// Both counter sets, longest first, so that "개월" wins over "개".
const QStringList& unitsByLenDesc() {
    static const QStringList units = [] {
        QStringList all = nativeCounters() + sinoUnits();
        std::stable_sort(all.begin(), all.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return all;
    }();
    return units;
}

const QRegularExpression& thousandsComma() {
    // A comma goes only when a digit precedes it and exactly three digits follow: "1,234,567"
    // loses both, while "1,23" and "1,2345" keep theirs.
    static const QRegularExpression re(QStringLiteral("(?<=\\d),(?=\\d{3}(?!\\d))"));
    return re;
}

// Group 1 holds the digits, group 2 the counter or percent sign, group 3 a particle. Decimals such
// as "3.5" match at neither end and stay as written. A particle is captured only when no Hangul
// follows it, so in "3이상" the 이 is left as part of the next word.
const QRegularExpression& numberUnit() {
    static const QRegularExpression re = [] {
        QStringList escaped;
        for (const QString& unit : unitsByLenDesc()) escaped << QRegularExpression::escape(unit);
        const QString particles = QStringLiteral("으로|로|이|가|을|를|은|는|와|과");
        // A point after the digits is a decimal point only when a digit follows it; otherwise it ends the
        // sentence, and the number with its counter before it is read as any other.
        return QRegularExpression(QStringLiteral("(?<![0-9.])([0-9]+)(?:\\s*(%|%1))?(?:(%2)(?![가-힣]))?(?![0-9]|\\.[0-9])")
                                      .arg(escaped.join('|'), particles));
    }();
    return re;
}

const QRegularExpression& engVocative() {
    // The lookahead demands a space, punctuation or the end, so "Alex야말로" keeps its 야.
    static const QRegularExpression re(QStringLiteral("([A-Za-z][A-Za-z0-9]*)(?:야|아)(?=\\s|[.,!?…]|$)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

constexpr std::array<const char*, 10> kSinoDigits{"영", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구"};
constexpr std::array<const char*, 4> kSinoPositions{"", "십", "백", "천"};
// The empty first entry lets the digit serve as the index. The forms are those used before a
// counter: 한, not 하나.
constexpr std::array<const char*, 10> kNativeOnes{"", "한", "두", "세", "네", "다섯", "여섯", "일곱", "여덟", "아홉"};
constexpr std::array<const char*, 10> kNativeTens{"", "열", "스물", "서른", "마흔", "쉰", "예순", "일흔", "여든", "아흔"};

/// Largest value whose Sino-Korean reading is defined (9,999 조 and the rest).
constexpr std::uint64_t kSinoMax = 9'999'9999'9999'9999ULL;

QString readNumberMatch(const QRegularExpressionMatch& m) {
    const QString digits = m.captured(1);
    QString unit = m.captured(2);
    const QString particle = m.captured(3);
    // Digits with a leading zero, such as "010", are returned unchanged, as are values above
    // kSinoMax.
    if (digits.size() >= 2 && digits.startsWith('0')) return m.captured(0);
    bool ok = false;
    const std::uint64_t value = digits.toULongLong(&ok);
    if (!ok || value > kSinoMax) return m.captured(0);
    if (unit == QStringLiteral("%")) unit = QStringLiteral("퍼센트");
    // "3개" becomes "세 개", but "3층" becomes "삼 층" and "100명" becomes "백 명", being past 99. Zero is
    // read as "영" before any counter.
    const bool native = nativeCounters().contains(unit) && value >= 1 && value <= 99;
    const QString reading = native ? nativeKorean(static_cast<int>(value)) : sinoKorean(value);
    // The particle is re-chosen only when it directly follows the number: "5을" becomes "오를". After
    // a counter it already fits that word and is kept.
    if (unit.isEmpty()) return reading + (particle.isEmpty() ? QString() : correctJosa(reading, particle));
    return reading + ' ' + unit + particle;
}

struct NumeralWord {
    const char* word;
    int value;
};
constexpr std::array<NumeralWord, 10> kNumeralTens{{{"열", 10}, {"스물", 20}, {"스무", 20}, {"서른", 30},
                                                    {"마흔", 40}, {"쉰", 50}, {"예순", 60}, {"일흔", 70},
                                                    {"여든", 80}, {"아흔", 90}}};
// Both the standalone and the attributive forms are listed, since an utterance may hold either, as
// in "둘" and "두 개".
constexpr std::array<NumeralWord, 13> kNumeralOnes{{{"하나", 1}, {"한", 1}, {"둘", 2}, {"두", 2}, {"셋", 3},
                                                    {"세", 3}, {"넷", 4}, {"네", 4}, {"다섯", 5}, {"여섯", 6},
                                                    {"일곱", 7}, {"여덟", 8}, {"아홉", 9}}};

/// Adds the value of the first word of `table` found in `text` and removes that word once.
template <std::size_t N>
bool takeFirst(QString& text, const std::array<NumeralWord, N>& table, int& sum) {
    // Table order decides, not position in the text. One call takes at most one word.
    for (const NumeralWord& entry : table) {
        const QString word = QString::fromUtf8(entry.word);
        const auto at = text.indexOf(word);
        if (at >= 0) {
            sum += entry.value;
            text.remove(at, word.size());
            return true;
        }
    }
    return false;
}

}  // namespace

QString normalizeKoreanTtsText(const QString& text) {
    if (text.isEmpty()) return text;
    QString out = text;
    // Commas must go first, or the pattern would see "1,234" as two numbers.
    out.remove(thousandsComma());
    QString result;
    qsizetype last = 0;
    auto it = numberUnit().globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        // Text between matches is copied as it stands; last marks where the previous match ended.
        result += out.mid(last, m.capturedStart() - last);
        result += readNumberMatch(m);
        last = m.capturedEnd();
    }
    result += out.mid(last);
    return result;
}

QString sinoUnder10000(int n) {
    if (n <= 0 || n > 9999) return {};
    QString out;
    const std::array<int, 4> digits{n / 1000, n / 100 % 10, n / 10 % 10, n % 10};
    for (int i = 0; i < 4; ++i) {
        const int digit = digits[i];
        const int position = 3 - i;
        if (digit == 0) continue;
        // A 1 is not spoken before 천, 백 or 십: 1210 gives "천이백십". In the ones place it is, so 1
        // gives "일".
        if (!(digit == 1 && position > 0)) out += QString::fromUtf8(kSinoDigits[digit]);
        out += QString::fromUtf8(kSinoPositions[position]);
    }
    return out;
}

QString sinoKorean(std::uint64_t n) {
    if (n == 0) return QString::fromUtf8(kSinoDigits[0]);
    struct Group {
        std::uint64_t value;
        const char* word;
    };
    constexpr std::array<Group, 3> groups{{{1'0000'0000'0000ULL, "조"}, {1'0000'0000ULL, "억"}, {1'0000ULL, "만"}}};
    QString out;
    for (const Group& group : groups) {
        if (n < group.value) continue;
        // After the remainder is taken, the lower groups cannot exceed 9999, so the cap only
        // touches 조 and keeps the count within what sinoUnder10000 reads.
        const auto count = static_cast<int>(std::min<std::uint64_t>(n / group.value, 9999));
        n %= group.value;
        // Only 만 drops its leading 일: 12345 gives "만이천삼백사십오", whereas 100000000 gives "일억".
        if (!(count == 1 && group.value == 1'0000ULL)) out += sinoUnder10000(count);
        out += QString::fromUtf8(group.word);
    }
    if (n > 0) out += sinoUnder10000(static_cast<int>(n));
    return out;
}

QString nativeKorean(int n) {
    if (n < 1 || n > 99) return {};
    if (n < 10) return QString::fromUtf8(kNativeOnes[n]);
    // 20 changes form only when it stands alone before a counter; 21 is still "스물한".
    if (n == 20) return QStringLiteral("스무");
    return QString::fromUtf8(kNativeTens[n / 10]) + QString::fromUtf8(kNativeOnes[n % 10]);
}

// Either member of a pair is accepted and replaced by the fitting one; an unlisted particle comes
// back unchanged.
QString correctJosa(const QString& reading, const QString& particle) {
    if (particle == "이" || particle == "가") return josaFor(reading, "이", "가");
    if (particle == "을" || particle == "를") return josaFor(reading, "을", "를");
    if (particle == "은" || particle == "는") return josaFor(reading, "은", "는");
    if (particle == "와" || particle == "과") return josaFor(reading, "과", "와");
    if (particle == "으로" || particle == "로") {
        const int final = lastFinalConsonant(reading);
        // "삼" takes 으로, while "일", ending in ㄹ, takes 로. A reading without any Hangul syllable
        // (-1) also takes 로.
        return final > 0 && final != kFinalRieul ? QStringLiteral("으로") : QStringLiteral("로");
    }
    return particle;
}

QString normalizeKoreanSpeechPronunciation(const QString& text) {
    if (text.isEmpty()) return text;
    QString out = text;
    out.replace(engVocative(), QStringLiteral("\\1"));
    return out;
}

std::optional<int> parseKoreanCount(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const QString lower = text.toLower();
    static const QRegularExpression digitRun(QStringLiteral("[0-9]+"));
    if (const auto m = digitRun.match(lower); m.hasMatch()) {
        // A run too long for an int is still a count: it stands at the largest one, for the caller to clamp.
        QStringView digits = m.capturedView();
        while (digits.size() > 1 && digits.front() == u'0') digits = digits.mid(1);
        constexpr qint64 kMax = std::numeric_limits<int>::max();
        // Eighteen digits fit a qint64, so the conversion cannot overflow; longer runs skip it.
        const qint64 value = digits.size() > 18 ? kMax : std::min(digits.toLongLong(), kMax);
        // Zero is not a count, so the search goes on to numeral words.
        if (value > 0) return static_cast<int>(value);
    }
    static const QRegularExpression whitespace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // The lazy group stops at the first counter that has a syllable before it. Earlier words may
    // come along: "물약 세 개" captures "물약세", from which parseKoreanNumeral still finds 3.
    static const QRegularExpression counted(QStringLiteral("([가-힣]+?)(?:개|병|잔|모금|방울|번|마리|알)"));
    QString compact = lower;
    compact.remove(whitespace);
    const auto m = counted.match(compact);
    if (!m.hasMatch()) return std::nullopt;
    return parseKoreanNumeral(m.captured(1));
}

std::optional<int> parseKoreanNumeral(const QString& text) {
    QString rest = text;
    int sum = 0;
    bool matched = false;
    if (const auto at = rest.indexOf(QStringLiteral("백")); at >= 0) {
        rest.remove(at, 1);
        sum = 100;
        matched = true;
    }
    // takeFirst stands left of the || so that it runs even when something has matched already.
    // "백스물셋" thus adds up to 100 + 20 + 3 = 123.
    matched = takeFirst(rest, kNumeralTens, sum) || matched;
    matched = takeFirst(rest, kNumeralOnes, sum) || matched;
    if (!matched) return std::nullopt;
    return sum;
}

// Both 0 and -1 count as no final consonant, so a word in Latin letters gets the particle for a
// vowel.
bool hasFinalConsonant(const QString& word) { return lastFinalConsonant(word) > 0; }

QString josaFor(const QString& word, const QString& afterConsonant, const QString& afterVowel) {
    return hasFinalConsonant(word) ? afterConsonant : afterVowel;
}

QString joinWithJosa(const QStringList& words) {
    if (words.isEmpty()) return {};
    QString out = words.first();
    for (qsizetype i = 1; i < words.size(); ++i) {
        // The particle attaches to the word before it, so that word decides the form.
        out += hasFinalConsonant(words[i - 1]) ? QStringLiteral("이나 ") : QStringLiteral("나 ");
        out += words[i];
    }
    return out;
}

}  // namespace companion
