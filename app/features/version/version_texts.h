/*
 * Holds the fixed wording for version updates and the Staging server as compile-time constants,
 * each with English, Korean, Japanese and Chinese text. The constants are inline, so several
 * source files can include the header and still share one object per text. Nothing here picks a
 * language; that is left to the code that reads a constant.
 */
#pragma once

#include "l10n/localized_text.h"

namespace app::version_texts {

inline constexpr l10n::LocalizedText kUpdateRequiredTitle{
    .en = "Update required", .ko = "업데이트가 필요합니다", .ja = "アップデートが必要です", .zh = "需要更新"};
inline constexpr l10n::LocalizedText kUpdateNow{
    .en = "Update now", .ko = "지금 업데이트", .ja = "今すぐアップデート", .zh = "立即更新"};
inline constexpr l10n::LocalizedText kStoreLabel{
    .en = "Store address", .ko = "스토어 주소", .ja = "ストアのアドレス", .zh = "商店地址"};
inline constexpr l10n::LocalizedText kCopy{.en = "Copy", .ko = "복사", .ja = "コピー", .zh = "复制"};
// The version and build number are written out in all four languages rather than filled in at run
// time, so a change of version has to touch the four strings together.
inline constexpr l10n::LocalizedText kVersionLine{.en = "Current version 1.10.18 (build 18)",
                                                  .ko = "현재 버전 1.10.18 (build 18)",
                                                  .ja = "現在のバージョン 1.10.18 (build 18)",
                                                  .zh = "当前版本 1.10.18 (build 18)"};
inline constexpr l10n::LocalizedText kLater{.en = "Later", .ko = "나중에", .ja = "後で", .zh = "稍后"};
inline constexpr l10n::LocalizedText kStagingNotice{.en = "Connected to the Staging server",
                                                    .ko = "Staging 서버에 접속하셨습니다",
                                                    .ja = "Staging サーバーに接続しました",
                                                    .zh = "已连接到 Staging 服务器"};
inline constexpr l10n::LocalizedText kStagingLine{
    .en = "Server: Staging", .ko = "서버: Staging", .ja = "サーバー: Staging", .zh = "服务器: Staging"};
inline constexpr l10n::LocalizedText kDefaultRecommendation{
    .en = "A new version is available. We recommend updating.",
    .ko = "새 버전이 출시되었습니다. 업데이트를 권장합니다.",
    .ja = "新しいバージョンがあります。アップデートをおすすめします。",
    .zh = "有新版本可用。建议更新。"};
// The line break separates the demand from the place to update; each translation keeps it in the
// same position.
inline constexpr l10n::LocalizedText kDefaultUpdateBody{
    .en = "You must update to the latest version to keep playing.\nPlease update from the App Store / Play Store.",
    .ko = "최신 버전으로 업데이트해야 계속 플레이할 수 있습니다.\n앱스토어/플레이스토어에서 업데이트해 주세요.",
    .ja = "プレイを続けるには最新バージョンへのアップデートが必要です。\nApp Store / Play ストアからアップデートしてください。",
    .zh = "必须更新到最新版本才能继续游戏。\n请从 App Store / Play 商店更新。"};

}  // namespace app::version_texts
