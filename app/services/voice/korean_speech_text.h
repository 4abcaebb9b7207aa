#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace companion {

/// Rewrites Arabic numerals of a Korean line as words for the speech synthesizer: native numbers before
/// counters (1 to 99), Sino-Korean everywhere else, with a following particle re-chosen for the new word.
QString normalizeKoreanTtsText(const QString& text);

/// Sino-Korean reading of n >= 0 ("만이천삼백사십오"). Readings above 9,999 조 are not defined.
QString sinoKorean(std::uint64_t n);
/// Reading of one group of four digits (0 to 9,999); empty for 0.
QString sinoUnder10000(int n);
/// Native attributive reading of 1 to 99 ("열두", "스무"); empty outside that range.
QString nativeKorean(int n);

/// The particle that fits after `reading` ("이"/"가", "을"/"를", "은"/"는", "과"/"와", "으로"/"로").
QString correctJosa(const QString& reading, const QString& particle);

/// Drops the vocative 야 or 아 after a word in Latin letters ("Alex야, 가자" -> "Alex, 가자").
QString normalizeKoreanSpeechPronunciation(const QString& text);

/// A small positive count read from an utterance ("3개", "세 개", "열두 병"), or none.
std::optional<int> parseKoreanCount(const QString& text);
/// The value of the Korean numeral words found in `text` ("열두" -> 12), or none.
std::optional<int> parseKoreanNumeral(const QString& text);

/// True when the last Hangul syllable of `word` has a final consonant.
bool hasFinalConsonant(const QString& word);
/// `afterConsonant` when the word's last Hangul syllable has a final consonant, else `afterVowel`.
QString josaFor(const QString& word, const QString& afterConsonant, const QString& afterVowel);
/// Words joined as alternatives with the fitting "이나"/"나" ("강남이나 홍대나 신촌").
QString joinWithJosa(const QStringList& words);

}  // namespace companion
