#include "features/game/hud/party_texts.h"

namespace hud::party_texts {

namespace {

/// The template of `lang` with "%1" (and "%2") filled in.
QString pick(Lang lang, const char* en, const char* ko, const char* ja, const char* zh) {
    return LocalizedText{.en = en, .ko = ko, .ja = ja, .zh = zh}.in(lang);
}

}  // namespace

QString crown() { return QString::fromUtf8("\xF0\x9F\x91\x91"); }

QString memberCount(int count) { return QStringLiteral("%1/32").arg(count); }

QString menuTitle(Lang lang, int count) {
    return pick(lang, "Party %1/32", "파티 %1/32", "パーティ %1/32", "队伍 %1/32").arg(count);
}

QString panelRow(const QString& name, int level) {
    return name + QString::fromUtf8(" \xC2\xB7 Lv") + QString::number(level);
}

QString levelText(int level) { return QStringLiteral("Lv%1").arg(level); }

QString moreMembers(int n) { return QStringLiteral("+%1").arg(n); }

QString stopLeading(Lang lang, int followers) {
    return pick(lang, "Stop leading (%1)", "이끌기 중지 (%1명)", "先導を停止 (%1人)", "停止带领 (%1)").arg(followers);
}

QString stopFollowing(Lang lang, const QString& name) {
    return pick(lang, "Stop following %1", "%1 추종 중단", "%1 の追従を停止", "停止跟随 %1").arg(name);
}

QString followLead(Lang lang, const QString& name) {
    return pick(lang, "Follow %1", "%1 이끌기 참여", "%1 の先導に参加", "加入 %1 的带领").arg(name);
}

QString sliderCaption(const QString& label, int metres) {
    return QStringLiteral("%1: %2m").arg(label, QString::number(metres));
}

QString metresText(int metres) { return QStringLiteral("%1m").arg(metres); }

QString partyInvite(Lang lang, const QString& name) {
    return pick(lang, "%1's party invite", "%1 님의 파티 초대", "%1 さんのパーティ招待", "%1 的队伍邀请").arg(name);
}

QString leadInvite(Lang lang, const QString& name) {
    return pick(lang, "Follow %1?", "%1를 추종하시겠습니까?", "%1 に追従しますか？", "跟随 %1？").arg(name);
}

QString tradeRequest(Lang lang, const QString& name) {
    return pick(lang, "%1 wants to trade", "%1 님이 교환을 요청했습니다", "%1 さんが交換を申し込みました",
                "%1 请求与你交易")
        .arg(name);
}

}  // namespace hud::party_texts
