#pragma once

#include <QColor>
#include <array>
#include <optional>
#include <vector>

#include "l10n/localized_text.h"

/// The texts and looks of the new-player onboarding: the card, the three topic sheets and the
/// mission timeline. Every text is a four-language map read with `sheets::pick`.
namespace onboarding_texts {

using l10n::LocalizedText;

/// The onboarding topics in reading order.
enum class ObTopic { hunt = 0, mission = 1, comm = 2 };
inline constexpr std::array<ObTopic, 3> kTopicOrder{ObTopic::hunt, ObTopic::mission, ObTopic::comm};
/// "hunt", "mission" or "comm", as the element keys name them.
const char* topicName(ObTopic topic);

struct TopicSpec {
    char16_t icon;
    QRgb color;
    LocalizedText title;
    LocalizedText subtitle;
    LocalizedText sheetTitle;
};
const TopicSpec& topicSpec(ObTopic topic);

inline constexpr LocalizedText kStarterGuide{.en = "STARTER GUIDE", .ko = "초보자 가이드", .ja = "初心者ガイド", .zh = "新手指南"};
inline constexpr LocalizedText kCheckAllThree{.en = "Check all three to begin",
                                              .ko = "아래 3가지를 모두 확인하세요",
                                              .ja = "下の3つをすべて確認してください",
                                              .zh = "请查看以下全部三项"};
inline constexpr LocalizedText kNext{.en = "NEXT", .ko = "다음", .ja = "次へ", .zh = "下一项"};
inline constexpr LocalizedText kDone{.en = "DONE", .ko = "확인", .ja = "確認済", .zh = "已确认"};
inline constexpr LocalizedText kGotIt{.en = "Got it", .ko = "확인", .ja = "確認", .zh = "确认"};
inline constexpr LocalizedText kHelpHint{.en = "See the Help (?) menu at the top for more details.",
                                         .ko = "자세한 설명은 상단 도움말(?) 메뉴를 참고하세요.",
                                         .ja = "詳しくは上部のヘルプ(?)メニューをご覧ください。",
                                         .zh = "更多详情请查看顶部的帮助(?)菜单。"};
inline constexpr LocalizedText kMicHint{.en = "Press the mic button below to talk to Eluma directly.",
                                        .ko = "화면 아래 마이크 버튼을 눌러 eluma에게 직접 말해 보세요.",
                                        .ja = "画面下のマイクボタンを押して、elumaに直接話しかけてみましょう。",
                                        .zh = "按下方的麦克风按钮，直接和eluma说话。"};
inline constexpr LocalizedText kKeyTip{.en = "Key tip", .ko = "핵심 팁", .ja = "重要なコツ", .zh = "关键技巧"};
inline constexpr LocalizedText kFinalGoal{.en = "★ FINAL GOAL ★", .ko = "★ 최종 목표 ★", .ja = "★ 最終目標 ★", .zh = "★ 最终目标 ★"};

/// The hunt sheet: two steps and the range tip.
const std::vector<LocalizedText>& huntSteps();
extern const LocalizedText kHuntTip;
/// The mission sheet's banner above the timeline.
extern const LocalizedText kMissionBanner;
/// The comms sheet: its banner and three steps.
extern const LocalizedText kCommBanner;
const std::vector<LocalizedText>& commSteps();

enum class Emph { normal = 0, climax = 1, finale = 2 };
struct MissionStep {
    char16_t icon;
    LocalizedText title;
    std::optional<LocalizedText> subtitle;
    Emph emph;
};
/// The six steps of the mission timeline, top to bottom.
const std::vector<MissionStep>& missionSteps();

}  // namespace onboarding_texts
