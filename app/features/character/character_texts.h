/*
 * Holds the display texts in English, Korean, Japanese and Chinese as compile-time constants.
 * Callers pick a language with in(), as the name rule does, while the two functions at the end
 * fill numbers or a name into a pattern through format(). The constants are inline, so each is one
 * object shared by all the sources that include this header, and tables can keep pointers to them.
 */
#pragma once

#include <QString>

#include "l10n/localized_text.h"

/// The texts of the character list and the character form.
namespace character_texts {

using l10n::Lang;
using l10n::LocalizedText;

inline constexpr LocalizedText kCharacters{.en = "Characters", .ko = "캐릭터 목록", .ja = "キャラクター一覧", .zh = "角色列表"};
// The same wording opens the pattern in newCharacterWithSlots(), so a change here belongs there
// too.
inline constexpr LocalizedText kNewCharacter{.en = "New character", .ko = "새 캐릭터", .ja = "新規キャラクター", .zh = "新建角色"};
inline constexpr LocalizedText kRefresh{.en = "Refresh", .ko = "새로고침", .ja = "更新", .zh = "刷新"};
inline constexpr LocalizedText kProfile{.en = "Profile", .ko = "프로필", .ja = "プロフィール", .zh = "个人资料"};
inline constexpr LocalizedText kAbout{.en = "About", .ko = "앱 정보", .ja = "アプリ情報", .zh = "关于"};
inline constexpr LocalizedText kLogOut{.en = "Log out", .ko = "로그아웃", .ja = "ログアウト", .zh = "退出登录"};
// Ends in a separator so that a detail can follow directly. The Chinese text uses a full-width
// colon, which brings its own spacing, and so has no blank after it.
inline constexpr LocalizedText kLoadFailed{.en = "Failed to load list: ", .ko = "목록 로드 실패: ",
                                           .ja = "一覧の読み込みに失敗しました: ", .zh = "列表加载失败："};
inline constexpr LocalizedText kRetry{.en = "Retry", .ko = "다시 시도", .ja = "再試行", .zh = "重试"};
// These two are for display only. Sprite paths take their gender part from genderName(), so
// rewording or translating them does not affect which image is loaded.
inline constexpr LocalizedText kMale{.en = "Male", .ko = "남성", .ja = "男性", .zh = "男性"};
inline constexpr LocalizedText kFemale{.en = "Female", .ko = "여성", .ja = "女性", .zh = "女性"};
inline constexpr LocalizedText kEdit{.en = "Edit", .ko = "수정", .ja = "編集", .zh = "编辑"};
inline constexpr LocalizedText kDelete{.en = "Delete", .ko = "삭제", .ja = "削除", .zh = "删除"};
inline constexpr LocalizedText kDeleteCharacter{.en = "Delete character", .ko = "캐릭터 삭제", .ja = "キャラクター削除",
                                                .zh = "删除角色"};
inline constexpr LocalizedText kCancel{.en = "Cancel", .ko = "취소", .ja = "キャンセル", .zh = "取消"};
// Built like kLoadFailed: the trailing colon and blank are part of the text and must survive an
// edit.
inline constexpr LocalizedText kDeleteFailed{.en = "Failed to delete: ", .ko = "삭제 실패: ", .ja = "削除に失敗しました: ",
                                             .zh = "删除失败："};

inline constexpr LocalizedText kEditCharacter{.en = "Edit character", .ko = "캐릭터 수정", .ja = "キャラクター編集",
                                              .zh = "编辑角色"};
inline constexpr LocalizedText kCharacterName{.en = "Character name", .ko = "캐릭터 이름", .ja = "キャラクター名",
                                              .zh = "角色名称"};
inline constexpr LocalizedText kGender{.en = "Gender", .ko = "성별", .ja = "性別", .zh = "性别"};
inline constexpr LocalizedText kLiveSprite{.en = "Live game sprite", .ko = "실제 게임 스프라이트",
                                           .ja = "実際のゲームスプライト", .zh = "实际游戏精灵"};
inline constexpr LocalizedText kCreate{.en = "Create", .ko = "생성", .ja = "作成", .zh = "创建"};
inline constexpr LocalizedText kSave{.en = "Save", .ko = "저장", .ja = "保存", .zh = "保存"};
// Returned by characterNameError() for empty and blank input as well, since the name is trimmed
// before it is counted.
inline constexpr LocalizedText kAtLeast2{.en = "Enter at least 2 characters", .ko = "2자 이상 입력하세요",
                                         .ja = "2文字以上入力してください", .zh = "请输入至少2个字符"};
// The limit is written into all four translations and again as a number in characterNameError();
// they have to change together. The count is in UTF-16 units, so a character outside the basic
// plane takes two.
inline constexpr LocalizedText kAtMost16{.en = "Enter no more than 16 characters", .ko = "16자 이하로 입력하세요",
                                         .ja = "16文字以下で入力してください", .zh = "请输入不超过16个字符"};
// Describes the pattern in characterNameError(), where letters are ASCII letters and Hangul.
// Widening the pattern means rewording this text and kInvalidChars.
inline constexpr LocalizedText kAllowed{.en = "Only letters, numbers, spaces, and _- are allowed",
                                        .ko = "한글·영문·숫자·공백·_- 만 사용할 수 있습니다",
                                        .ja = "使用できる文字は文字・数字・スペース・_- のみです",
                                        .zh = "只能使用文字、数字、空格和 _-"};
// From here to kSaveFailed the texts answer a failed save: friendlyCharacterError() chooses among
// them by what the failure's text contains.
inline constexpr LocalizedText kNameInUse{.en = "This name is already in use. Please enter a different name.",
                                          .ko = "이미 사용 중인 이름입니다. 다른 이름을 입력하세요.",
                                          .ja = "すでに使用されている名前です。別の名前を入力してください。",
                                          .zh = "该名称已被使用。请输入其他名称。"};
// The counterpart of kAllowed for a name refused by the save instead of the local check, so it
// also repeats which characters are accepted.
inline constexpr LocalizedText kInvalidChars{
    .en = "The name contains invalid characters. (Letters, numbers, spaces, and _- only)",
    .ko = "이름에 사용할 수 없는 문자가 있습니다. (한글·영문·숫자·공백·_- 만 가능)",
    .ja = "名前に使用できない文字が含まれています。（文字・数字・スペース・_- のみ）",
    .zh = "名称包含无效字符。（仅限文字、数字、空格和 _-）"};
// Gives both limits at once because the matched failure text does not tell which one was broken.
inline constexpr LocalizedText kNameLength{.en = "The name must be 2-16 characters.", .ko = "이름은 2~16자로 입력하세요.",
                                           .ja = "名前は2〜16文字で入力してください。", .zh = "名称必须为2~16个字符。"};
// The maximum of 5 is fixed in the wording here, whereas newCharacterWithSlots() receives it as an
// argument. A different limit needs all four translations edited.
inline constexpr LocalizedText kSlotsFull{.en = "Character slots are full (max 5).",
                                          .ko = "캐릭터 슬롯이 가득 찼습니다 (최대 5개).",
                                          .ja = "キャラクタースロットがいっぱいです（最大5個）。",
                                          .zh = "角色槽位已满（最多5个）。"};
inline constexpr LocalizedText kBadGender{.en = "Invalid gender value.", .ko = "성별 값이 올바르지 않습니다.",
                                          .ja = "性別の値が正しくありません。", .zh = "性别值无效。"};
// Two failure substrings lead here, "authenticated session required" and "UNAUTHENTICATED".
inline constexpr LocalizedText kExpired{.en = "Your login has expired. Please log in again.",
                                        .ko = "로그인이 만료되었습니다. 다시 로그인해 주세요.",
                                        .ja = "ログインの有効期限が切れました。もう一度ログインしてください。",
                                        .zh = "登录已过期。请重新登录。"};
// The fallback when no known substring matches; it shows the player none of the failure's own
// text.
inline constexpr LocalizedText kSaveFailed{.en = "Failed to save. Please try again shortly.",
                                           .ko = "저장에 실패했습니다. 잠시 후 다시 시도해 주세요.",
                                           .ja = "保存に失敗しました。しばらくしてからもう一度お試しください。",
                                           .zh = "保存失败。请稍后重试。"};

/// "New character (" used "/" max ")" in the display language.
inline QString newCharacterWithSlots(Lang lang, int used, int max) {
    // The first placeholder is the used count and the second the maximum, so 2 and 5 give "New
    // character (2/5)". The Japanese and Chinese patterns use full-width brackets.
    static constexpr LocalizedText kNew{.en = "New character (%1/%2)",
                                        .ko = "새 캐릭터 (%1/%2)",
                                        .ja = "新規キャラクター（%1/%2）",
                                        .zh = "新建角色（%1/%2）"};
    return kNew.format(lang, used, max);
}

/// The delete dialog's question for a character name, with its second line.
inline QString deleteQuestion(Lang lang, const QString& name) {
    // The line feed belongs to the text and puts the warning on a second line. Each translation
    // keeps its own quotation marks around the name, so callers pass the bare name.
    static constexpr LocalizedText kDelete{.en = "Delete character \"%1\"?\n(This cannot be undone)",
                                           .ko = "\"%1\" 캐릭터를 삭제하시겠습니까?\n(되돌릴 수 없습니다)",
                                           .ja = "「%1」を削除しますか？\n（元に戻せません）",
                                           .zh = "确定要删除角色\"%1\"吗？\n（无法撤销）"};
    return kDelete.format(lang, name);
}

}  // namespace character_texts
