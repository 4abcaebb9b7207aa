#pragma once

#include <QString>

#include "l10n/localized_text.h"

// The texts of the party panel and menu, the request cards and the selected-player bar.
namespace hud::party_texts {

using l10n::Lang;
using l10n::LocalizedText;

// Party panel and menu.
inline constexpr LocalizedText kPromote{.en = "Promote", .ko = "위임", .ja = "委任", .zh = "委任"};
inline constexpr LocalizedText kKick{.en = "Kick", .ko = "추방", .ja = "追放", .zh = "踢出"};
inline constexpr LocalizedText kLeave{.en = "Leave", .ko = "나가기", .ja = "退出", .zh = "离开"};
inline constexpr LocalizedText kLeadParty{.en = "Lead party", .ko = "파티원 이끌기", .ja = "パーティを率いる", .zh = "带领队伍"};
inline constexpr LocalizedText kRoamRange{.en = "Roam range", .ko = "추종 반경", .ja = "追従範囲", .zh = "跟随范围"};
/// The accessible name of every member HP bar, in every language.
inline constexpr char kPartyHp[] = "Party HP";
/// The crown of the party leader, in every language.
QString crown();

/// "{count}/32".
QString memberCount(int count);
/// "Party {count}/32".
QString menuTitle(Lang lang, int count);
/// "{name} · Lv{level}".
QString panelRow(const QString& name, int level);
/// "Lv{level}".
QString levelText(int level);
/// "+{n}".
QString moreMembers(int n);
/// "Stop leading ({n})".
QString stopLeading(Lang lang, int followers);
/// "Stop following {name}".
QString stopFollowing(Lang lang, const QString& name);
/// "Follow {name}" (the lead on offer).
QString followLead(Lang lang, const QString& name);
/// "{label}: {m}m".
QString sliderCaption(const QString& label, int metres);
/// "{m}m".
QString metresText(int metres);

// Request cards.
inline constexpr LocalizedText kAccept{.en = "Accept", .ko = "수락", .ja = "承認", .zh = "接受"};
inline constexpr LocalizedText kFollow{.en = "Follow", .ko = "추종", .ja = "追従", .zh = "跟随"};
inline constexpr LocalizedText kDecline{.en = "Decline", .ko = "거절", .ja = "拒否", .zh = "拒绝"};
/// "{name}'s party invite".
QString partyInvite(Lang lang, const QString& name);
/// "Follow {name}?".
QString leadInvite(Lang lang, const QString& name);
/// "{name} wants to trade".
QString tradeRequest(Lang lang, const QString& name);

// Selected-player bar.
inline constexpr LocalizedText kInviteToParty{.en = "Invite to party", .ko = "파티 초대", .ja = "パーティ招待", .zh = "邀请入队"};
inline constexpr LocalizedText kParty{.en = "Party", .ko = "파티", .ja = "パーティ", .zh = "组队"};
inline constexpr LocalizedText kMember{.en = "✓ Member", .ko = "✓ 파티원", .ja = "✓ メンバー", .zh = "✓ 队员"};
inline constexpr LocalizedText kInviteSent{
    .en = "Party invite sent", .ko = "파티 초대를 했습니다", .ja = "パーティ招待を送りました", .zh = "已发送队伍邀请"};
inline constexpr LocalizedText kCancel{.en = "Cancel", .ko = "취소", .ja = "キャンセル", .zh = "取消"};
inline constexpr LocalizedText kTrade{.en = "Trade", .ko = "교환", .ja = "交換", .zh = "交易"};
inline constexpr LocalizedText kTradeRequested{
    .en = "Trade requested", .ko = "교환 요청함", .ja = "交換を申し込みました", .zh = "已发送交易请求"};
inline constexpr LocalizedText kChat{.en = "Chat", .ko = "채팅", .ja = "チャット", .zh = "聊天"};
inline constexpr LocalizedText kClose{.en = "Close", .ko = "닫기", .ja = "閉じる", .zh = "关闭"};
inline constexpr LocalizedText kBlock{.en = "Block", .ko = "차단", .ja = "ブロック", .zh = "屏蔽"};
inline constexpr LocalizedText kReport{.en = "Report", .ko = "신고", .ja = "通報", .zh = "举报"};
inline constexpr LocalizedText kMoreOptions{
    .en = "Show menu", .ko = "메뉴 표시", .ja = "メニューを表示", .zh = "显示菜单"};
inline constexpr LocalizedText kPlayerInfoFailed{
    .en = "Couldn't load the other player's info. Try again shortly.",
    .ko = "상대 정보를 가져오지 못했습니다. 잠시 후 다시 시도하세요.",
    .ja = "相手の情報を取得できませんでした。しばらくしてからもう一度お試しください。",
    .zh = "无法获取对方信息。请稍后再试。"};

}  // namespace hud::party_texts
