// The texts of the game rules: sixteen topics, each paragraph in the four languages.
#include "features/game/sheets/guide_topic.h"

namespace sheets {

namespace {
// Icon font code points of the topic icons.
constexpr char16_t kPerson = 0xe7fd;     // person
// Marks the set effects topic. Its percentages are typed into prose and come back elsewhere: the
// Chrome crit bonus of +10 % stands here, in the Chrome Set Quest topic and in the Critical Hit
// topic. With four languages each, changing that one number means editing twelve strings.
constexpr char16_t kLayers = 0xe53b;     // layers
// Marks the topic on where items come from, which gives the general rule alone. The sets dropped
// by region are described in the next topic, and the rates of about 0.6 % and 2 % for the Chrome
// set stand in its quest topic.
constexpr char16_t kGift = 0xe8f6;       // card_giftcard
// Marks the drop and salvage topic. Its summary quotes the two words: the English, Korean and
// Chinese strings use plain quotation marks, which need a backslash inside the literal, while the
// Japanese one uses corner brackets, which need none.
constexpr char16_t kRecycle = 0xe863;    // autorenew
// Marks the semiconductor topic. The five parts are listed in the same order in all four
// languages, which makes the translations easy to compare. The quest names and their levels, 8 and
// 32, are typed in as text and not looked up, so a renamed quest or a moved level has to be
// changed here by hand as well.
constexpr char16_t kMemory = 0xe322;     // memory
// Marks the exchange topic. The rates are written out in each language: 8 batteries for 1 crate, 3
// for 5 HP potions and 2 for 3 scrap parts. A new rate needs four edits, and a fourth exchange
// would also change the word "three" that opens the paragraph.
constexpr char16_t kSwap = 0xe8d4;       // swap_horiz
// Marks the quest topic, with the required levels 1, 5, 30 and 60 for quest_1 to quest_4. Its last
// paragraph is the one place that gives the amounts for the Chrome quest, 3000, 5000, 5000, 500
// and 300, and the following topic refers back to it, so that paragraph cannot be dropped on its
// own.
constexpr char16_t kReceipt = 0xef6e;    // receipt_long
// Marks the Chrome quest topic, which leans on the quest topic before it: it speaks of the five
// materials listed there without repeating them. If a material is added or removed there, the
// count of five in this topic's summary and second paragraph must follow.
constexpr char16_t kBuild = 0xe869;      // build
// Marks the topic on getting stronger. It gives a count and the list it counts, six stats from
// attack to move speed, so the two have to change together in each language. The level 121 is
// described as a default, which leaves room for a game set up differently.
constexpr char16_t kTrending = 0xe8e5;   // trending_up
// Marks the safe zone topic, whose rules other topics build on: exchanges, quests and party
// management take place there, and the hunting topic says that a character inside does not move
// even at a range of 1 m or more. A change to what a safe zone does should be checked against
// those topics too.
constexpr char16_t kHome = 0xe88a;       // home
// Marks the critical hit topic. It shares its colour, 0xFFFFA94D, with the exchange topic, so a
// colour does not identify a topic. The figures +5 %, +10 % and +15 % follow the tier order
// Vector, Chrome, Quantum used in the set effects topic.
constexpr char16_t kFire = 0xe80e;       // whatshot
}  // namespace

// Hands out one list shared by all callers. It is built on the first call and kept until the
// program ends, so a caller may hold on to the reference or to a topic inside it. The language is
// not chosen here: each text carries all four versions, and whoever shows it picks one, so a
// change of language needs no new list. The topics come back in the order written below, from
// Character to Party, and a new one belongs where a reader should meet it.
const std::vector<GuideTopic>& gameRuleTopics() {
    // Each entry gives the icon, a colour as 0xAARRGGBB, the title, a one-line summary and the
    // paragraphs. The language names must keep the order en, ko, ja, zh, since C++ rejects
    // designated initializers out of order; a language left out still compiles and just keeps its
    // default. Neighbouring literals are joined with nothing between them, so a split English
    // sentence carries its space at the end of the first piece, as in "There are " before "no
    // classes", while the Japanese and Chinese pieces need none. Icons without a constant above
    // come in through guide_topic.h.
    static const std::vector<GuideTopic> topics = {
        {kPerson, 0xFF65D9FF,
         {.en = "Character", .ko = "캐릭터", .ja = "キャラクター", .zh = "角色"},
         {.en = "Male & female — looks differ, performance is identical",
          .ko = "남자·여자 2종 — 외형만 다르고 성능은 완전 동일",
          .ja = "男性・女性の2種 — 外見だけが異なり性能は同じ",
          .zh = "男女两种 — 仅外观不同，性能完全相同"},
         {
             {.en = "A character is created with one of two appearances, male or female, and a name only. There are "
                    "no classes, jobs or skill trees.",
              .ko = "캐릭터는 남자 또는 여자 외형 하나와 이름만으로 만듭니다. 클래스, 직업, 스킬 트리는 없습니다.",
              .ja = "キャラクターは男性か女性の外見と名前だけで作成します。クラス・職業・スキルツリーはありません。",
              .zh = "创建角色只需选择男性或女性外观并起名，没有职业、转职或技能树。"},
             {.en = "Both have identical HP, MP, attack, move speed and attack speed.",
              .ko = "두 외형 모두 HP, MP, 공격력, 이동 속도, 공격 속도가 똑같습니다.",
              .ja = "どちらもHP・MP・攻撃力・移動速度・攻撃速度は同じです。",
              .zh = "两者的HP、MP、攻击、移动速度和攻击速度完全相同。"},
             {.en = "Wearing a full gear set changes the whole appearance to that set, for both.",
              .ko = "세트 장비를 모두 착용하면 두 외형 모두 전체 모습이 그 세트로 바뀝니다.",
              .ja = "セット装備をすべて着用すると、どちらも全身の見た目がそのセットに変わります。",
              .zh = "穿齐一整套装备后，两者的整体外观都会变为该套装。"},
         }},
        {kLayers, 0xFFFFC857,
         {.en = "Set Item Effects", .ko = "세트 아이템 효과", .ja = "セットアイテム効果", .zh = "套装物品效果"},
         {.en = "Active only when all 3 parts (blade+frame+core) are worn",
          .ko = "블레이드+프레임+코어 3부위를 모두 착용해야 발동",
          .ja = "ブレード+フレーム+コアの3部位をすべて着用すると発動",
          .zh = "需同时穿戴刀刃+框架+核心3个部位才生效"},
         {
             {.en = "A set has three parts: blade, frame and core. Its bonus needs all three parts of the same set.",
              .ko = "세트는 블레이드, 프레임, 코어 3부위로 이루어지며, 같은 세트 3부위를 모두 착용해야 보너스가 발동합니다.",
              .ja = "セットはブレード・フレーム・コアの3部位からなり、同じセットの3部位すべてでボーナスが発動します。",
              .zh = "套装由刀刃、框架、核心三个部位组成，需穿齐同一套装的三个部位才有加成。"},
             {.en = "Vector: +10% attack, about 10% less damage taken, +20% attack speed, +5% crit chance. The "
                    "starter set.",
              .ko = "벡터: 공격력 +10%, 받는 피해 약 10% 감소, 공격 속도 +20%, 치명타 확률 +5%. 입문 세트입니다.",
              .ja = "ベクター: 攻撃力+10%、被ダメージ約10%減、攻撃速度+20%、クリティカル率+5%。入門セットです。",
              .zh = "矢量：攻击+10%，受到伤害约减少10%，攻击速度+20%，暴击率+5%。入门套装。"},
             {.en = "Chrome: +20% attack, 20% less damage taken, +30% attack speed, +10% crit chance.",
              .ko = "크롬: 공격력 +20%, 받는 피해 20% 감소, 공격 속도 +30%, 치명타 확률 +10%.",
              .ja = "クロム: 攻撃力+20%、被ダメージ20%減、攻撃速度+30%、クリティカル率+10%。",
              .zh = "铬：攻击+20%，受到伤害减少20%，攻击速度+30%，暴击率+10%。"},
             {.en = "Quantum: +30% attack, about 30% less damage taken, +50% attack speed, +15% crit chance. The "
                    "strongest set.",
              .ko = "퀀텀: 공격력 +30%, 받는 피해 약 30% 감소, 공격 속도 +50%, 치명타 확률 +15%. 가장 강한 세트입니다.",
              .ja = "クォンタム: 攻撃力+30%、被ダメージ約30%減、攻撃速度+50%、クリティカル率+15%。最強のセットです。",
              .zh = "量子：攻击+30%，受到伤害约减少30%，攻击速度+50%，暴击率+15%。最强的套装。"},
             {.en = "Defense follows an armour curve, so every hit still does at least 1 damage.",
              .ko = "방어력은 방어 곡선을 따르므로 모든 공격은 최소 1의 피해를 줍니다.",
              .ja = "防御力は防御曲線に従うため、どの攻撃も最低1のダメージを与えます。",
              .zh = "防御遵循护甲曲线，因此每次攻击至少造成1点伤害。"},
         }},
        {kTopicShield, 0xFF9D8CFF,
         {.en = "Auxiliary Gear", .ko = "보조 장비", .ja = "補助装備", .zh = "辅助装备"},
         {.en = "Helmet·cloak·gloves·pants·boots — effect on equip (set-independent)",
          .ko = "투구·망토·장갑·바지·신발 — 착용 즉시 효과(세트와 별개)",
          .ja = "兜・マント・手袋・ズボン・靴 — 着用ですぐ効果(セットとは別)",
          .zh = "头盔·披风·手套·裤子·靴子 — 穿戴即生效(与套装无关)"},
         {
             {.en = "Auxiliary slots are independent of sets and take effect as soon as you equip them, stacking with "
                    "set bonuses.",
              .ko = "보조 장비 슬롯은 세트와 별개로 착용하는 즉시 효과가 나며, 세트 보너스와 함께 적용됩니다.",
              .ja = "補助装備スロットはセットとは別で、着用するとすぐに効果が出て、セットボーナスと重なります。",
              .zh = "辅助装备栏与套装无关，穿戴后立即生效，并与套装加成叠加。"},
             {.en = "The helmet raises evasion, the cloak lowers damage taken, gloves raise attack and crit, pants "
                    "raise move speed and boots raise max HP.",
              .ko = "투구는 회피, 망토는 받는 피해 감소, 장갑은 공격력과 치명타, 바지는 이동 속도, 신발은 최대 HP를 "
                    "올립니다.",
              .ja = "兜は回避、マントは被ダメージ軽減、手袋は攻撃力とクリティカル、ズボンは移動速度、靴は最大HPを上げます。",
              .zh = "头盔提升闪避，披风减少受到的伤害，手套提升攻击和暴击，裤子提升移动速度，靴子提升最大HP。"},
             {.en = "Gloves, a cloak and pants on top of a set are essential for the final goal.",
              .ko = "최종 목표를 위해서는 세트에 더해 장갑, 망토, 바지가 꼭 필요합니다.",
              .ja = "最終目標にはセットに加えて手袋・マント・ズボンが欠かせません。",
              .zh = "要达成最终目标，在套装之外还必须有手套、披风和裤子。"},
         }},
        {kGift, 0xFF5EE6A8,
         {.en = "How to Obtain Items", .ko = "아이템 얻는 방법", .ja = "アイテムの入手方法", .zh = "获取物品的方法"},
         {.en = "Sets, gear, and potions all drop from defeated monsters",
          .ko = "세트·보조 장비·물약 모두 몬스터 처치 드롭",
          .ja = "セット・装備・ポーションはすべてモンスターからドロップ",
          .zh = "套装、装备和药水都由击败的怪物掉落"},
         {
             {.en = "Set items, auxiliary gear, and potions all drop with some probability when you defeat monsters. "
                    "The more you hunt, the higher your chance of getting good gear.",
              .ko = "세트 아이템·보조 장비·물약은 모두 몬스터를 처치하면 확률적으로 드롭됩니다. 많이 사냥할수록 좋은 장비를 "
                    "얻을 확률이 올라갑니다.",
              .ja = "セットアイテム・補助装備・ポーションはすべて、モンスターを倒すと一定確率でドロップします。たくさん狩るほど"
                    "良い装備を得る確率が上がります。",
              .zh = "套装物品、辅助装备和药水都会在击败怪物时按一定几率掉落。狩猎越多，获得好装备的几率越高。"},
             {.en = "Stronger monsters drop higher-tier sets.",
              .ko = "강한 몬스터일수록 상위 등급 세트를 드롭합니다.",
              .ja = "強いモンスターほど上位のセットをドロップします。",
              .zh = "越强的怪物掉落越高级的套装。"},
         }},
        {kRecycle, 0xFF65D9FF,
         {.en = "Drop & Salvage System", .ko = "드롭 & 회수 시스템", .ja = "ドロップ＆回収システム", .zh = "掉落与回收系统"},
         {.en = "Defeat monsters → gear/potions \"drop\", materials/crates \"salvage\" — all automatic",
          .ko = "몬스터를 잡으면 장비·물약은 \"드롭\", 재료·상자는 \"회수\"로 자동 획득",
          .ja = "モンスターを倒すと装備・ポーションは「ドロップ」、素材・箱は「回収」で自動入手",
          .zh = "击败怪物 → 装备/药水\"掉落\"，材料/箱子\"回收\" — 全部自动"},
         {
             {.en = "A kill grants items on two tracks automatically: drops (set gear and potions) and salvage "
                    "(materials and supply crates for enhancing and trading). They go straight into your inventory, "
                    "with nothing to pick up.",
              .ko = "몬스터를 처치하면 두 갈래로 아이템을 자동으로 얻습니다: 드롭(세트 장비와 물약)과 회수(강화와 교환에 쓰는 "
                    "재료와 보급 상자). 줍지 않아도 바로 인벤토리에 들어갑니다.",
              .ja = "モンスターを倒すと2つの経路でアイテムを自動で得ます: ドロップ(セット装備とポーション)と回収(強化・交換に"
                    "使う素材と補給箱)。拾わなくてもそのままインベントリに入ります。",
              .zh = "击杀怪物会自动通过两条途径获得物品：掉落(套装装备和药水)和回收(用于强化和交换的材料与补给箱)。"
                    "无需拾取，直接进入背包。"},
             {.en = "Regions drop different sets — Vector, Chrome, Quantum — the tougher zones the higher ones.",
              .ko = "지역마다 드롭되는 세트가 다릅니다 — 벡터, 크롬, 퀀텀 — 어려운 지역일수록 상위 세트입니다.",
              .ja = "地域ごとにドロップするセットが異なります — ベクター、クロム、クォンタム — 手強い地域ほど上位です。",
              .zh = "不同地区掉落不同套装 — 矢量、铬、量子 — 越难的区域套装越高级。"},
             {.en = "Gather materials (scrap parts, circuit boards, data fragments) and batteries. Batteries drop "
                    "everywhere and pay for both enhancing and trading.",
              .ko = "재료(고철 부품, 회로 기판, 데이터 조각)와 배터리를 모으세요. 배터리는 어디서나 드롭되며 강화와 교환 "
                    "모두에 쓰입니다.",
              .ja = "素材(スクラップ部品、回路基板、データ断片)とバッテリーを集めましょう。バッテリーはどこでもドロップし、強化と"
                    "交換の両方に使います。",
              .zh = "收集材料(废旧零件、电路板、数据碎片)和电池。电池到处都会掉落，可用于强化和交换。"},
         }},
        {kMemory, 0xFF9D8CFF,
         {.en = "Semiconductor Parts", .ko = "반도체 부품", .ja = "半導体部品", .zh = "半导体部件"},
         {.en = "Five cutting-edge parts for skill unlocks and exchange",
          .ko = "스킬 습득·교환에 쓰는 2026 최신 고급 부품 5종",
          .ja = "スキル習得・交換に使う最先端部品5種",
          .zh = "用于技能解锁和交换的5种尖端部件"},
         {
             {.en = "Five parts are salvaged at a low rate, mainly in high-level (Quantum) zones. The contaminated NPU "
                    "chip and the damaged AI GPU module are key materials of skill-unlock quests.",
              .ko = "부품 5종은 주로 고레벨(퀀텀) 지역에서 낮은 확률로 회수됩니다. 오염된 NPU 칩과 손상된 AI GPU 모듈은 "
                    "스킬 습득 퀘스트의 핵심 재료입니다.",
              .ja = "5種の部品は主に高レベル(クォンタム)地域で低確率で回収されます。汚染されたNPUチップと損傷したAI GPUモジュール"
                    "はスキル習得クエストの重要素材です。",
              .zh = "五种部件主要在高等级(量子)区域以较低几率回收。受污染的NPU芯片和损坏的AI GPU模块是技能解锁任务的关键材料。"},
             {.en = "The five: Damaged HBM4 Memory Stack (stacked memory that feeds AI chips), Cracked 2nm GAA "
                    "Processor Die (a leading-edge logic die), Damaged AI Accelerator GPU Module (a training "
                    "accelerator), Contaminated NPU Neural Chip (an on-device AI chip) and Broken Silicon Photonics "
                    "Module (light-based data links).",
              .ko = "5종: 손상된 HBM4 메모리 스택(AI 칩에 데이터를 공급하는 적층 메모리), 금 간 2nm GAA 프로세서 다이(최첨단 "
                    "로직 다이), 손상된 AI 가속기 GPU 모듈(학습용 가속기), 오염된 NPU 뉴럴 칩(온디바이스 AI 칩), 고장 난 "
                    "실리콘 포토닉스 모듈(빛으로 데이터를 잇는 부품).",
              .ja = "5種: 損傷したHBM4メモリスタック(AIチップにデータを送る積層メモリ)、ひび割れた2nm GAAプロセッサダイ(最先端の"
                    "ロジックダイ)、損傷したAIアクセラレータGPUモジュール(学習用アクセラレータ)、汚染されたNPUニューラルチップ"
                    "(オンデバイスAIチップ)、壊れたシリコンフォトニクスモジュール(光でデータをつなぐ部品)。",
              .zh = "五种：损坏的HBM4内存堆栈(为AI芯片供数据的堆叠内存)、开裂的2nm GAA处理器晶粒(尖端逻辑晶粒)、"
                    "损坏的AI加速器GPU模块(训练用加速器)、受污染的NPU神经芯片(端侧AI芯片)和损坏的硅光子模块(以光传输数据)。"},
             {.en = "The NPU chip serves \"Combat Protocol Awakening\" (Lv8) and the GPU module \"Advanced Protocol "
                    "Unlock\" (Lv32). Leftover or not-yet-useful parts can be exchanged for Recovered Supply Crates "
                    "at the safe-zone NPC.",
              .ko = "NPU 칩은 \"전투 프로토콜 각성\"(Lv8), GPU 모듈은 \"고급 프로토콜 해제\"(Lv32)에 쓰입니다. 남거나 아직 "
                    "쓸모없는 부품은 안전지대 NPC에게서 회수된 보급 상자로 교환할 수 있습니다.",
              .ja = "NPUチップは「戦闘プロトコル覚醒」(Lv8)、GPUモジュールは「上級プロトコル解放」(Lv32)に使います。余った部品や"
                    "まだ使わない部品は、安全地帯のNPCで回収された補給箱と交換できます。",
              .zh = "NPU芯片用于\"战斗协议觉醒\"(Lv8)，GPU模块用于\"高级协议解锁\"(Lv32)。多余或暂时用不上的部件可在"
                    "安全区NPC处兑换回收的补给箱。"},
         }},
        {kSwap, 0xFFFFA94D,
         {.en = "Exchange System", .ko = "교환 시스템", .ja = "交換システム", .zh = "交换系统"},
         {.en = "Trade your batteries with a Safe Zone NPC for crates, potions, or materials",
          .ko = "모은 배터리를 안전지대 NPC에게서 상자·물약·재료로 교환",
          .ja = "集めたバッテリーを安全地帯のNPCで箱・ポーション・素材と交換",
          .zh = "用收集的电池在安全区NPC处兑换箱子、药水或材料"},
         {
             {.en = "Tap the NPC (Oskel) in a safe zone to open the exchange list. Exchanges are paid with batteries.",
              .ko = "안전지대의 NPC(오스켈)를 탭하면 교환 목록이 열립니다. 교환은 배터리로 합니다.",
              .ja = "安全地帯のNPC(オスケル)をタップすると交換リストが開きます。交換はバッテリーで支払います。",
              .zh = "点击安全区的NPC(奥斯克)打开交换列表，用电池支付。"},
             {.en = "Three exchanges: 8 batteries for 1 supply crate, 3 batteries for 5 HP potions, 2 batteries for 3 "
                    "scrap parts.",
              .ko = "교환 3종: 배터리 8개 → 보급 상자 1개, 배터리 3개 → HP 물약 5개, 배터리 2개 → 고철 부품 3개.",
              .ja = "交換は3種: バッテリー8個で補給箱1個、バッテリー3個でHPポーション5個、バッテリー2個でスクラップ部品3個。",
              .zh = "三种交换：8个电池换1个补给箱，3个电池换5瓶HP药水，2个电池换3个废旧零件。"},
             {.en = "A supply crate opened from the gear screen gives a random amount of potions or materials.",
              .ko = "장비 화면에서 보급 상자를 열면 물약이나 재료가 무작위 수량으로 나옵니다.",
              .ja = "装備画面で補給箱を開けると、ポーションか素材がランダムな数だけ出ます。",
              .zh = "在装备界面打开补给箱，会随机获得一定数量的药水或材料。"},
         }},
        {kTopicUpgrade, 0xFF5EE6A8,
         {.en = "Enhancement System", .ko = "강화 시스템", .ja = "強化システム", .zh = "强化系统"},
         {.en = "Enhance a set up to +3 with materials & batteries — failure never lowers your gear",
          .ko = "재료와 배터리로 세트를 +3까지 강화 — 실패해도 장비는 그대로",
          .ja = "素材とバッテリーでセットを+3まで強化 — 失敗しても装備はそのまま",
          .zh = "用材料和电池把套装强化到+3 — 失败也不会降级"},
         {
             {.en = "Enhancing a set consumes its matching materials and batteries, up to +3. It is separate from "
                    "moving up set tiers.",
              .ko = "세트 강화는 해당 재료와 배터리를 소모하며 +3까지 가능합니다. 세트 등급을 올리는 것과는 별개입니다.",
              .ja = "セットの強化は対応する素材とバッテリーを消費し、+3まで可能です。セットの等級を上げることとは別です。",
              .zh = "强化套装会消耗对应的材料和电池，最高+3，与提升套装等级是两回事。"},
             {.en = "+1 and +2 always succeed; +3 succeeds 70% of the time. A failure only spends the materials and "
                    "never lowers or destroys the gear.",
              .ko = "+1과 +2는 항상 성공하고 +3은 70% 확률로 성공합니다. 실패하면 재료만 소모되며 장비가 내려가거나 파괴되지 "
                    "않습니다.",
              .ja = "+1と+2は必ず成功し、+3は70%の確率で成功します。失敗しても素材を消費するだけで、装備が下がったり壊れたり"
                    "しません。",
              .zh = "+1和+2必定成功，+3的成功率为70%。失败只会消耗材料，装备不会降级或损坏。"},
             {.en = "Gather materials, select the set on the gear screen and press enhance. Try +3 with materials to "
                    "spare.",
              .ko = "재료를 모은 뒤 장비 화면에서 세트를 선택하고 강화를 누르세요. +3은 재료에 여유가 있을 때 도전하세요.",
              .ja = "素材を集め、装備画面でセットを選んで強化を押しましょう。+3は素材に余裕があるときに挑戦しましょう。",
              .zh = "收集材料后，在装备界面选择套装并点击强化。材料充裕时再挑战+3。"},
         }},
        {kReceipt, 0xFFFFC857,
         {.en = "Quests", .ko = "퀘스트", .ja = "クエスト", .zh = "任务"},
         {.en = "Turn in gathered materials at Safe Zone NPC quests for big rewards (by level, once each)",
          .ko = "회수한 재료를 안전지대 NPC 퀘스트로 큰 보상과 교환 (레벨순·한 번만)",
          .ja = "集めた素材を安全地帯のNPCクエストで大きな報酬と交換(レベル順・各1回)",
          .zh = "在安全区NPC任务中上交收集的材料换取丰厚奖励(按等级，每个一次)"},
         {
             {.en = "At the NPC (Oskel) in a safe zone, \"Do Quests\" shows the quest available now. Quests unlock one "
                    "by one with your level (quest_1, 2, 3) and each can be done once.",
              .ko = "안전지대의 NPC(오스켈)에게서 \"퀘스트 하기\"를 누르면 지금 할 수 있는 퀘스트가 나옵니다. 퀘스트는 레벨에 "
                    "따라 하나씩 열리며(quest_1, 2, 3) 각각 한 번만 할 수 있습니다.",
              .ja = "安全地帯のNPC(オスケル)で「クエストをする」を押すと、今できるクエストが表示されます。クエストはレベルに応じて"
                    "1つずつ解放され(quest_1, 2, 3)、それぞれ1回だけです。",
              .zh = "在安全区的NPC(奥斯克)处点击\"做任务\"，会显示当前可做的任务。任务随等级逐个解锁(quest_1、2、3)，"
                    "每个只能完成一次。"},
             {.en = "quest_1 (Lv 1+): 1 broken battery for 100 HP potions.",
              .ko = "quest_1 (Lv 1 이상): 고장 난 배터리 1개 → HP 물약 100개.",
              .ja = "quest_1 (Lv 1以上): 壊れたバッテリー1個 → HPポーション100個。",
              .zh = "quest_1 (Lv 1+)：1个损坏的电池 → 100瓶HP药水。"},
             {.en = "quest_2 (Lv 5+): 5 scrap parts for 20 attack-speed potions. quest_3 (Lv 30+): 3 damaged circuit "
                    "boards for 20 critical potions.",
              .ko = "quest_2 (Lv 5 이상): 고철 부품 5개 → 공속 물약 20개. quest_3 (Lv 30 이상): 손상된 회로 기판 3개 → "
                    "치명타 물약 20개.",
              .ja = "quest_2 (Lv 5以上): スクラップ部品5個 → 攻撃速度ポーション20個。quest_3 (Lv 30以上): 損傷した回路基板"
                    "3個 → クリティカルポーション20個。",
              .zh = "quest_2 (Lv 5+)：5个废旧零件 → 20瓶攻速药水。quest_3 (Lv 30+)：3块损坏的电路板 → 20瓶暴击药水。"},
             {.en = "quest_4 (Lv 60+): 1 data fragment (rare) for 3 supply crates.",
              .ko = "quest_4 (Lv 60 이상): 데이터 조각(희귀) 1개 → 보급 상자 3개.",
              .ja = "quest_4 (Lv 60以上): データ断片(レア)1個 → 補給箱3個。",
              .zh = "quest_4 (Lv 60+)：1个数据碎片(稀有) → 3个补给箱。"},
             {.en = "The Chrome Set quest (Lv 60+, NPC Pete only): 3000 HP potions, 5000 broken batteries, 5000 scrap "
                    "parts, 500 damaged circuit boards and 300 data fragments for all three Chrome pieces (weapon, "
                    "armour, accessory), once.",
              .ko = "크롬 세트 퀘스트 (Lv 60 이상, NPC 피트 전용): HP 물약 3000개, 고장 난 배터리 5000개, 고철 부품 5000개, "
                    "손상된 회로 기판 500개, 데이터 조각 300개 → 크롬 세트 3부위(무기, 갑옷, 장신구), 한 번만.",
              .ja = "クロムセットクエスト(Lv 60以上、NPCピート専用): HPポーション3000個、壊れたバッテリー5000個、スクラップ部品"
                    "5000個、損傷した回路基板500個、データ断片300個 → クロムセット3部位(武器・鎧・アクセサリー)、1回のみ。",
              .zh = "铬套装任务(Lv 60+，仅限NPC皮特)：3000瓶HP药水、5000个损坏的电池、5000个废旧零件、500块损坏的电路板"
                    "和300个数据碎片 → 铬套装全部3个部位(武器、护甲、饰品)，仅一次。"},
         }},
        {kBuild, 0xFFB0BEC5,
         {.en = "Chrome Set Quest", .ko = "크롬 세트 퀘스트", .ja = "クロムセットクエスト", .zh = "铬套装任务"},
         {.en = "Lv 60 · Turn in 5 materials to Pete → all 3 Chrome set pieces at once",
          .ko = "레벨 60 · NPC 피트에게 재료 5종 제출 → 크롬 세트 3부위 한 번에",
          .ja = "Lv 60 · ピートに素材5種を提出 → クロムセット3部位を一度に",
          .zh = "Lv 60 · 向皮特上交5种材料 → 一次获得铬套装3个部位"},
         {
             {.en = "Needs level 60+ and NPC Pete in a safe zone. \"Do Quests\" shows \"Assemble the Chrome Set\", "
                    "locked as \"Lv 60 needed\" below level 60, and it can be done once only.",
              .ko = "레벨 60 이상과 안전지대의 NPC 피트가 필요합니다. \"퀘스트 하기\"에 \"크롬 세트 조립\"이 나오며, 레벨 60 "
                    "미만에서는 \"Lv 60 필요\"로 잠겨 있고 한 번만 할 수 있습니다.",
              .ja = "レベル60以上と安全地帯のNPCピートが必要です。「クエストをする」に「クロムセットの組み立て」が表示され、"
                    "レベル60未満では「Lv 60必要」でロックされ、1回だけ行えます。",
              .zh = "需要60级以上以及安全区的NPC皮特。\"做任务\"中会出现\"组装铬套装\"，60级以下显示\"需要Lv 60\"并锁定，"
                    "只能完成一次。"},
             {.en = "Turn in the five materials listed under Quests; they drop across the hunting zones. The Complete "
                    "button lights up only when all five are met.",
              .ko = "퀘스트 항목의 재료 5종을 제출합니다. 재료는 여러 사냥터에서 드롭되며, 5종을 모두 채워야 완료 버튼이 "
                    "켜집니다.",
              .ja = "クエストの項目にある素材5種を提出します。素材は各狩場でドロップし、5種すべてそろうと完了ボタンが点灯します。",
              .zh = "上交任务中列出的5种材料，它们会在各个狩猎场掉落。5种全部满足后完成按钮才会亮起。"},
             {.en = "The reward is the Chrome Blade, Chrome Frame and Chrome Core. The full set gives +20% attack, +25 "
                    "defense, +30% attack speed and +10% crit.",
              .ko = "보상은 크롬 블레이드, 크롬 프레임, 크롬 코어입니다. 풀 세트는 공격력 +20%, 방어력 +25, 공격 속도 +30%, "
                    "치명타 +10%를 줍니다.",
              .ja = "報酬はクロムブレード、クロムフレーム、クロムコアです。フルセットで攻撃力+20%、防御力+25、攻撃速度+30%、"
                    "クリティカル+10%です。",
              .zh = "奖励为铬刀刃、铬框架和铬核心。全套提供攻击+20%、防御+25、攻击速度+30%和暴击+10%。"},
             {.en = "The set also drops in the Gangbuk and Kwanak dungeons (about 0.6%) or from the Daemon boss (about "
                    "2%); the quest is the guaranteed path, turned in to Pete only while you are near him.",
              .ko = "이 세트는 강북·관악 던전(약 0.6%)이나 데몬 보스(약 2%)에게서도 드롭되지만, 퀘스트가 확실한 방법이며 "
                    "피트 근처에서만 제출할 수 있습니다.",
              .ja = "このセットは江北・冠岳ダンジョン(約0.6%)やデーモンボス(約2%)からもドロップしますが、クエストが確実な方法で、"
                    "ピートの近くでのみ提出できます。",
              .zh = "该套装也会在江北和冠岳地下城(约0.6%)或恶魔首领(约2%)处掉落；任务是必得的途径，只能在皮特附近上交。"},
         }},
        {kTrending, 0xFFFF6E8A,
         {.en = "How to Get Stronger", .ko = "더 강해지는 방법", .ja = "強くなる方法", .zh = "变强的方法"},
         {.en = "Upgrade sets · add auxiliary gear · level-up stat boosts",
          .ko = "상위 세트 교체 · 보조 장비 · 레벨업 스탯 강화",
          .ja = "上位セットへ交換 · 補助装備 · レベルアップの能力値強化",
          .zh = "升级套装 · 添加辅助装备 · 升级属性强化"},
         {
             {.en = "Move up the set tiers: Vector, Chrome, Quantum.",
              .ko = "세트 등급을 올리세요: 벡터, 크롬, 퀀텀.",
              .ja = "セットの等級を上げましょう: ベクター、クロム、クォンタム。",
              .zh = "提升套装等级：矢量、铬、量子。"},
             {.en = "Add auxiliary gear.",
              .ko = "보조 장비를 더하세요.",
              .ja = "補助装備を加えましょう。",
              .zh = "添加辅助装备。"},
             {.en = "From high levels (121 by default), each level-up lets you pick one of six stats (attack, max HP, "
                    "evasion, defense, attack speed, move speed) to boost permanently.",
              .ko = "높은 레벨(기본 121)부터는 레벨업마다 6가지 능력치(공격력, 최대 HP, 회피, 방어력, 공격 속도, 이동 속도) "
                    "중 하나를 골라 영구적으로 강화할 수 있습니다.",
              .ja = "高レベル(既定では121)からは、レベルアップごとに6つの能力値(攻撃力・最大HP・回避・防御力・攻撃速度・移動速度)"
                    "から1つを選んで永久に強化できます。",
              .zh = "从高等级(默认121级)开始，每次升级可从6项属性(攻击、最大HP、闪避、防御、攻击速度、移动速度)中选择一项永久强化。"},
         }},
        {kHome, 0xFF5EE6A8,
         {.en = "Safe Zone", .ko = "안전지대 (Safe Zone)", .ja = "安全地帯 (Safe Zone)", .zh = "安全区 (Safe Zone)"},
         {.en = "No monsters · HP recovery · rest & social hub",
          .ko = "몬스터 진입 불가 · HP 회복 · 휴식·교류 거점",
          .ja = "モンスター侵入不可 · HP回復 · 休憩と交流の拠点",
          .zh = "怪物无法进入 · HP恢复 · 休息与交流据点"},
         {
             {.en = "Safe zones are rest and social hubs next to each hunting area; you appear in one on login and "
                    "when you respawn.",
              .ko = "안전지대는 사냥터마다 붙어 있는 휴식·교류 거점이며, 접속하거나 부활하면 안전지대에서 시작합니다.",
              .ja = "安全地帯は各狩場の隣にある休憩と交流の拠点で、ログイン時や復活時はここに現れます。",
              .zh = "安全区是每个狩猎区旁的休息与交流据点，登录和复活时都会出现在安全区。"},
             {.en = "Monsters cannot enter (they stop at the edge) and none spawn inside; a chasing monster loses "
                    "aggro and returns home.",
              .ko = "몬스터는 들어올 수 없고(경계에서 멈춤) 안에서 생성되지도 않습니다. 쫓아오던 몬스터는 어그로가 풀려 "
                    "돌아갑니다.",
              .ja = "モンスターは入れず(境界で止まる)、中で出現もしません。追ってきたモンスターは敵意を失って戻ります。",
              .zh = "怪物无法进入(停在边界)，内部也不会刷怪；追击的怪物会失去仇恨并返回。"},
             {.en = "Inside there is no monster damage and no combat, and HP recovers automatically. Parties, trades "
                    "and chat are made there.",
              .ko = "안에서는 몬스터 피해와 전투가 없고 HP가 자동으로 회복됩니다. 파티, 거래, 채팅은 이곳에서 합니다.",
              .ja = "中ではモンスターのダメージも戦闘もなく、HPが自動で回復します。パーティ・取引・チャットはここで行います。",
              .zh = "区内没有怪物伤害和战斗，HP会自动恢复。组队、交易和聊天都在这里进行。"},
         }},
        {kTopicRoute, 0xFF65D9FF,
         {.en = "Nearby Hunt & Movement", .ko = "주변 사냥과 이동", .ja = "周囲狩りと移動", .zh = "周边狩猎与移动"},
         {.en = "Range 0 m = stay put · 1 m+ = roam to find monsters",
          .ko = "탐색 0m=제자리 · 1m 이상=몬스터 찾아 이동",
          .ja = "範囲0m=その場 · 1m以上=モンスターを探して移動",
          .zh = "范围0米=原地 · 1米以上=移动寻找怪物"},
         {
             {.en = "\"Auto-attack on arrival\" at range 0 m: the character stays where it is and hunts what "
                    "approaches. This is the safest.",
              .ko = "\"도착 후 자동 공격\" 범위 0m: 캐릭터가 제자리에서 다가오는 몬스터를 사냥합니다. 가장 안전합니다.",
              .ja = "「到着後の自動攻撃」範囲0m: キャラクターはその場にとどまり、近づく敵を狩ります。最も安全です。",
              .zh = "\"到达后自动攻击\"范围0米：角色原地不动，狩猎靠近的怪物，最安全。"},
             {.en = "At 1 m or more it moves on its own to hunt within that radius; the wider the range, the more "
                    "risk.",
              .ko = "1m 이상이면 그 반경 안에서 스스로 이동하며 사냥합니다. 범위가 넓을수록 위험도 커집니다.",
              .ja = "1m以上なら、その半径内を自分で移動して狩ります。範囲が広いほど危険も増えます。",
              .zh = "1米以上时会在该半径内自行移动狩猎，范围越大风险越高。"},
             {.en = "Inside a safe zone it does not move, even at 1 m or more.",
              .ko = "안전지대 안에서는 1m 이상이어도 움직이지 않습니다.",
              .ja = "安全地帯の中では、1m以上でも動きません。",
              .zh = "在安全区内，即使设为1米以上也不会移动。"},
             {.en = "Outside safe zones, roads and paths included, it may move on its own. To hold it in place, go "
                    "into a safe zone or set 0 m.",
              .ko = "안전지대 밖에서는 도로와 길을 포함해 스스로 움직일 수 있습니다. 제자리에 두려면 안전지대로 가거나 0m로 "
                    "설정하세요.",
              .ja = "安全地帯の外では、道路や小道も含めて自分で動くことがあります。その場に留めるには安全地帯に入るか0mに設定"
                    "しましょう。",
              .zh = "在安全区外(包括道路和小路)可能会自行移动。要让角色原地不动，请进入安全区或设为0米。"},
         }},
        {kTopicDrink, 0xFFFF6E8A,
         {.en = "Potions", .ko = "물약", .ja = "ポーション", .zh = "药水"},
         {.en = "HP restore · move speed · attack speed — auto-usable",
          .ko = "HP 회복 · 이동속도 · 공격속도 — 자동 사용 가능",
          .ja = "HP回復 · 移動速度 · 攻撃速度 — 自動使用可能",
          .zh = "HP恢复 · 移动速度 · 攻击速度 — 可自动使用"},
         {
             {.en = "HP potions restore HP; move-speed and attack-speed potions raise your movement and attack "
                    "frequency for a while.",
              .ko = "HP 물약은 HP를 회복하고, 이동 속도·공격 속도 물약은 일정 시간 이동과 공격 빈도를 높여 줍니다.",
              .ja = "HPポーションはHPを回復し、移動速度・攻撃速度ポーションはしばらく移動と攻撃の頻度を上げます。",
              .zh = "HP药水恢复HP；移速和攻速药水在一段时间内提高移动和攻击频率。"},
             {.en = "HP potions are used automatically at 60% HP or below through Lv.10 and at 80% from Lv.11; the "
                    "other two are used automatically when enabled.",
              .ko = "HP 물약은 Lv.10 이하에서 HP 60%, Lv.11 이상에서 80% 이하일 때 자동으로 사용되며, 나머지 두 가지는 켜 두면 "
                    "자동으로 사용됩니다.",
              .ja = "HPポーションはLv.10まではHP 60%以下、Lv.11からは80%以下で自動使用され、他の2種はオンにすると自動で"
                    "使われます。",
              .zh = "HP药水在Lv.10及以下于HP 60%以下、Lv.11起于80%以下时自动使用；另外两种开启后自动使用。"},
             {.en = "Keep at least 100 HP potions; when you run low, farm weaker monsters.",
              .ko = "HP 물약은 최소 100개를 유지하고, 부족하면 약한 몬스터를 사냥해 모으세요.",
              .ja = "HPポーションは最低100個を保ち、少なくなったら弱いモンスターを狩って集めましょう。",
              .zh = "至少保持100瓶HP药水；不足时去狩猎较弱的怪物。"},
         }},
        {kFire, 0xFFFFA94D,
         {.en = "Critical Hit", .ko = "크리티컬(치명타)", .ja = "クリティカル", .zh = "暴击"},
         {.en = "A chance for big damage — raise it with sets & gloves",
          .ko = "확률적으로 큰 피해 — 세트·장갑으로 확률↑",
          .ja = "確率で大ダメージ — セット・手袋で確率↑",
          .zh = "几率造成大伤害 — 套装和手套提高几率"},
         {
             {.en = "When an attack lands as a critical, it deals far more damage than usual. Crits trigger by chance, "
                    "and set and glove effects add to your base crit chance.",
              .ko = "공격이 크리티컬로 터지면 평소보다 훨씬 큰 피해를 줍니다. 크리티컬은 확률로 발생하며, 기본 확률에 "
                    "세트·장갑 효과가 더해집니다.",
              .ja = "攻撃がクリティカルになると、通常よりはるかに大きなダメージを与えます。クリティカルは確率で発生し、基本確率に"
                    "セットと手袋の効果が加わります。",
              .zh = "攻击打出暴击时，会造成远高于平时的伤害。暴击按几率触发，套装和手套效果会叠加到基础暴击率上。"},
             {.en = "The set tiers give +5%, +10% and +15%; gloves give more.",
              .ko = "세트 등급별로 +5%, +10%, +15%이며 장갑으로 더 올릴 수 있습니다.",
              .ja = "セットの等級ごとに+5%、+10%、+15%で、手袋でさらに上がります。",
              .zh = "各级套装分别提供+5%、+10%、+15%，手套还能再提高。"},
         }},
        {kTopicGroups, 0xFF9D8CFF,
         {.en = "Party", .ko = "파티", .ja = "パーティ", .zh = "组队"},
         {.en = "Hunt together · shared EXP · one member leads",
          .ko = "함께 사냥 · 경험치 분배 · 한 명이 이끌기",
          .ja = "一緒に狩り · 経験値を分配 · 1人が先導",
          .zh = "一起狩猎 · 共享经验 · 一人带队"},
         {
             {.en = "In monster-dense areas a party is safer and more efficient. Create a party, invite and remove "
                    "members in a safe zone.",
              .ko = "몬스터가 많은 곳에서는 파티가 더 안전하고 효율적입니다. 파티 생성, 초대, 추방은 안전지대에서 합니다.",
              .ja = "モンスターの多い場所ではパーティの方が安全で効率的です。パーティの作成・招待・除名は安全地帯で行います。",
              .zh = "在怪物密集的区域组队更安全高效。在安全区创建队伍、邀请和移除队员。"},
             {.en = "EXP from party kills is shared, and with \"Lead party\" on for one member the others follow that "
                    "leader.",
              .ko = "파티로 잡은 몬스터의 경험치는 분배되며, 한 명이 \"파티 이끌기\"를 켜면 나머지는 그 리더를 따라갑니다.",
              .ja = "パーティで倒した経験値は分配され、1人が「パーティ先導」をオンにすると他のメンバーはそのリーダーについて"
                    "いきます。",
              .zh = "组队击杀的经验会共享；一名队员开启\"带领队伍\"后，其他队员会跟随这位队长。"},
             {.en = "The stronger the monsters, the narrower the leader's movement range.",
              .ko = "몬스터가 강할수록 리더의 이동 범위는 좁아집니다.",
              .ja = "モンスターが強いほど、リーダーの移動範囲は狭くなります。",
              .zh = "怪物越强，队长的移动范围越小。"},
         }},
    };
    // Returns the static list itself and not a copy. C++ guarantees that its construction runs
    // once, even if two threads make the first call together: the second waits until the list is
    // complete. As the list is const and nothing is added later, its elements never move.
    return topics;
}

}  // namespace sheets
