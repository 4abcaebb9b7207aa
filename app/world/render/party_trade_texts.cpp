/*
 * Turns the reason codes of party and trade requests into text in the player's language. Two
 * tables built on first use map a code to its four translations, and each public function tries
 * its special cases before the table and falls back to a general sentence for a code the table
 * lacks. The order of those checks decides the result: a silent code comes first, then the case
 * without a language, then the lookups.
 */
#include "world/render/party_trade_texts.h"

#include <QHash>

namespace game {

namespace {

using l10n::Lang;
using l10n::LocalizedText;

// Built once on the first call and kept until the program ends, so the reference and the iterators
// taken from it stay valid.
const QHash<QString, LocalizedText>& partyTexts() {
    static const QHash<QString, LocalizedText> texts{
        {QStringLiteral("full"),
         {.en = "Party is full (max 32)", .ko = "파티가 가득 찼습니다 (최대 32명)", .ja = "パーティが満員です（最大 32人）",
          .zh = "队伍已满（最多 32 人）"}},
        {QStringLiteral("busy"),
         {.en = "The other player is already in a party", .ko = "상대가 이미 다른 파티에 있습니다",
          .ja = "相手はすでに別のパーティにいます", .zh = "对方已在其他队伍中"}},
        {QStringLiteral("range"),
         {.en = "The other player is too far away", .ko = "상대가 너무 멀리 있습니다", .ja = "相手が遠すぎます",
          .zh = "对方距离太远"}},
        {QStringLiteral("offline"),
         {.en = "The other player could not be found", .ko = "상대를 찾을 수 없습니다", .ja = "相手が見つかりません",
          .zh = "找不到对方"}},
        {QStringLiteral("declined"),
         {.en = "Party invite was declined", .ko = "파티 초대가 거절되었습니다", .ja = "パーティ招待が拒否されました",
          .zh = "组队邀请被拒绝"}},
        {QStringLiteral("already"),
         {.en = "Already in the same party", .ko = "이미 같은 파티입니다", .ja = "すでに同じパーティです",
          .zh = "已是同一队伍"}},
        {QStringLiteral("noparty"),
         {.en = "Failed to create party", .ko = "파티 생성에 실패했습니다", .ja = "パーティ作成に失敗しました",
          .zh = "创建队伍失败"}},
        {QStringLiteral("joinfail"),
         {.en = "Failed to join the party. Please try again", .ko = "파티 참가에 실패했습니다. 다시 시도해 주세요",
          .ja = "パーティ参加に失敗しました。もう一度お試しください", .zh = "加入队伍失败，请重试"}},
        {QStringLiteral("sendfail"),
         {.en = "Couldn't send the party invite. Please try again",
          .ko = "파티 초대를 보내지 못했습니다. 다시 시도해 주세요",
          .ja = "パーティ招待を送信できませんでした。もう一度お試しください", .zh = "无法发送队伍邀请，请重试"}},
    };
    return texts;
}

// Used in place of the table's "declined" text when the decliner's name is known; %1 takes that
// name.
constexpr LocalizedText kDeclinedBy{.en = "%1 declined the party invite",
                                    .ko = "%1님이 파티를 거절했습니다",
                                    .ja = "%1さんがパーティを断りました",
                                    .zh = "%1 拒绝了组队邀请"};
// The fallback for a code outside partyTexts(); %1 takes the raw code, so that an unknown reason
// can still be told apart.
constexpr LocalizedText kPartyRequestFailed{.en = "Party request failed (%1)",
                                            .ko = "파티 요청 실패 (%1)",
                                            .ja = "パーティ要請失敗（%1）",
                                            .zh = "组队请求失败（%1）"};

// Holds the outcome "done" beside the failures, because a finished trade is announced through the
// same lookup as a broken one.
const QHash<QString, LocalizedText>& tradeTexts() {
    // Shared by the codes "range" and "out_of_range", which must read the same. It has to stand
    // before the table, whose initializer copies it.
    static const LocalizedText range{.en = "The other player is too far away", .ko = "상대가 너무 멀리 있습니다",
                                     .ja = "相手が遠すぎます", .zh = "对方距离太远"};
    static const QHash<QString, LocalizedText> texts{
        {QStringLiteral("done"), {.en = "Trade complete", .ko = "교환 완료", .ja = "交換完了", .zh = "交易完成"}},
        {QStringLiteral("busy"),
         {.en = "The other player is already trading", .ko = "상대가 이미 교환 중입니다", .ja = "相手はすでに交換中です",
          .zh = "对方正在交易中"}},
        {QStringLiteral("range"), range},
        {QStringLiteral("out_of_range"), range},
        {QStringLiteral("offline"),
         {.en = "The other player could not be found", .ko = "상대를 찾을 수 없습니다", .ja = "相手が見つかりません",
          .zh = "找不到对方"}},
        {QStringLiteral("dead"),
         {.en = "Cannot trade while defeated", .ko = "쓰러진 상태에서는 교환할 수 없습니다",
          .ja = "倒れている間は交換できません", .zh = "倒下时无法交易"}},
        {QStringLiteral("declined"),
         {.en = "Trade request was declined", .ko = "교환 요청이 거절되었습니다", .ja = "交換の申し込みが拒否されました",
          .zh = "交易请求被拒绝"}},
        {QStringLiteral("partner_left"),
         {.en = "The other player left", .ko = "상대가 나갔습니다", .ja = "相手が退出しました", .zh = "对方已离开"}},
        {QStringLiteral("expired"),
         {.en = "Trade timed out", .ko = "교환 시간이 초과되었습니다", .ja = "交換がタイムアウトしました", .zh = "交易超时"}},
        {QStringLiteral("commit_failed"),
         {.en = "Couldn't save the trade — press Accept to retry",
          .ko = "교환 저장에 실패했습니다 — 다시 승락을 눌러 주세요",
          .ja = "交換の保存に失敗しました — もう一度「承諾」を押してください", .zh = "交易保存失败 — 请再次点击确认"}},
        {QStringLiteral("inv_unsafe"),
         {.en = "This character can't trade due to an inventory data problem",
          .ko = "이 캐릭터는 인벤토리 데이터 문제로 교환할 수 없습니다",
          .ja = "このキャラクターはインベントリデータの問題により交換できません", .zh = "该角色因背包数据异常无法交易"}},
        {QStringLiteral("qty"),
         {.en = "Not enough items to trade", .ko = "교환할 아이템이 부족합니다", .ja = "交換するアイテムが足りません",
          .zh = "可交易物品不足"}},
    };
    return texts;
}

constexpr LocalizedText kTradeCancelled{.en = "Trade was canceled", .ko = "교환이 취소되었습니다",
                                        .ja = "交換がキャンセルされました", .zh = "交易已取消"};

}  // namespace

// For "declined" and the name "Ann" the English result is "Ann declined the party invite"; with no
// name or an empty one it is the table's "Party invite was declined". A code "xyz" that the table
// lacks gives "Party request failed (xyz)".
std::optional<QString> partyErrorMessage(std::optional<l10n::Lang> lang, const QString& code,
                                         const std::optional<QString>& declinerName) {
    // Tested before the language, so that this code stays silent even while no text table is
    // there.
    if (code == QLatin1String("self")) return std::nullopt;
    if (!lang) return QStringLiteral("Party request (%1)").arg(code);
    // Must come before the table lookup, which also knows "declined" and would return the text
    // without the name.
    if (code == QLatin1String("declined") && declinerName && !declinerName->isEmpty())
        return kDeclinedBy.format(*lang, *declinerName);
    if (const auto it = partyTexts().constFind(code); it != partyTexts().constEnd()) return it->in(*lang);
    return kPartyRequestFailed.format(*lang, code);
}

// Unlike the party fallback, the one here leaves the code out: an unknown "xyz" reads "Trade was
// canceled" in English, and shows as "Trade (xyz)" only while no language is set.
std::optional<QString> tradeMessage(std::optional<l10n::Lang> lang, const QString& code) {
    if (code == QLatin1String("self")) return std::nullopt;
    if (!lang) return QStringLiteral("Trade (%1)").arg(code);
    // The end iterator comes from the same static table, so both sides of the comparison belong to
    // one container.
    if (const auto it = tradeTexts().constFind(code); it != tradeTexts().constEnd()) return it->in(*lang);
    return kTradeCancelled.in(*lang);
}

}  // namespace game
