/*
 * Builds the party HUD's strings, mostly from a count, level, distance or player name given at run
 * time. Strings that read the same in every language come straight from a literal. The others put
 * one text per language in a LocalizedText and let format pick by lang and fill %1, which stands
 * wherever that language's word order needs it. The functions share no state and check no ranges.
 */
#include "features/game/hud/party_texts.h"

namespace hud::party_texts {

// The four UTF-8 bytes are one character beyond 16 bits, so the QString's size() is 2, not 1.
QString crown() { return QString::fromUtf8("\xF0\x9F\x91\x91"); }

QString memberCount(int count) { return QStringLiteral("%1/32").arg(count); }

QString menuTitle(Lang lang, int count) {
    return LocalizedText{.en = "Party %1/32", .ko = "파티 %1/32", .ja = "パーティ %1/32", .zh = "队伍 %1/32"}
        .format(lang, count);
}

// Joined with + rather than arg, so a name that contains "%1" stays as typed. "Ann" at level 12
// gives "Ann · Lv12".
QString panelRow(const QString& name, int level) {
    return name + QString::fromUtf8(" \xC2\xB7 Lv") + QString::number(level);
}

QString levelText(int level) { return QStringLiteral("Lv%1").arg(level); }

// The number is printed as given: 2 gives "+2" and 0 gives "+0".
QString moreMembers(int n) { return QStringLiteral("+%1").arg(n); }

QString stopLeading(Lang lang, int followers) {
    return LocalizedText{.en = "Stop leading (%1)",
                         .ko = "이끌기 중지 (%1명)",
                         .ja = "先導を停止 (%1人)",
                         .zh = "停止带领 (%1)"}
        .format(lang, followers);
}

QString stopFollowing(Lang lang, const QString& name) {
    return LocalizedText{
        .en = "Stop following %1", .ko = "%1 추종 중단", .ja = "%1 の追従を停止", .zh = "停止跟随 %1"}
        .format(lang, name);
}

QString followLead(Lang lang, const QString& name) {
    return LocalizedText{
        .en = "Follow %1", .ko = "%1 이끌기 참여", .ja = "%1 の先導に参加", .zh = "加入 %1 的带领"}
        .format(lang, name);
}

// Both values go into one arg call, which fills the markers in a single pass, so a "%2" inside the
// label is not replaced. That overload takes strings, hence QString::number.
QString sliderCaption(const QString& label, int metres) {
    return QStringLiteral("%1: %2m").arg(label, QString::number(metres));
}

QString metresText(int metres) { return QStringLiteral("%1m").arg(metres); }

QString partyInvite(Lang lang, const QString& name) {
    return LocalizedText{.en = "%1's party invite",
                         .ko = "%1 님의 파티 초대",
                         .ja = "%1 さんのパーティ招待",
                         .zh = "%1 的队伍邀请"}
        .format(lang, name);
}

QString leadInvite(Lang lang, const QString& name) {
    return LocalizedText{
        .en = "Follow %1?", .ko = "%1를 추종하시겠습니까?", .ja = "%1 に追従しますか？", .zh = "跟随 %1？"}
        .format(lang, name);
}

QString tradeRequest(Lang lang, const QString& name) {
    return LocalizedText{.en = "%1 wants to trade",
                         .ko = "%1 님이 교환을 요청했습니다",
                         .ja = "%1 さんが交換を申し込みました",
                         .zh = "%1 请求与你交易"}
        .format(lang, name);
}

}  // namespace hud::party_texts
