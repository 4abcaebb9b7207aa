/*
 * Turns the raw text of a failed board or direct-message call into a line in the user's language.
 * Each of the four functions at the end hands mapError() a short list of words and a fallback
 * prefix. The first listed word found in the error picks the translated text; with no match, the
 * raw error is shown behind the prefix. Everything is constant or inline, so there is no state to
 * set up and several source files can include it.
 */
#pragma once

#include <QString>
#include <initializer_list>

#include "l10n/localized_text.h"

/// The refusal words of the board and direct-message server functions, their texts, and the
/// fallback prefixes of each screen.
namespace social_error_texts {

using l10n::Lang;
using l10n::LocalizedText;

inline constexpr LocalizedText kBlockedWord{.en = "Your message contains a blocked word.",
                                            .ko = "사용할 수 없는 단어가 포함되어 있습니다.",
                                            .ja = "使用できない単語が含まれています。",
                                            .zh = "包含不可使用的词语。"};
inline constexpr LocalizedText kTooFast{.en = "Please try again shortly.",
                                        .ko = "잠시 후 다시 시도하세요.",
                                        .ja = "しばらくしてからもう一度お試しください。",
                                        .zh = "请稍后再试。"};
inline constexpr LocalizedText kNestedReply{.en = "You can't reply to a reply.",
                                            .ko = "대댓글에는 답글을 달 수 없습니다.",
                                            .ja = "返信に返信することはできません。",
                                            .zh = "无法对回复进行回复。"};
inline constexpr LocalizedText kTooLong{.en = "The content is too long.", .ko = "내용이 너무 깁니다.", .ja = "内容が長すぎます。", .zh = "内容太长了。"};
inline constexpr LocalizedText kCharacterRequired{.en = "You need to create a character first.",
                                                  .ko = "캐릭터를 먼저 만들어야 합니다.",
                                                  .ja = "先にキャラクターを作成してください。",
                                                  .zh = "请先创建角色。"};
inline constexpr LocalizedText kSignIn{.en = "Please sign in.", .ko = "로그인이 필요합니다.", .ja = "ログインが必要です。", .zh = "请先登录。"};

// The prefixes are joined directly to the error text, so each carries its own separator: a colon
// and a space in English, Korean and Japanese, a full-width colon without a space in Chinese.
inline constexpr LocalizedText kFailedToLoad{.en = "Failed to load: ", .ko = "불러오기 실패: ", .ja = "読み込みに失敗しました: ", .zh = "加载失败："};
inline constexpr LocalizedText kFailedToSend{.en = "Failed to send: ", .ko = "전송 실패: ", .ja = "送信に失敗しました: ", .zh = "发送失败："};
inline constexpr LocalizedText kFailed{.en = "Failed: ", .ko = "실패: ", .ja = "失敗: ", .zh = "失败："};
inline constexpr LocalizedText kFailedToSave{.en = "Failed to save: ", .ko = "저장에 실패했습니다: ", .ja = "保存に失敗しました: ", .zh = "保存失败："};

/// A word looked for in an error's text and the text shown for it (none: the error text itself).
struct ErrorWord {
    // Looked for as a substring, so it has to keep the exact spelling and case that the error
    // uses.
    const char* word;
    // Points at one of the constants above; their static lifetime keeps copies of an entry valid.
    const LocalizedText* text;
};

inline constexpr ErrorWord kWordBlocked{"blocked", &kBlockedWord};
inline constexpr ErrorWord kWordTooFast{"too fast", &kTooFast};
inline constexpr ErrorWord kWordNestedReply{"nested reply", &kNestedReply};
inline constexpr ErrorWord kWordTooLong{"too long", &kTooLong};
inline constexpr ErrorWord kWordCharacterRequired{"character required", &kCharacterRequired};
inline constexpr ErrorWord kWordUnauthenticated{"unauthenticated", &kSignIn};
// Having no text of its own, this entry makes mapError() return the error unchanged, without the
// prefix.
inline constexpr ErrorWord kWordSignIn{"로그인", nullptr};

/// The text of the first word (in the screen's order) found in the error text, case-sensitively;
/// otherwise the screen's prefix followed by the error text.
inline QString mapError(const QString& error, std::initializer_list<ErrorWord> order, const LocalizedText& prefix,
                        Lang lang) {
    // List order decides when an error holds several words: "too fast, blocked" gives kBlockedWord
    // if kWordBlocked is listed first. An empty error matches none of the words and leaves the
    // prefix alone.
    for (const ErrorWord& entry : order) {
        if (error.contains(QString::fromUtf8(entry.word), Qt::CaseSensitive)) {
            return entry.text ? entry.text->in(lang) : error;
        }
    }
    return prefix.in(lang) + error;
}

inline QString boardListError(const QString& error, Lang lang) {
    return mapError(error, {kWordSignIn, kWordTooFast}, kFailedToLoad, lang);
}
inline QString dmSendError(const QString& error, Lang lang) {
    return mapError(error, {kWordBlocked, kWordTooFast, kWordUnauthenticated}, kFailedToSend, lang);
}
inline QString commentError(const QString& error, Lang lang) {
    // Words outside a screen's list fall through to its prefix: "too long" becomes "Failed: too
    // long" here, while writeError() maps it to kTooLong.
    return mapError(error, {kWordBlocked, kWordTooFast, kWordNestedReply}, kFailed, lang);
}
inline QString writeError(const QString& error, Lang lang) {
    return mapError(error, {kWordBlocked, kWordTooFast, kWordTooLong, kWordCharacterRequired}, kFailedToSave, lang);
}

}  // namespace social_error_texts
