/*
 * Supplies fixed interface texts as compile-time constants, with the English, Korean, Japanese and
 * Chinese wording of a text side by side in one object. A caller keeps a language value and picks
 * the string with in(lang), as the game-info dialog does for its title, labels and Close button.
 * The constants are inline, so several source files can include this header and still share one
 * object per text. The designators stay in the order en, ko, ja, zh, because C++ takes them in the
 * order the fields are declared.
 */
#pragma once

#include "l10n/localized_text.h"

// The texts of the control menu, its pages, the game-info dialog and the destination and auto-attack
// sheets.
namespace hud::menu_texts {

using l10n::LocalizedText;

// The list.
inline constexpr LocalizedText kCreateAccount{.en = "Create an account to save your progress",
                                              .ko = "계정을 만들어 진행 상황을 저장하세요",
                                              .ja = "アカウントを作成して進行状況を保存",
                                              .zh = "创建账户以保存进度"};
// Shares its English with kCharacterSlots, but the other three languages say "character list" here
// and plain "characters" there, so the two cannot be merged.
inline constexpr LocalizedText kCharacters{.en = "Characters", .ko = "캐릭터 목록", .ja = "キャラクター一覧", .zh = "角色列表"};
// kMoveToPlace says the same on the destination sheet itself. Only the Korean is identical in
// both, so a rename has to touch both constants.
inline constexpr LocalizedText kTravel{.en = "Travel", .ko = "장소 이동", .ja = "場所移動", .zh = "地点移动"};
// Spells out the kinds of destination, safe zones and fields, where kMoveToPlaceSub speaks only of
// the selected place; a new kind changes the wording here, not there.
inline constexpr LocalizedText kTravelSub{.en = "Auto-pathfind to safe zones/fields around obstacles",
                                          .ko = "안전지대·사냥터로 막힌 곳을 피해 자동 길찾기",
                                          .ja = "安全地帯・狩場へ障害物を避けて自動経路探索",
                                          .zh = "自动寻路至安全区·狩猎场，避开障碍"};
inline constexpr LocalizedText kLeaderboard{.en = "Leaderboard", .ko = "리더보드", .ja = "リーダーボード", .zh = "排行榜"};
// Names two rankings, highest level and speed of levelling up. The English "Speedrun" is short for
// the second, which the other languages spell out.
inline constexpr LocalizedText kLeaderboardSub{.en = "Top level · Speedrun", .ko = "최고 레벨 · 레벨업 속도",
                                               .ja = "最高レベル · 昇級スピード", .zh = "最高等级 · 升级速度"};
inline constexpr LocalizedText kCommunity{.en = "Community", .ko = "커뮤니티", .ja = "コミュニティ", .zh = "社区"};
// The board comes first, then two of its sections. English "General" matches what the other
// languages call the free board.
inline constexpr LocalizedText kCommunitySub{.en = "Board · General/Guides", .ko = "게시판 · 자유게시판/공략",
                                             .ja = "掲示板 · 自由掲示板/攻略", .zh = "论坛 · 自由论坛/攻略"};
inline constexpr LocalizedText kMessages{.en = "Messages", .ko = "쪽지함", .ja = "メッセージ", .zh = "私信"};
inline constexpr LocalizedText kMessagesSub{.en = "1:1 messages", .ko = "1:1 대화", .ja = "1:1 会話", .zh = "1:1 对话"};
inline constexpr LocalizedText kBlocked{.en = "Blocked users", .ko = "차단 목록", .ja = "ブロック一覧", .zh = "屏蔽列表"};
inline constexpr LocalizedText kSound{.en = "Sound settings", .ko = "사운드 설정", .ja = "サウンド設定", .zh = "声音设置"};
// Korean keeps the word for "settings" here and the other three drop it, while kSound has it in
// all four.
inline constexpr LocalizedText kGraphics{.en = "Graphics", .ko = "그래픽 설정", .ja = "グラフィック", .zh = "图形"};
inline constexpr LocalizedText kAutoAttackSettings{.en = "Auto-attack settings", .ko = "자동 공격 설정",
                                                   .ja = "自動攻撃の設定", .zh = "自动攻击设置"};
// Sums up the auto-attack sheet: potions stand for kAutoPotion and kHpThreshold, the search range
// for kRoamRadius. A further setting there may need a mention here.
inline constexpr LocalizedText kAutoAttackSettingsSub{.en = "Potions & search range", .ko = "물약·주변 탐색 거리",
                                                      .ja = "ポーション・周辺探索距離", .zh = "药水·周边搜索范围"};
inline constexpr LocalizedText kPadPosition{.en = "Control pad position", .ko = "컨트롤 패드 위치",
                                            .ja = "コントロールパッド位置", .zh = "控制板位置"};
// The pad texts combine two sides with two heights, centre and bottom. The side comes first in all
// four languages, so a further position should follow that order.
inline constexpr LocalizedText kRightCenter{.en = "Right center", .ko = "오른쪽 중앙", .ja = "右中央", .zh = "右中"};
inline constexpr LocalizedText kRightBottom{.en = "Right bottom", .ko = "오른쪽 하단", .ja = "右下", .zh = "右下"};
inline constexpr LocalizedText kLeftCenter{.en = "Left center", .ko = "왼쪽 중앙", .ja = "左中央", .zh = "左中"};
inline constexpr LocalizedText kLeftBottom{.en = "Left bottom", .ko = "왼쪽 하단", .ja = "左下", .zh = "左下"};
// Worded as hiding, so a value shown beside it has to be true when the controls are gone, not when
// they are visible.
inline constexpr LocalizedText kHideControls{.en = "Hide controls", .ko = "컨트롤 숨기기", .ja = "操作パッドを隠す",
                                             .zh = "隐藏操作面板"};
inline constexpr LocalizedText kOverhead{.en = "Overhead Display", .ko = "머리 위 표시", .ja = "頭上表示", .zh = "头顶显示"};
// Lists what kHpBar, kName and kLevel label on the page. If another overhead item is added, this
// sentence falls behind unless it is changed in all four languages.
inline constexpr LocalizedText kOverheadSub{.en = "Show HP bar, name and level above characters and monsters",
                                            .ko = "캐릭터·몬스터 머리 위에 HP 바·이름·레벨을 표시",
                                            .ja = "キャラクター・モンスターの頭上にHPバー・名前・レベルを表示",
                                            .zh = "在角色和怪物头顶显示血条、名称和等级"};
inline constexpr LocalizedText kSettings{.en = "Settings", .ko = "설정", .ja = "設定", .zh = "设置"};
inline constexpr LocalizedText kPathRoute{.en = "Show pathfinding route", .ko = "길찾기 경로 표시", .ja = "経路を表示",
                                          .zh = "显示寻路路线"};
// Names three ways of moving that bring up the line: tap, minimap and menu. The wording has to
// follow if the route is drawn for other moves.
inline constexpr LocalizedText kPathRouteSub{
    .en = "Show a detour route line on the ground when moving via tap/minimap/menu",
    .ko = "탭·미니맵·메뉴 이동 시 바닥에 우회 경로선을 표시",
    .ja = "タップ・ミニマップ・メニュー移動時に地面に迂回経路線を表示",
    .zh = "通过点击·小地图·菜单移动时在地面显示绕行路线"};
inline constexpr LocalizedText kAnimation{.en = "Animation", .ko = "애니메이션", .ja = "アニメーション", .zh = "动画"};
// Joins the titles kLookAhead and kAttackVisual, in that order. Korean, Japanese and Chinese
// repeat those titles word for word, so a new title there needs the same edit here.
inline constexpr LocalizedText kAnimationSub{.en = "Look-ahead camera & attack visual effects",
                                             .ko = "이동 방향 미리보기 카메라 · 공격 시각 효과",
                                             .ja = "進行方向プレビューカメラ・攻撃ビジュアル効果",
                                             .zh = "前瞻镜头·攻击视觉效果"};
inline constexpr LocalizedText kDeveloper{.en = "Developer options", .ko = "개발자 옵션", .ja = "開発者オプション",
                                          .zh = "开发者选项"};
inline constexpr LocalizedText kMapLines{.en = "Map lines (coordinates/size)", .ko = "맵 라인 (좌표·크기)",
                                         .ja = "マップライン（座標・サイズ）", .zh = "地图线（坐标·尺寸）"};
// "PC" and "X/Y" stay in Latin letters in all four languages; translating them in one would make
// the texts differ in meaning.
inline constexpr LocalizedText kMapLinesSub{.en = "Show PC/object X/Y positions and width×height as thin lines",
                                            .ko = "PC·기물의 X/Y 위치와 너비×높이를 얇은 선으로 표시",
                                            .ja = "PC・オブジェクトの X/Y 位置と幅×高さを細い線で表示",
                                            .zh = "用细线显示 PC·物件的 X/Y 位置和宽×高"};
inline constexpr LocalizedText kDebugPanel{.en = "Debug panel (FPS/info)", .ko = "디버그 패널 (FPS·정보)",
                                           .ja = "デバッグパネル（FPS・情報）", .zh = "调试面板（FPS·信息）"};
// The five subjects stand in the same order in every language, with FPS, SNAP and mob left
// untranslated, which makes the four versions easy to compare.
inline constexpr LocalizedText kDebugPanelSub{.en = "Show FPS/coordinates/SNAP/mob count/session stats at the top",
                                              .ko = "상단에 FPS·좌표·SNAP·mob 수·세션 통계를 표시",
                                              .ja = "上部に FPS・座標・SNAP・mob 数・セッション統計を表示",
                                              .zh = "在顶部显示 FPS·坐标·SNAP·mob 数·会话统计"};
// In Korean this is the bare word for "information", and kGameInfo is the same word with "game"
// before it, so check that the two stay distinguishable when rewording.
inline constexpr LocalizedText kAbout{.en = "About", .ko = "정보", .ja = "アプリ情報", .zh = "关于"};
// Also the title inside the game-info dialog, so a change here renames both places at once.
inline constexpr LocalizedText kGameInfo{.en = "Game Info", .ko = "게임 정보", .ja = "ゲーム情報", .zh = "游戏信息"};
inline constexpr LocalizedText kLogOut{.en = "Log out", .ko = "로그아웃", .ja = "ログアウト", .zh = "退出登录"};

// The pages and the game-info dialog.
inline constexpr LocalizedText kBack{.en = "Back", .ko = "뒤로", .ja = "戻る", .zh = "返回"};
inline constexpr LocalizedText kMyCharacter{.en = "My character", .ko = "내 캐릭터", .ja = "自分のキャラクター",
                                            .zh = "我的角色"};
inline constexpr LocalizedText kOtherPlayers{.en = "Other players", .ko = "다른 플레이어", .ja = "他のプレイヤー",
                                             .zh = "其他玩家"};
inline constexpr LocalizedText kMonsters{.en = "Monsters", .ko = "몬스터", .ja = "モンスター", .zh = "怪物"};
// Chinese uses its own word for the bar, the same one as in kOverheadSub, whereas kHpThreshold
// keeps "HP" in Latin letters there.
inline constexpr LocalizedText kHpBar{.en = "HP bar", .ko = "HP 바", .ja = "HPバー", .zh = "血条"};
// Does not say whose name is meant; that has to come from a heading such as kMyCharacter,
// kOtherPlayers or kMonsters.
inline constexpr LocalizedText kName{.en = "Name", .ko = "이름", .ja = "名前", .zh = "名称"};
inline constexpr LocalizedText kLevel{.en = "Level", .ko = "레벨", .ja = "レベル", .zh = "等级"};
inline constexpr LocalizedText kLookAhead{.en = "Look-ahead camera", .ko = "이동 방향 미리보기 카메라",
                                          .ja = "進行方向プレビューカメラ", .zh = "前瞻镜头"};
// Promises the shifted view only while walking or running, so the text says nothing of a character
// standing still.
inline constexpr LocalizedText kLookAheadDesc{
    .en = "Pull the map toward your movement direction when walking/running to preview ahead",
    .ko = "걷거나 달릴 때 카메라를 이동 방향으로 당겨 가는 쪽 맵을 미리 보여줌",
    .ja = "歩行・走行時にカメラを進行方向へ寄せて進む先のマップを先読み表示",
    .zh = "行走·奔跑时将镜头拉向移动方向，预览前方地图"};
inline constexpr LocalizedText kAttackVisual{.en = "Attack visual effect", .ko = "공격 시각 효과",
                                             .ja = "攻撃ビジュアル効果", .zh = "攻击视觉效果"};
// Covers two drawings, the range ring and the slash, under the single title kAttackVisual;
// splitting them would need separate titles.
inline constexpr LocalizedText kAttackVisualDesc{.en = "Show the attack range ring and slash when you hit",
                                                 .ko = "타격 시 공격 범위 원과 슬래시를 표시",
                                                 .ja = "攻撃時に攻撃範囲の円とスラッシュを表示",
                                                 .zh = "命中时显示攻击范围圆环和挥砍"};
inline constexpr LocalizedText kAccount{.en = "Account", .ko = "계정", .ja = "アカウント", .zh = "账号"};
// A value rather than a label: the game-info dialog puts it in the kAccount row when the e-mail is
// empty.
inline constexpr LocalizedText kGuest{.en = "Guest", .ko = "게스트", .ja = "ゲスト", .zh = "访客"};
// Labels the row that shows used and available slots, such as "2 / 5", hence no word for "list" as
// in kCharacters.
inline constexpr LocalizedText kCharacterSlots{.en = "Characters", .ko = "캐릭터", .ja = "キャラクター", .zh = "角色"};
inline constexpr LocalizedText kClose{.en = "Close", .ko = "닫기", .ja = "閉じる", .zh = "关闭"};

// The destination sheet.
inline constexpr LocalizedText kMoveToPlace{.en = "Move to place", .ko = "장소 이동", .ja = "場所へ移動",
                                            .zh = "移动到地点"};
// Korean and Japanese are full polite sentences here, while kTravelSub ends on a noun in both;
// keep the two styles apart.
inline constexpr LocalizedText kMoveToPlaceSub{.en = "Auto-move to the selected place, avoiding obstacles",
                                               .ko = "선택한 장소로 막힌 곳을 피해 자동 이동합니다",
                                               .ja = "選択した場所へ障害物を避けて自動移動します",
                                               .zh = "自动移动到所选地点，并避开障碍"};

// The auto-attack settings sheet.
inline constexpr LocalizedText kAutoAttack{.en = "Auto-attack", .ko = "자동 공격", .ja = "自動攻撃", .zh = "自动攻击"};
// Carries no unit in any language, so whatever shows the radius has to supply it.
inline constexpr LocalizedText kRoamRadius{.en = "Roam radius to search", .ko = "몬스터 수색 반경",
                                           .ja = "モンスター探索半径", .zh = "怪物搜索半径"};
inline constexpr LocalizedText kAutoPotion{.en = "Auto-potion", .ko = "자동 물약", .ja = "自動ポーション", .zh = "自动药水"};
// Leaves open whether the limit is a share or an amount; the value beside it has to make that
// clear.
inline constexpr LocalizedText kHpThreshold{.en = "HP threshold", .ko = "HP 기준", .ja = "HP基準", .zh = "HP基准"};

}  // namespace hud::menu_texts
