/*
 * Keeps the wording of the direct-message screens as compile-time constants, one text in four
 * languages each. A widget turns one into a string with `in(lang)` while it builds its labels.
 */
#pragma once

#include <QString>

#include "l10n/localized_text.h"

/// The texts of the direct-message screens.
namespace dm_texts {

using l10n::LocalizedText;

// Designated initialisers must follow the order in which the fields are declared, so a new text
// names its languages as en, ko, ja, zh too.
inline constexpr LocalizedText kInputHint{.en = "Type a message", .ko = "메시지 입력", .ja = "メッセージを入力", .zh = "输入消息"};
inline constexpr LocalizedText kNoConversation{.en = "No conversation yet.", .ko = "아직 대화가 없습니다.", .ja = "まだ会話がありません。", .zh = "还没有对话。"};
inline constexpr LocalizedText kNoConnection{.en = "No connection. Please try again shortly.",
                                             .ko = "연결이 없습니다. 잠시 후 다시 시도하세요.",
                                             .ja = "接続がありません。しばらくしてからもう一度お試しください。",
                                             .zh = "没有连接，请稍后再试。"};
inline constexpr LocalizedText kMessages{.en = "Messages", .ko = "쪽지함", .ja = "メッセージ", .zh = "私信"};
// The thread list shows this in one centred label, so the line break has to stay inside each
// language's text.
inline constexpr LocalizedText kNoThreads{.en = "No messages yet.\nPick another player to send a message.",
                                          .ko = "아직 주고받은 쪽지가 없습니다.\n다른 사용자를 선택해 쪽지를 보내보세요.",
                                          .ja = "まだメッセージのやり取りがありません。\n他のプレイヤーを選んでメッセージを送ってみましょう。",
                                          .zh = "还没有收发过私信。\n选择其他玩家发送私信吧。"};

}  // namespace dm_texts
