#pragma once

#include <QString>

#include "l10n/localized_text.h"

/// The texts of the group chat sheet and its dialogs.
namespace group_chat_texts {

using l10n::Lang;
using l10n::LocalizedText;

inline constexpr LocalizedText kChat{.en = "Chat", .ko = "채팅", .ja = "チャット", .zh = "聊天"};
inline constexpr LocalizedText kBlockedUsers{.en = "Blocked users", .ko = "차단 목록", .ja = "ブロック一覧", .zh = "屏蔽列表"};
inline constexpr LocalizedText kTabDirect{.en = "1:1", .ko = "1:1", .ja = "1:1", .zh = "1:1"};
inline constexpr LocalizedText kTabAll{.en = "All", .ko = "전체", .ja = "全体", .zh = "全体"};
inline constexpr LocalizedText kTabTrade{.en = "Trade", .ko = "거래", .ja = "取引", .zh = "交易"};
inline constexpr LocalizedText kTabParty{.en = "Party", .ko = "파티", .ja = "パーティー", .zh = "组队"};
inline constexpr LocalizedText kTabAi{.en = "AI", .ko = "AI", .ja = "AI", .zh = "AI"};
inline constexpr LocalizedText kSignInToChat{.en = "Sign in to chat.",
                                             .ko = "채팅하려면 로그인하세요.",
                                             .ja = "チャットするにはログインしてください。",
                                             .zh = "登录后即可聊天。"};
inline constexpr LocalizedText kNoMessages{.en = "No messages yet. Say hello!",
                                           .ko = "아직 메시지가 없습니다. 인사를 건네보세요!",
                                           .ja = "まだメッセージがありません。挨拶してみましょう！",
                                           .zh = "还没有消息，打个招呼吧！"};
inline constexpr LocalizedText kTypeMessage{.en = "Type a message…", .ko = "메시지를 입력하세요…", .ja = "メッセージを入力…", .zh = "输入消息…"};
inline constexpr LocalizedText kSendFailed{.en = "Couldn't send the message.",
                                           .ko = "메시지를 보내지 못했습니다.",
                                           .ja = "メッセージを送信できませんでした。",
                                           .zh = "消息发送失败。"};
inline constexpr LocalizedText kDeletedMessage{.en = "Deleted message", .ko = "삭제된 메시지", .ja = "削除されたメッセージ", .zh = "已删除的消息"};
inline constexpr LocalizedText kEdit{.en = "Edit", .ko = "수정", .ja = "編集", .zh = "编辑"};
inline constexpr LocalizedText kDelete{.en = "Delete", .ko = "삭제", .ja = "削除", .zh = "删除"};
inline constexpr LocalizedText kReport{.en = "Report", .ko = "신고", .ja = "通報", .zh = "举报"};
inline constexpr LocalizedText kBlock{.en = "Block", .ko = "차단", .ja = "ブロック", .zh = "屏蔽"};
inline constexpr LocalizedText kReported{.en = "Reported. Thank you.",
                                         .ko = "신고했습니다. 감사합니다.",
                                         .ja = "通報しました。ありがとうございます。",
                                         .zh = "已举报，谢谢。"};
inline constexpr LocalizedText kReportFailed{.en = "Couldn't submit the report.",
                                             .ko = "신고를 보내지 못했습니다.",
                                             .ja = "通報を送信できませんでした。",
                                             .zh = "举报提交失败。"};
inline constexpr LocalizedText kDeleteTitle{.en = "Delete message", .ko = "메시지 삭제", .ja = "メッセージを削除", .zh = "删除消息"};
inline constexpr LocalizedText kDeleteQuestion{.en = "Delete this message? This can't be undone.",
                                               .ko = "이 메시지를 삭제할까요? 되돌릴 수 없습니다.",
                                               .ja = "このメッセージを削除しますか？元に戻せません。",
                                               .zh = "删除这条消息？此操作无法撤销。"};
inline constexpr LocalizedText kCancel{.en = "Cancel", .ko = "취소", .ja = "キャンセル", .zh = "取消"};
inline constexpr LocalizedText kDeleteFailed{.en = "Couldn't delete the message.",
                                             .ko = "메시지를 삭제하지 못했습니다.",
                                             .ja = "メッセージを削除できませんでした。",
                                             .zh = "无法删除消息。"};
inline constexpr LocalizedText kEditTitle{.en = "Edit message", .ko = "메시지 수정", .ja = "メッセージを編集", .zh = "编辑消息"};
inline constexpr LocalizedText kSave{.en = "Save", .ko = "저장", .ja = "保存", .zh = "保存"};
inline constexpr LocalizedText kEditFailed{.en = "Couldn't edit the message.",
                                           .ko = "메시지를 수정하지 못했습니다.",
                                           .ja = "メッセージを編集できませんでした。",
                                           .zh = "无法编辑消息。"};
inline constexpr LocalizedText kReportReason{.en = "Report reason", .ko = "신고 사유", .ja = "通報理由", .zh = "举报理由"};
inline constexpr LocalizedText kReasonSpam{.en = "Spam", .ko = "스팸/도배", .ja = "スパム/連投", .zh = "垃圾信息/刷屏"};
inline constexpr LocalizedText kReasonAbuse{.en = "Abuse / Harassment", .ko = "욕설/괴롭힘", .ja = "暴言/嫌がらせ", .zh = "辱骂/骚扰"};
inline constexpr LocalizedText kReasonInappropriate{.en = "Inappropriate", .ko = "부적절한 내용", .ja = "不適切な内容", .zh = "不当内容"};
inline constexpr LocalizedText kReasonOther{.en = "Other", .ko = "기타", .ja = "その他", .zh = "其他"};
inline constexpr LocalizedText kNoBlockedUsers{.en = "No blocked users.",
                                               .ko = "차단한 사용자가 없습니다.",
                                               .ja = "ブロックしたユーザーはいません。",
                                               .zh = "没有被屏蔽的用户。"};
inline constexpr LocalizedText kUnblock{.en = "Unblock", .ko = "차단 해제", .ja = "ブロック解除", .zh = "解除屏蔽"};
/// Shown when the server refused a block (the lines come back with the next history load).
inline constexpr LocalizedText kBlockFailed{.en = "Couldn't block the user.",
                                            .ko = "사용자를 차단하지 못했습니다.",
                                            .ja = "ユーザーをブロックできませんでした。",
                                            .zh = "屏蔽用户失败。"};

inline constexpr LocalizedText kBlockedNotice{
    .en = "Blocked %1", .ko = "%1 님을 차단했습니다", .ja = "%1 さんをブロックしました", .zh = "已屏蔽 %1"};

/// "Blocked " + name, in the display language.
inline QString blockedNotice(Lang lang, const QString& name) {
    return kBlockedNotice.format(lang, name);
}

/// The chat button's badge: none at 0, the number up to 99, "99+" from 100.
inline QString unreadBadge(int unread) {
    if (unread <= 0) return {};
    return unread >= 100 ? QStringLiteral("99+") : QString::number(unread);
}

}  // namespace group_chat_texts
