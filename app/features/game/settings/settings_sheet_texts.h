/*
 * Holds the sheets' wording as compile-time constants with English, Korean, Japanese and Chinese
 * side by side, so a text is changed for all languages in one place. The sheets pick one with
 * in(lang) when they build or update a control.
 */
#pragma once

#include "l10n/localized_text.h"

/// The texts of the sound and graphics settings sheets.
namespace settings_sheet_texts {

using l10n::LocalizedText;

inline constexpr LocalizedText kSoundTitle{.en = "Sound Settings", .ko = "사운드 설정", .ja = "サウンド設定", .zh = "声音设置"};
// This and kUnmute are tooltips of one button and name what a click will do, not the present
// state.
inline constexpr LocalizedText kMuteAll{.en = "Mute all", .ko = "전체 음소거", .ja = "全体ミュート", .zh = "全部静音"};
inline constexpr LocalizedText kUnmute{.en = "Unmute", .ko = "음소거 해제", .ja = "ミュート解除", .zh = "取消静音"};
inline constexpr LocalizedText kElumaVoice{.en = "Eluma voice", .ko = "eluma 음성", .ja = "eluma音声", .zh = "eluma语音"};
inline constexpr LocalizedText kVoiceVolume{.en = "Voice volume", .ko = "음성 볼륨", .ja = "音声の音量", .zh = "语音音量"};
// Serves both as the label of the voice picker row and as the tooltip of its play button.
inline constexpr LocalizedText kVoice{.en = "Voice", .ko = "목소리", .ja = "音声", .zh = "语音"};
// Passed to the speech function as a voice sample, not shown as a label.
inline constexpr LocalizedText kGreeting{.en = "Hi, I'm Eluma.",
                                         .ko = "안녕하세요, eluma예요.",
                                         .ja = "こんにちは、elumaです。",
                                         .zh = "你好，我是eluma。"};

inline constexpr LocalizedText kGraphicsTitle{.en = "Graphics", .ko = "그래픽 설정", .ja = "グラフィック", .zh = "图形"};
inline constexpr LocalizedText kParticles{.en = "Particles", .ko = "파티클", .ja = "パーティクル", .zh = "粒子"};
// The three levels become segments in the order off, low, high, which the graphics sheet maps back
// by index.
inline constexpr LocalizedText kLevelOff{.en = "Off", .ko = "끔", .ja = "オフ", .zh = "关闭"};
inline constexpr LocalizedText kLevelLow{.en = "Low", .ko = "낮음", .ja = "低", .zh = "低"};
inline constexpr LocalizedText kLevelHigh{.en = "High", .ko = "높음", .ja = "高", .zh = "高"};
inline constexpr LocalizedText kColorGrading{.en = "Color grading", .ko = "색 보정", .ja = "色調補正", .zh = "色彩分级"};
inline constexpr LocalizedText kScreenShake{.en = "Screen shake", .ko = "화면 흔들림", .ja = "画面の揺れ", .zh = "屏幕震动"};
inline constexpr LocalizedText kComboCounter{.en = "Combo counter", .ko = "콤보 표시", .ja = "コンボ表示", .zh = "连击显示"};

}  // namespace settings_sheet_texts
