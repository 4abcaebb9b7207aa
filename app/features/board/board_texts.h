/*
 * Holds the wording of the board screens in English, Korean, Japanese and Chinese, plus two
 * helpers that build text at run time. The screens pick a language by calling in() on a constant,
 * and nothing here keeps state. replyTo() fills a name into a template, and boardTime() turns a
 * millisecond stamp into the time shown on a post row.
 */
#pragma once

#include <QDateTime>
#include <QString>

#include "l10n/localized_text.h"

/// The texts of the board screens.
namespace board_texts {

using l10n::Lang;
using l10n::LocalizedText;

// Designators must follow the order in which LocalizedText declares its members, so new entries
// keep the order en, ko, ja, zh.
inline constexpr LocalizedText kBoard{.en = "Board", .ko = "게시판", .ja = "掲示板", .zh = "论坛"};
inline constexpr LocalizedText kWrite{.en = "Write", .ko = "글쓰기", .ja = "投稿", .zh = "写帖子"};
// Fills the sheet when there are neither categories nor posts; with categories present, kNoPosts
// is used instead.
inline constexpr LocalizedText kNoCategories{.en = "No board categories yet.", .ko = "아직 게시판 카테고리가 없습니다.",
                                             .ja = "掲示板カテゴリがまだありません。", .zh = "还没有论坛分类。"};
inline constexpr LocalizedText kNoPosts{.en = "No posts yet.\nBe the first to write one.",
                                        .ko = "아직 글이 없습니다.\n첫 글을 남겨보세요.",
                                        .ja = "まだ投稿がありません。\n最初の投稿をしてみましょう。",
                                        .zh = "还没有帖子。\n来发第一篇吧。"};
// Shown in a snack bar when writing is tried before there are categories to choose from.
inline constexpr LocalizedText kWriteNoCategories{.en = "No board categories yet. Please try again shortly.",
                                                  .ko = "아직 게시판 카테고리가 없습니다. 잠시 후 다시 시도해 주세요.",
                                                  .ja = "掲示板カテゴリがまだありません。しばらくしてからもう一度お試しください。",
                                                  .zh = "还没有论坛分类，请稍后再试。"};
inline constexpr LocalizedText kEdited{.en = "(edited)", .ko = "(수정됨)", .ja = "(編集済み)", .zh = "(已编辑)"};
// The trailing space in all four languages separates the word from text appended directly after
// it.
inline constexpr LocalizedText kComments{.en = "Comments ", .ko = "댓글 ", .ja = "コメント ", .zh = "评论 "};
inline constexpr LocalizedText kNoComments{.en = "No comments yet.", .ko = "아직 댓글이 없습니다.", .ja = "まだコメントがありません。", .zh = "还没有评论。"};
inline constexpr LocalizedText kDeletedCommentName{.en = "(deleted comment)", .ko = "(삭제된 댓글)", .ja = "(削除されたコメント)", .zh = "(已删除的评论)"};
inline constexpr LocalizedText kDeletedCommentText{.en = "This comment has been deleted.", .ko = "삭제된 댓글입니다.",
                                                   .ja = "削除されたコメントです。", .zh = "该评论已被删除。"};
inline constexpr LocalizedText kReply{.en = "Reply", .ko = "답글", .ja = "返信", .zh = "回复"};
inline constexpr LocalizedText kEdit{.en = "Edit", .ko = "수정", .ja = "編集", .zh = "编辑"};
inline constexpr LocalizedText kDelete{.en = "Delete", .ko = "삭제", .ja = "削除", .zh = "删除"};
inline constexpr LocalizedText kWriteComment{.en = "Write a comment", .ko = "댓글 입력", .ja = "コメントを入力", .zh = "输入评论"};
inline constexpr LocalizedText kEditComment{.en = "Edit comment", .ko = "댓글 수정", .ja = "コメントを編集", .zh = "编辑评论"};
inline constexpr LocalizedText kCancel{.en = "Cancel", .ko = "취소", .ja = "キャンセル", .zh = "取消"};
inline constexpr LocalizedText kDeletePost{.en = "Delete this post?", .ko = "이 글을 삭제하시겠습니까?", .ja = "この投稿を削除しますか？", .zh = "要删除这篇帖子吗？"};
inline constexpr LocalizedText kNewPost{.en = "New Post", .ko = "글 작성", .ja = "投稿を作成", .zh = "写帖子"};
inline constexpr LocalizedText kEditPost{.en = "Edit Post", .ko = "글 수정", .ja = "投稿を編集", .zh = "编辑帖子"};
inline constexpr LocalizedText kPost{.en = "Post", .ko = "등록", .ja = "登録", .zh = "发布"};
inline constexpr LocalizedText kTitle{.en = "Title", .ko = "제목", .ja = "タイトル", .zh = "标题"};
inline constexpr LocalizedText kContent{.en = "Enter your content", .ko = "내용을 입력하세요", .ja = "内容を入力してください", .zh = "请输入内容"};
// One message covers both fields: save() shows it when either is empty after trimming.
inline constexpr LocalizedText kTitleAndContent{.en = "Please enter a title and content.", .ko = "제목과 내용을 입력하세요.",
                                                .ja = "タイトルと内容を入力してください。", .zh = "请输入标题和内容。"};

// A template rather than a prefix, because the name comes last in English and Chinese but first in
// Korean and Japanese.
inline constexpr LocalizedText kReplyTo{.en = "Reply to %1", .ko = "%1 님에게 답글", .ja = "%1 さんに返信", .zh = "回复 %1"};

/// "Reply to " + name in the display language.
inline QString replyTo(Lang lang, const QString& name) {
    return kReplyTo.format(lang, name);
}

/// "yyyy.MM.dd HH:mm" in local time; empty for 0.
inline QString boardTime(std::int64_t ms) {
    if (ms == 0) return {};
    // MM is the month and mm the minute, HH runs from 00 to 23, and seconds are dropped: 90000
    // gives 1970.01.01 00:01 where local time is UTC.
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

}  // namespace board_texts
