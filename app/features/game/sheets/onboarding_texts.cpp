/*
 * Keeps the fixed content of the onboarding: icons, colours and four-language texts, with no
 * widget code. The lists and topic specs are static tables inside functions, built on the first
 * call and then returned by const reference, so every caller reads the same storage and must not
 * expect a private copy. The banners and the tip are plain constants. The topic sheet picks one
 * language out of each text when it builds its labels. Order carries meaning throughout: a topic's
 * enum value indexes its spec, and a step's position in its list becomes its number on screen.
 */
#include "features/game/sheets/onboarding_texts.h"

namespace onboarding_texts {

namespace {
// Each icon is a single UTF-16 code unit in the private use area, which is why char16_t can hold
// it and the medal can draw it as one QChar. A code point above 0xFFFF would not fit.
constexpr char16_t kCrosshairs = 0xe1b3;  // gps_fixed
constexpr char16_t kFlag = 0xe153;        // flag
constexpr char16_t kForum = 0xe0bf;       // forum: speech bubbles
constexpr char16_t kPerson = 0xe7fd;      // person
constexpr char16_t kScroll = 0xef6e;      // receipt_long
constexpr char16_t kRising = 0xe8e5;      // trending_up
constexpr char16_t kDragon = 0xe80e;      // whatshot: a beast's fire
constexpr char16_t kServer = 0xe875;      // dns
}  // namespace

// The sheet appends this word to its object name, giving for example
// "onboarding-topic-sheet-hunt", so changing a word also changes the name that lookups must use.
// The returned pointers are string literals and stay valid for the whole run.
const char* topicName(ObTopic topic) {
    switch (topic) {
    case ObTopic::hunt: return "hunt";
    case ObTopic::mission: return "mission";
    case ObTopic::comm: return "comm";
    }
    // Reached only for a value outside the enum. The switch has no default label, so a compiler
    // that warns about unhandled enumerators can point out a newly added topic.
    return "hunt";
}

// Returns a reference into a static table, so it may be kept without copying.
const TopicSpec& topicSpec(ObTopic topic) {
    // Rows must stand in the order of the ObTopic values: hunt 0, mission 1, comm 2. Fields are
    // positional too: icon, ARGB colour, title, subtitle, sheet title. Swapping two rows would
    // still compile but give each topic the other's look and texts.
    static const TopicSpec specs[] = {
        {kCrosshairs, 0xFF5EE6A8,
         {.en = "Hunt", .ko = "사냥", .ja = "狩り", .zh = "狩猎"},
         {.en = "Auto-hunt", .ko = "도착 후 자동 사냥", .ja = "自動狩り", .zh = "自动狩猎"},
         {.en = "Hunt — Auto-attack on arrival",
          .ko = "사냥 — 도착 후 주변 자동 사냥",
          .ja = "狩り — 到着後の周囲自動狩り",
          .zh = "狩猎 — 到达后自动狩猎"}},
        {kFlag, 0xFFFFC857,
         {.en = "Mission", .ko = "임무", .ja = "任務", .zh = "任务"},
         {.en = "Final goal", .ko = "최종 목표까지", .ja = "最終目標へ", .zh = "通往目标"},
         {.en = "Mission — Your final goal", .ko = "임무 — 최종 목표", .ja = "任務 — 最終目標", .zh = "任务 — 最终目标"}},
        {kForum, 0xFF65D9FF,
         {.en = "Comms", .ko = "교신", .ja = "交信", .zh = "通讯"},
         {.en = "Talk to Eluma", .ko = "eluma와 대화", .ja = "elumaと会話", .zh = "与eluma对话"},
         {.en = "Comms — Together with Eluma",
          .ko = "교신 — eluma와 함께",
          .ja = "交信 — elumaと共に",
          .zh = "通讯 — 与eluma同行"}},
    };
    return specs[int(topic)];
}

// The sheet numbers these by position: the first entry gets badge 1 and the object name
// "onboarding-step-1". Inserting an entry renumbers all that follow it.
const std::vector<LocalizedText>& huntSteps() {
    static const std::vector<LocalizedText> steps = {
        {.en = "Tap where you want to go — your character walks there and automatically attacks nearby monsters on "
               "arrival.",
         .ko = "가고 싶은 곳을 탭하면 그곳으로 이동하고, 도착하면 주변 몬스터를 자동으로 공격합니다.",
         .ja = "行きたい場所をタップするとそこへ移動し、到着すると周りのモンスターを自動で攻撃します。",
         .zh = "点击想去的地方，角色会走过去，到达后自动攻击附近的怪物。"},
        {.en = "HP potions are used automatically at 60% HP or below through Lv.10, and at 80% HP or below from Lv.11.",
         .ko = "HP 물약은 Lv.10 이하에서 HP 60%, Lv.11 이상에서 HP 80% 이하일 때 자동으로 사용합니다.",
         .ja = "HPポーションはLv.10まではHP 60%以下、Lv.11からはHP 80%以下で自動的に使います。",
         .zh = "HP药水在Lv.10及以下于HP 60%以下、Lv.11起于HP 80%以下时自动使用。"},
    };
    return steps;
}

// A const at namespace scope is normally private to its source file. The extern declaration in the
// included header gives this one external linkage, so the include has to stay.
const LocalizedText kHuntTip{
    .en = "You can set the \"nearby hunt\" range from 0 m (stationary) to 10 m. At 0 m you stay put and only fight "
          "monsters that approach — the safest way.",
    .ko = "\"주변 사냥\" 범위는 0m(정지)~10m 로 조절할 수 있어요. 0m 로 두면 제자리에서 다가오는 몬스터만 잡아 가장 "
          "안전합니다.",
    .ja = "「周囲狩り」の範囲は0m(静止)〜10mで調整できます。0mにするとその場で近づくモンスターだけを倒すので、最も安全です。",
    .zh = "\"周边狩猎\"范围可在0米(原地)到10米之间调整。设为0米时原地不动，只打靠近的怪物，最安全。"};

const LocalizedText kMissionBanner{
    .en = "This is the path ahead of you in Virnak. Your final goal: destroy the Nexus data center.",
    .ko = "virnak에서 당신이 나아갈 길입니다. 최종 목표는 넥서스(Nexus) 데이터센터를 파괴하는 것입니다.",
    .ja = "これがvirnakであなたが進む道です。最終目標はネクサス(Nexus)データセンターの破壊です。",
    .zh = "这是你在virnak中前进的道路。最终目标：摧毁涅克萨斯(Nexus)数据中心。"};

// The speech bubble is part of each language's text and not a separate icon, so the banner needs
// only one label.
const LocalizedText kCommBanner{.en = "💬 Always play alongside Eluma",
                                .ko = "💬 항상 eluma와 대화하며 플레이하세요",
                                .ja = "💬 いつもelumaと話しながらプレイしましょう",
                                .zh = "💬 始终与eluma一起对话游玩"};

// Numbered by position in the same way as the hunt steps, since both lists go through the same
// list builder.
const std::vector<LocalizedText>& commSteps() {
    static const std::vector<LocalizedText> steps = {
        {.en = "Virnak is a game you play together with the AI, Eluma. Whenever you are stuck or curious, just talk "
               "to her.",
         .ko = "virnak은 인공지능 eluma와 함께 플레이하는 게임입니다. 막히거나 궁금한 게 있으면 언제든 eluma에게 말을 "
               "거세요.",
         .ja = "virnakはAIのelumaと一緒に遊ぶゲームです。困ったときや気になることがあれば、いつでもelumaに話しかけてください。",
         .zh = "virnak是与AI伙伴eluma一起玩的游戏。遇到困难或有疑问时，随时和她说话。"},
        {.en = "Speak naturally — \"hunt in Gangnam\", \"where am I?\", \"recommend a good spot\" — and Eluma will "
               "move, hunt, and look things up for you.",
         .ko = "\"강남에서 사냥해줘\", \"지금 어디야?\", \"좋은 사냥터 추천해줘\" 처럼 자연스럽게 말하면 eluma가 "
               "이동·사냥·정보 조회를 대신 해줍니다.",
         .ja = "「江南で狩りして」、「今どこ?」、「いい狩場を教えて」のように自然に話せば、elumaが移動・狩り・情報検索を"
               "代わりにしてくれます。",
         .zh = "像\"在江南狩猎\"、\"我现在在哪？\"、\"推荐个好狩猎场\"这样自然地说话，eluma就会替你移动、狩猎和查询信息。"},
        {.en = "When something goes wrong, don't puzzle it out alone — always work through it by talking to Eluma. "
               "She is your companion.",
         .ko = "문제가 생기면 혼자 고민하지 말고 항상 eluma와 대화하며 풀어 나가세요. eluma는 당신의 동료입니다.",
         .ja = "問題が起きたら一人で悩まず、いつもelumaと話しながら解決していきましょう。elumaはあなたの仲間です。",
         .zh = "遇到问题时不要独自苦恼，随时和eluma对话一起解决。eluma是你的伙伴。"},
    };
    return steps;
}

// Listed top to bottom as the timeline draws them. The emphasis of a step sets its medal size,
// ring and title colour, and only the climax gets the ribbon. A step with std::nullopt as subtitle
// gets no second label at all. LocalizedText is spelled out for the subtitles because
// std::optional is not an aggregate and cannot take the .en, .ko initialisers directly.
const std::vector<MissionStep>& missionSteps() {
    static const std::vector<MissionStep> steps = {
        {kPerson,
         {.en = "Grow your character", .ko = "캐릭터 성장", .ja = "キャラクター育成", .zh = "角色成长"},
         LocalizedText{.en = "Gathering potions and gear is key to leveling up fast.",
                       .ko = "빠른 레벨 업을 위해 물약과 장비 확보가 중요합니다.",
                       .ja = "早くレベルを上げるには、ポーションと装備の確保が大切です。",
                       .zh = "想快速升级，收集药水和装备是关键。"},
         Emph::normal},
        {kScroll,
         {.en = "Quests & stats", .ko = "퀘스트 진행 & 능력치 확보", .ja = "クエスト進行&能力値確保", .zh = "推进任务&获取属性"},
         LocalizedText{.en = "Hunt boss monsters to secure rare gear.",
                       .ko = "보스 몬스터 사냥으로 희귀 장비를 확보합니다.",
                       .ja = "ボスモンスターを狩ってレア装備を手に入れます。",
                       .zh = "狩猎首领怪物获取稀有装备。"},
         Emph::normal},
        {kRising,
         {.en = "Reach level 140", .ko = "140 레벨까지 성장", .ja = "レベル140まで成長", .zh = "成长到140级"},
         std::nullopt,
         Emph::normal},
        {kDragon,
         {.en = "Dungeon runs → defeat Obsidian",
          .ko = "던전 사냥 → 옵시디언(Obsidian) 격파",
          .ja = "ダンジョン狩り → オブシディアン(Obsidian)撃破",
          .zh = "地下城狩猎 → 击破黑曜石(Obsidian)"},
         std::nullopt,
         Emph::normal},
        {kServer,
         {.en = "Destroy the Nexus data center",
          .ko = "넥서스(Nexus) 데이터센터 파괴",
          .ja = "ネクサス(Nexus)データセンター破壊",
          .zh = "摧毁涅克萨斯(Nexus)数据中心"},
         std::nullopt,
         Emph::climax},
        {kFlag,
         {.en = "The prologue to Season 2 begins",
          .ko = "시즌 2 의 서막이 열립니다",
          .ja = "シーズン2の序幕が開きます",
          .zh = "第二季的序幕拉开"},
         std::nullopt,
         Emph::finale},
    };
    return steps;
}

}  // namespace onboarding_texts
