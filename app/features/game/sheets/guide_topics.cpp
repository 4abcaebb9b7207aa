// The texts of the game guide: eleven topics, each paragraph in the four languages.
#include "features/game/sheets/guide_topic.h"

namespace sheets {

namespace {
// Icon font code points of the topic icons.
constexpr char16_t kSchool = 0xe80c;     // school
// These glyphs are used by this guide alone; those shared with the rules are declared in
// guide_topic.h. Each value fits in one UTF-16 unit, which is what the topic's icon field holds.
constexpr char16_t kTarget = 0xe1b3;     // gps_fixed
constexpr char16_t kLightbulb = 0xe0f0;  // lightbulb
constexpr char16_t kInsights = 0xe8e5;   // trending_up
constexpr char16_t kBolt = 0xea0b;       // bolt
constexpr char16_t kFlag = 0xe153;       // flag
}  // namespace

// A topic's position here is its identity: initialTopic and the selected index count from 0, so
// inserting or moving an entry changes what a stored index opens, for example 0 for Game Strategy
// and 10 for Goal. Entries are filled by position as icon, ARGB colour, title, subtitle and
// paragraphs, and the languages must keep the order en, ko, ja, zh because designated initialisers
// follow declaration order. Adjacent string pieces are joined with nothing between them, so a
// space at a break has to be written inside the quotes. Paragraph numbers come from their order.
const std::vector<GuideTopic>& huntingGuideTopics() {
    static const std::vector<GuideTopic> topics = {
        {kTopicRoute, 0xFF5BD8F7,
         {.en = "Game Strategy", .ko = "게임 전략", .ja = "ゲーム戦略", .zh = "游戏攻略"},
         {.en = "Potions, stats, quests, hunting zones, gear, skills, dungeons, goal",
          .ko = "물약·능력치·퀘스트·추천 사냥터·장비·파티 스킬·던전·목표",
          .ja = "ポーション・能力値・クエスト・狩場・装備・スキル・ダンジョン・目標",
          .zh = "药水·属性·任务·狩猎场·装备·技能·地下城·目标"},
         {
             {.en = "Securing enough potions matters most: running out slows your levelling sharply. Potions come "
                    "from hunting, quests and supply crates.",
              .ko = "물약을 충분히 확보하는 것이 가장 중요합니다. 물약이 떨어지면 레벨업 속도가 크게 느려집니다. 물약은 "
                    "사냥, 퀘스트, 보급 상자에서 얻습니다.",
              .ja = "ポーションを十分に確保することが最も大切です。切らすとレベルアップが大きく遅れます。ポーションは狩り・"
                    "クエスト・補給箱から手に入ります。",
              .zh = "确保足够的药水最重要：药水用完会大幅减慢升级速度。药水可通过狩猎、任务和补给箱获得。"},
             {.en = "Add your stat points at every level-up.",
              .ko = "레벨업할 때마다 능력치 포인트를 올려 주세요.",
              .ja = "レベルアップのたびに能力値ポイントを振りましょう。",
              .zh = "每次升级都要分配属性点。"},
             {.en = "Defense (DEF) is shown from 0 to 1000; every 10 DEF means 1% less damage (DEF 123 = 12.3%, DEF "
                    "456 = 45.6%, 1000 = 100%). Set gear, cloaks and level-up points raise it, and the real "
                    "reduction is capped at 80%.",
              .ko = "방어력(DEF)은 0~1000으로 표시되며 10마다 받는 피해가 1% 줄어듭니다(DEF 123 = 12.3%, DEF 456 = "
                    "45.6%, 1000 = 100%). 세트 장비, 망토, 레벨업 포인트로 올릴 수 있고 실제 감소율은 최대 80%입니다.",
              .ja = "防御力(DEF)は0〜1000で表示され、10ごとに受けるダメージが1%減ります(DEF 123 = 12.3%、DEF 456 = "
                    "45.6%、1000 = 100%)。セット装備・マント・レベルアップポイントで上がり、実際の軽減は最大80%です。",
              .zh = "防御(DEF)显示为0~1000，每10点减少1%的伤害(DEF 123 = 12.3%，DEF 456 = 45.6%，1000 = 100%)。"
                    "套装、披风和升级点数可以提高防御，实际减伤上限为80%。"},
             {.en = "Complete quests to collect potions and supplies.",
              .ko = "퀘스트를 완료해 물약과 보급품을 모으세요.",
              .ja = "クエストを達成してポーションと補給品を集めましょう。",
              .zh = "完成任务来收集药水和补给。"},
             {.en = "With little gear or few potions, move through the zones that match your level in order: Gangdong "
                    "Cherry Blossoms up to Lv 30, Gangseo up to Lv 45, Gangbuk up to Lv 60. With plenty, try a "
                    "tougher zone.",
              .ko = "장비나 물약이 부족하면 레벨에 맞는 사냥터를 차례로 이동하세요: 강동 꽃밭 Lv 30까지, 강서 Lv 45까지, "
                    "강북 Lv 60까지. 넉넉하다면 더 어려운 사냥터에 도전해도 좋습니다.",
              .ja = "装備やポーションが少ないときは、レベルに合う狩場を順に進みましょう: 江東の花畑はLv 30まで、江西はLv "
                    "45まで、江北はLv 60まで。十分にあれば、より手強い狩場へ。",
              .zh = "装备或药水不足时，请按等级依次前往合适的狩猎场：江东花田至Lv 30，江西至Lv 45，江北至Lv 60。"
                    "资源充足时可以挑战更难的狩猎场。"},
             {.en = "Get the Vector Set as quickly as possible and wear your other gear with it.",
              .ko = "벡터 세트를 최대한 빨리 확보하고 다른 장비와 함께 착용하세요.",
              .ja = "ベクターセットをできるだけ早く手に入れ、他の装備と一緒に着用しましょう。",
              .zh = "尽快获得矢量套装，并与其他装备一起穿戴。"},
             {.en = "If you have no Chrome Set by Lv 60, get it through the quests.",
              .ko = "Lv 60까지 크롬 세트가 없다면 퀘스트로 확보하세요.",
              .ja = "Lv 60までにクロムセットがなければ、クエストで手に入れましょう。",
              .zh = "如果到Lv 60还没有铬套装，请通过任务获得。"},
             {.en = "With the Quantum Set, hunting becomes smooth and comfortable.",
              .ko = "퀀텀 세트를 갖추면 사냥이 매끄럽고 편안해집니다.",
              .ja = "クォンタムセットがあれば、狩りがスムーズで快適になります。",
              .zh = "拥有量子套装后，狩猎会变得顺畅轻松。"},
             {.en = "At Lv 40, bring an AGI-256 auth key from the G.E.M.M.A. laundry bot in Wash Alley and a silicon "
                    "photonics module from the 6G relay at Ray Station to Astra to learn one party skill: +20% "
                    "attack, +20%p critical, -20% damage taken, or an instant 40% party HP restore. One skill does "
                    "not stack between members, so a party should mix different skills.",
              .ko = "Lv 40에 세탁 골목의 G.E.M.M.A. 세탁 로봇에게서 AGI-256 인증키를, 레이 스테이션의 6G 중계기에서 실리콘 "
                    "포토닉스 모듈을 얻어 아스트라에게 가져가면 파티 스킬 하나를 배웁니다: 공격력 +20%, 치명타 +20%p, 받는 "
                    "피해 -20%, 또는 파티 HP 즉시 40% 회복. 같은 스킬은 파티원끼리 중첩되지 않으니 서로 다른 스킬을 "
                    "섞으세요.",
              .ja = "Lv 40で、洗濯横丁のG.E.M.M.A.洗濯ロボットからAGI-256認証キーを、レイステーションの6G中継器からシリコン"
                    "フォトニクスモジュールを入手してアストラに届けると、パーティスキルを1つ習得できます: 攻撃力+20%、"
                    "クリティカル+20%p、被ダメージ-20%、またはパーティHPを即時40%回復。同じスキルはメンバー間で重複しない"
                    "ので、異なるスキルを組み合わせましょう。",
              .zh = "Lv 40时，从洗衣巷的G.E.M.M.A.洗衣机器人处获得AGI-256认证密钥，从雷站的6G中继器获得硅光子模块，"
                    "交给阿斯特拉即可学会一个组队技能：攻击+20%、暴击+20%p、受到伤害-20%，或立即恢复队伍40%的HP。"
                    "同一技能在队员之间不叠加，队伍应搭配不同技能。"},
             {.en = "Dungeon hunting opens at Lv 100, which you reach in about 4 hours with enough potions and gear.",
              .ko = "던전 사냥은 Lv 100부터 열리며, 물약과 장비가 충분하면 약 4시간 만에 도달합니다.",
              .ja = "ダンジョン狩りはLv 100から解放され、ポーションと装備が十分なら約4時間で到達します。",
              .zh = "地下城狩猎在Lv 100开放，药水和装备充足时大约4小时即可达到。"},
             {.en = "The final goal is to defeat Obsidian and destroy the Nexus data center. That ends Season 1, and "
                    "Season 2 is patched in right afterwards.",
              .ko = "최종 목표는 옵시디언을 물리치고 넥서스 데이터센터를 파괴하는 것입니다. 그러면 시즌 1이 끝나고 곧바로 "
                    "시즌 2가 패치됩니다.",
              .ja = "最終目標はオブシディアンを倒し、ネクサスのデータセンターを破壊することです。それでシーズン1が終わり、"
                    "すぐにシーズン2がパッチされます。",
              .zh = "最终目标是击败黑曜石并摧毁涅克萨斯数据中心。届时第一季结束，随即更新第二季。"},
         }},
        {kSchool, 0xFF5EE6A8,
         {.en = "Beginner Hunting Tips", .ko = "초보 사냥 팁", .ja = "初心者狩りのコツ", .zh = "新手狩猎技巧"},
         {.en = "Gather potions & the Vector Set → hunt at Gangdong Cherry Blossoms",
          .ko = "물약·벡터 세트 확보 → 강동 꽃밭에서 사냥",
          .ja = "ポーションとベクターセットを確保 → 江東の花畑で狩り",
          .zh = "收集药水和矢量套装 → 在江东花田狩猎"},
         {
             {.en = "Gather potions at the Practice Field and Banpo Field, and collect Vector Set items.",
              .ko = "연습 사냥터와 반포 사냥터에서 물약을 모으고 벡터 세트 아이템을 확보하세요.",
              .ja = "練習狩場と盤浦狩場でポーションを集め、ベクターセットのアイテムを手に入れましょう。",
              .zh = "在练习狩猎场和盘浦狩猎场收集药水，并获得矢量套装物品。"},
             {.en = "After about Lv 15 there, turn on \"Auto-attack on arrival\" and the potion option, then move "
                    "slowly from the Gangdong Cherry Blossoms safe zone into the Cherry Blossoms area and hunt the "
                    "monsters that approach.",
              .ko = "그곳에서 Lv 15 정도가 되면 \"도착 후 자동 공격\"과 물약 옵션을 켜고, 강동 꽃밭 안전지대에서 꽃밭 "
                    "지역으로 천천히 이동하며 다가오는 몬스터를 사냥하세요.",
              .ja = "そこでLv 15ほどになったら「到着後の自動攻撃」とポーションのオプションをオンにし、江東の花畑の安全地帯から"
                    "花畑エリアへゆっくり移動して、近づいてくるモンスターを狩りましょう。",
              .zh = "在那里升到Lv 15左右后，打开\"到达后自动攻击\"和药水选项，从江东花田安全区慢慢进入花田区域，"
                    "狩猎靠近的怪物。"},
         }},
        {kTarget, 0xFFFFC857,
         {.en = "Basic Hunting Method", .ko = "기본 사냥법", .ja = "基本的な狩り方", .zh = "基本狩猎方法"},
         {.en = "Auto-hunt on arrival · zones matching your level · HP management",
          .ko = "도착 후 자동 사냥 · 레벨 맞는 사냥터 · HP 관리",
          .ja = "到着後の自動狩り · レベルに合う狩場 · HP管理",
          .zh = "到达后自动狩猎 · 适合等级的狩猎场 · HP管理"},
         {
             {.en = "After you arrive, nearby monsters are hunted automatically. HP potions are used automatically at "
                    "60% HP or below through Lv.10 and at 80% from Lv.11; other enabled potions are used "
                    "automatically too.",
              .ko = "도착하면 주변 몬스터를 자동으로 사냥합니다. HP 물약은 Lv.10 이하에서 HP 60%, Lv.11 이상에서 HP 80% "
                    "이하일 때 자동으로 사용되며, 켜 둔 다른 물약도 자동으로 사용됩니다.",
              .ja = "到着すると周囲のモンスターを自動で狩ります。HPポーションはLv.10まではHP 60%以下、Lv.11からは80%以下で"
                    "自動使用され、オンにした他のポーションも自動で使われます。",
              .zh = "到达后会自动狩猎附近的怪物。HP药水在Lv.10及以下于HP 60%以下、Lv.11起于80%以下时自动使用，"
                    "已开启的其他药水也会自动使用。"},
             {.en = "Station your character in a zone that matches its level: too strong is dangerous, too weak "
                    "gives little experience.",
              .ko = "레벨에 맞는 사냥터에 캐릭터를 두세요. 너무 강한 곳은 위험하고, 너무 약한 곳은 경험치가 적습니다.",
              .ja = "レベルに合う狩場にキャラクターを置きましょう。強すぎると危険で、弱すぎると経験値が少なくなります。",
              .zh = "把角色放在适合其等级的狩猎场：太强的地方危险，太弱的地方经验很少。"},
             {.en = "If HP drops quickly from time to time, use an HP potion to restore it.",
              .ko = "가끔씩 HP 가 빨리 소모되면 HP 물약을 사용해서 HP 를 회복시킵니다.",
              .ja = "ときどきHPが急に減るときは、HPポーションを使って回復しましょう。",
              .zh = "如果HP偶尔下降得很快，请使用HP药水恢复。"},
         }},
        {kLightbulb, 0xFFFFA94D,
         {.en = "Hunting Tips", .ko = "사냥 팁", .ja = "狩りのコツ", .zh = "狩猎技巧"},
         {.en = "Nearby hunt 0 m stationary · 10 m wide · hunt while moving",
          .ko = "주변 사냥 0m 정지 · 10m 넓게 · 이동하며 사냥",
          .ja = "周囲狩り 0mで静止 · 10mで広く · 移動しながら狩り",
          .zh = "周边狩猎 0米原地 · 10米大范围 · 边走边狩猎"},
         {
             {.en = "The most comfortable way is \"Auto-attack on arrival\" at 0 m: fight whatever approaches at a "
                    "spot that matches your level.",
              .ko = "가장 편한 방법은 \"도착 후 자동 공격\"을 0m로 두고, 레벨에 맞는 자리에서 다가오는 몬스터와 싸우는 "
                    "것입니다.",
              .ja = "最も楽な方法は「到着後の自動攻撃」を0mにして、レベルに合う場所で近づく敵と戦うことです。",
              .zh = "最轻松的方法是把\"到达后自动攻击\"设为0米，在适合等级的位置迎战靠近的怪物。"},
             {.en = "Up to 10 m is possible, but strong monsters may charge in, so the wider the range, the more "
                    "carefully you should hunt.",
              .ko = "최대 10m까지 가능하지만 강한 몬스터가 달려들 수 있으니, 범위가 넓을수록 더 신중하게 사냥하세요.",
              .ja = "最大10mまで設定できますが、強いモンスターが突っ込んでくることがあるので、範囲が広いほど慎重に狩りましょう。",
              .zh = "最多可设为10米，但强大的怪物可能冲过来，范围越大越要谨慎狩猎。"},
             {.en = "Keep 0 m and move the character yourself: it feels like manual hunting.",
              .ko = "0m로 두고 캐릭터를 직접 움직이면 수동 사냥처럼 즐길 수 있습니다.",
              .ja = "0mのままキャラクターを自分で動かすと、手動で狩っている感覚になります。",
              .zh = "保持0米并亲自移动角色，就像手动狩猎一样。"},
         }},
        {kTopicShield, 0xFF9D8CFF,
         {.en = "Equipping Gear", .ko = "장비 착용", .ja = "装備の着用", .zh = "装备穿戴"},
         {.en = "Obtain the Vector Set as quickly as possible",
          .ko = "벡터 세트를 가장 빠르게 확보",
          .ja = "ベクターセットをできるだけ早く確保",
          .zh = "尽快获得矢量套装"},
         {
             {.en = "Vector Set items are easy to obtain. Be sure to get them and equip them as quickly as possible.",
              .ko = "벡터(Vector) 세트 아이템은 구하기 쉽습니다. 반드시 최대한 빠르게 구해서 착용하세요.",
              .ja = "ベクター(Vector)セットのアイテムは手に入れやすいです。必ずできるだけ早く入手して着用しましょう。",
              .zh = "矢量(Vector)套装物品很容易获得。请务必尽快获得并穿戴。"},
         }},
        {kInsights, 0xFF65D9FF,
         {.en = "Stats Explained", .ko = "능력치 설명", .ja = "能力値の説明", .zh = "属性说明"},
         {.en = "What each of the 8 stats means",
          .ko = "공격·방어·공속 등 8가지 능력치의 뜻",
          .ja = "攻撃・防御・攻撃速度など8つの能力値の意味",
          .zh = "攻击·防御·攻速等8项属性的含义"},
         {
             {.en = "The expanded character panel (top left) shows your stat line, for example \"ATK 563 · DEF 130 · "
                    "CRIT 12% · AS 100 · MS 162\". Gear sets, enhancements, potions and level-up upgrades raise it.",
              .ko = "펼친 캐릭터 패널(왼쪽 위)에 \"ATK 563 · DEF 130 · CRIT 12% · AS 100 · MS 162\"처럼 능력치가 "
                    "표시됩니다. 세트 장비, 강화, 물약, 레벨업 강화로 올릴 수 있습니다.",
              .ja = "展開したキャラクターパネル(左上)に「ATK 563 · DEF 130 · CRIT 12% · AS 100 · MS 162」のように能力値が"
                    "表示されます。セット装備・強化・ポーション・レベルアップ強化で上がります。",
              .zh = "展开的角色面板(左上)会显示属性，例如\"ATK 563 · DEF 130 · CRIT 12% · AS 100 · MS 162\"。"
                    "套装、强化、药水和升级强化都能提升它们。"},
             {.en = "Attack Speed (AS) 100 is one attack per second (every 30 ticks). It starts at 70; 200 is twice "
                    "the baseline and the maximum 300 is three times (about one attack every 0.33 s). It is shown "
                    "as a plain number.",
              .ko = "공격 속도(AS) 100은 초당 1회 공격(30틱마다)입니다. 시작 값은 70이고, 200은 기본의 2배, 최대치 300은 "
                    "3배(약 0.33초마다 1회)입니다. 숫자 그대로 표시됩니다.",
              .ja = "攻撃速度(AS) 100は毎秒1回の攻撃(30ティックごと)です。初期値は70で、200は基準の2倍、最大の300は3倍"
                    "(約0.33秒に1回)です。数値のまま表示されます。",
              .zh = "攻击速度(AS) 100为每秒攻击1次(每30刻)。初始为70，200是基准的2倍，最大值300是3倍(约每0.33秒1次)。"
                    "以数字直接显示。"},
             {.en = "Each level-up point adds +0.5 AS, up to 100 points (+50, so 70 + 50 = 120). Full gear, potions "
                    "and upgrades reach about 194; 300 is the absolute cap.",
              .ko = "레벨업 포인트 1점당 AS +0.5, 최대 100점(+50, 즉 70 + 50 = 120)입니다. 풀 장비·물약·강화로 약 194까지 "
                    "오르며 300이 절대 상한입니다.",
              .ja = "レベルアップポイント1点ごとにAS +0.5、最大100点(+50、つまり70 + 50 = 120)です。フル装備・ポーション・"
                    "強化で約194に達し、300が絶対上限です。",
              .zh = "每个升级点数增加AS +0.5，最多100点(+50，即70 + 50 = 120)。满装备、药水和强化可达约194，300为绝对上限。"},
             {.en = "ATK is the damage per hit, DEF the damage reduction (10 = 1%, up to 1000), CRIT the chance in "
                    "percent of a big hit, MS the movement speed in cm/s. With Evasion, Max HP and Max MP, all 8 "
                    "stats can be raised by level-up upgrades.",
              .ko = "ATK는 1회 공격 피해, DEF는 피해 감소(10 = 1%, 최대 1000), CRIT는 큰 피해가 나는 확률(%), MS는 이동 "
                    "속도(cm/s)입니다. 회피, 최대 HP, 최대 MP까지 8가지 능력치 모두 레벨업 강화로 올릴 수 있습니다.",
              .ja = "ATKは1回の攻撃ダメージ、DEFはダメージ軽減(10 = 1%、最大1000)、CRITは大ダメージの確率(%)、MSは移動速度"
                    "(cm/s)です。回避・最大HP・最大MPを含む8つの能力値すべてをレベルアップ強化で上げられます。",
              .zh = "ATK是每次攻击的伤害，DEF是减伤(10 = 1%，最高1000)，CRIT是造成大伤害的几率(%)，MS是移动速度(cm/s)。"
                    "加上闪避、最大HP和最大MP，8项属性都可以通过升级强化提升。"},
         }},
        {kTopicUpgrade, 0xFF5EE6A8,
         {.en = "Stat Upgrades", .ko = "능력치 강화", .ja = "ステータス強化", .zh = "属性强化"},
         {.en = "Permanently boost 8 stats every level-up",
          .ko = "레벨업마다 8가지 능력치를 영구 강화",
          .ja = "レベルアップごとに8つの能力値を永久強化",
          .zh = "每次升级永久强化8项属性"},
         {
             {.en = "From level 2, each level-up grants one point. A town NPC's \"Adjust Character Stats\" spreads "
                    "them with [+] and [Max], and [Apply] makes them permanent and irreversible.",
              .ko = "레벨 2부터 레벨업마다 1포인트를 얻습니다. 마을 NPC의 \"캐릭터 능력치 조정\"에서 [+]와 [최대]로 나누고, "
                    "[적용]하면 영구적으로 반영되며 되돌릴 수 없습니다.",
              .ja = "レベル2からレベルアップごとに1ポイント得られます。町のNPCの「キャラクター能力値調整」で[+]と[最大]で"
                    "振り分け、[適用]すると永久に反映され、元に戻せません。",
              .zh = "从2级开始，每次升级获得1点。在城镇NPC的\"调整角色属性\"中用[+]和[最大]分配，按[应用]后永久生效且不可撤销。"},
             {.en = "Per point: Attack +0.1%, Max HP +0.4%, Evasion +0.2%p, damage taken -0.1%, Attack Speed +0.5, "
                    "Critical +0.2%p, Move Speed +0.8%, Max MP +0.9%, each at most 100 times (at 100: +10%, +40%, "
                    "+20%p, -10%, +50, +20%p, +80%, +90%, Max MP 100 to 190).",
              .ko = "1포인트당 공격력 +0.1%, 최대 HP +0.4%, 회피 +0.2%p, 받는 피해 -0.1%, 공격 속도 +0.5, 치명타 +0.2%p, "
                    "이동 속도 +0.8%, 최대 MP +0.9%이며 각각 최대 100회입니다(100회 시 +10%, +40%, +20%p, -10%, +50, "
                    "+20%p, +80%, +90%, 최대 MP 100→190).",
              .ja = "1ポイントごとに攻撃力+0.1%、最大HP+0.4%、回避+0.2%p、被ダメージ-0.1%、攻撃速度+0.5、クリティカル"
                    "+0.2%p、移動速度+0.8%、最大MP+0.9%で、それぞれ最大100回です(100回で+10%、+40%、+20%p、-10%、+50、"
                    "+20%p、+80%、+90%、最大MP 100→190)。",
              .zh = "每点：攻击+0.1%、最大HP+0.4%、闪避+0.2%p、受到伤害-0.1%、攻击速度+0.5、暴击+0.2%p、移动速度+0.8%、"
                    "最大MP+0.9%，每项最多100次(100次时+10%、+40%、+20%p、-10%、+50、+20%p、+80%、+90%，最大MP 100→190)。"},
             {.en = "All eight need 800 points (level 800+). Upgrades multiply with gear and potions; the overall caps "
                    "are Evasion 80% and Move Speed +100%.",
              .ko = "8가지를 모두 채우려면 800포인트(레벨 800 이상)가 필요합니다. 강화는 장비·물약과 곱해지며, 전체 상한은 "
                    "회피 80%, 이동 속도 +100%입니다.",
              .ja = "8つすべてには800ポイント(レベル800以上)が必要です。強化は装備・ポーションと掛け合わされ、全体の上限は"
                    "回避80%、移動速度+100%です。",
              .zh = "8项全部加满需要800点(800级以上)。强化与装备和药水相乘，总上限为闪避80%、移动速度+100%。"},
         }},
        {kTopicDrink, 0xFFFF6E8A,
         {.en = "Auto Potion Hunting", .ko = "물약 자동 사냥", .ja = "ポーション自動狩り", .zh = "药水自动狩猎"},
         {.en = "Stock 100 HP potions · auto-use everything else",
          .ko = "HP 물약 100개 확보 · 그 외 자동 사용",
          .ja = "HPポーションを100個確保 · その他は自動使用",
          .zh = "储备100瓶HP药水 · 其余自动使用"},
         {
             {.en = "When you are low on HP potions, hunt weaker monsters until you have gathered at least 100.",
              .ko = "HP 물약이 부족하면 최소 100개를 모을 때까지 약한 몬스터를 사냥하세요.",
              .ja = "HPポーションが少ないときは、100個以上集まるまで弱いモンスターを狩りましょう。",
              .zh = "HP药水不足时，先狩猎较弱的怪物，直到收集到至少100瓶。"},
             {.en = "With almost none left, create an auto-hunt and turn off \"Auto-use HP potions\" to keep them while "
                    "you farm weaker monsters.",
              .ko = "거의 없다면 자동 사냥을 만들고 \"HP 물약 자동 사용\"을 꺼서 물약을 아끼며 약한 몬스터를 사냥하세요.",
              .ja = "ほとんど残っていなければ、自動狩りを作って「HPポーション自動使用」をオフにし、温存しながら弱いモンスター"
                    "を狩りましょう。",
              .zh = "几乎没有药水时，创建自动狩猎并关闭\"自动使用HP药水\"，在狩猎弱怪时节省药水。"},
             {.en = "With at least 100, go back to a zone that matches your level and hunt while moving.",
              .ko = "100개 이상이 되면 레벨에 맞는 사냥터로 돌아가 이동하며 사냥하세요.",
              .ja = "100個以上になったら、レベルに合う狩場に戻って移動しながら狩りましょう。",
              .zh = "有了至少100瓶后，回到适合等级的狩猎场边走边狩猎。"},
             {.en = "For all other potions, simply turn on the auto-use option.",
              .ko = "그 외 물약은 자동 사용 옵션을 켜 놓으면 됩니다.",
              .ja = "その他のポーションは、自動使用オプションをオンにしておけば大丈夫です。",
              .zh = "其他药水只需打开自动使用选项即可。"},
         }},
        {kTopicGroups, 0xFF65D9FF,
         {.en = "Party Hunting", .ko = "파티 사냥", .ja = "パーティ狩り", .zh = "组队狩猎"},
         {.en = "Many monsters? Form a party → one member leads",
          .ko = "몬스터 많으면 파티 결성 → 한 명이 이끌기",
          .ja = "モンスターが多いならパーティ結成 → 1人が先導",
          .zh = "怪物多？组队 → 由一人带队"},
         {
             {.en = "Where there are many monsters, form a party and let one member hunt with the \"Lead party\" "
                    "option.",
              .ko = "몬스터가 많은 곳에서는 파티를 만들고 한 명이 \"파티 이끌기\" 옵션으로 사냥하게 하세요.",
              .ja = "モンスターが多い場所ではパーティを組み、1人が「パーティ先導」オプションで狩りましょう。",
              .zh = "怪物多的地方请组队，并让一名队员开启\"带领队伍\"选项狩猎。"},
             {.en = "The stronger the monsters, the narrower the movement range.",
              .ko = "몬스터가 강할수록 이동 범위는 좁아집니다.",
              .ja = "モンスターが強いほど、移動範囲は狭くなります。",
              .zh = "怪物越强，移动范围越小。"},
         }},
        {kBolt, 0xFFFFC857,
         {.en = "Party Skills", .ko = "파티 스킬", .ja = "パーティスキル", .zh = "组队技能"},
         {.en = "Lv40 party-wide buffs · unlock quest · how to use",
          .ko = "Lv40 파티 전원 강화 · 습득 퀘스트 · 사용법",
          .ja = "Lv40 パーティ全体強化 · 習得クエスト · 使い方",
          .zh = "Lv40 全队增益 · 解锁任务 · 使用方法"},
         {
             {.en = "At Lv 40 you can learn one \"Party Protocol\" skill: Firepower Sync (party attack +20%), "
                    "Precision Compute (party critical +20%p, at most 80%), Distributed Shield (party damage taken "
                    "-20%) or Emergency Repair (instantly 40% of each member's max HP). It works on you and party "
                    "members within 20 m.",
              .ko = "Lv 40에 \"파티 프로토콜\" 스킬 하나를 배울 수 있습니다: 화력 동기화(파티 공격력 +20%), 정밀 연산(파티 "
                    "치명타 +20%p, 최대 80%), 분산 방어막(파티 받는 피해 -20%), 긴급 수리(각 파티원 최대 HP의 40% 즉시 "
                    "회복). 나와 20m 안의 파티원에게 적용됩니다.",
              .ja = "Lv 40で「パーティプロトコル」スキルを1つ習得できます: 火力同期(パーティ攻撃力+20%)、精密演算(パーティ"
                    "クリティカル+20%p、最大80%)、分散シールド(パーティ被ダメージ-20%)、緊急修理(各メンバーの最大HPの40%を"
                    "即時回復)。自分と20m以内のパーティメンバーに効果があります。",
              .zh = "Lv 40可学会一个\"组队协议\"技能：火力同步(全队攻击+20%)、精密运算(全队暴击+20%p，最高80%)、"
                    "分布式护盾(全队受到伤害-20%)或紧急修复(立即恢复每名队员最大HP的40%)。对自己和20米内的队员生效。"},
             {.en = "The unlock quest \"Restore the Distributed Combat Network\": get the AGI-256 auth key from the "
                    "G.E.M.M.A. laundry bot (Lv50) in Wash Alley (every eligible party member gets one; solo always), "
                    "then a broken silicon photonics module from the sealed 6G relay while hunting at Ray Station, "
                    "and bring both to Astra. The parts cannot be traded and can be gathered again per character.",
              .ko = "습득 퀘스트 \"분산 전투망 복구\": 세탁 골목의 G.E.M.M.A. 세탁 로봇(Lv50)에게서 AGI-256 인증키를 얻고"
                    "(조건을 갖춘 파티원 모두 획득, 솔로는 항상), 레이 스테이션에서 사냥하며 봉인된 6G 중계기의 고장 난 "
                    "실리콘 포토닉스 모듈을 얻어 둘 다 아스트라에게 가져가세요. 부품은 거래할 수 없고 캐릭터마다 다시 모을 "
                    "수 있습니다.",
              .ja = "習得クエスト「分散戦闘ネットワークの復旧」: 洗濯横丁のG.E.M.M.A.洗濯ロボット(Lv50)からAGI-256認証キーを"
                    "入手し(条件を満たすパーティメンバー全員が入手、ソロは常に入手)、レイステーションで狩りをしながら封印された"
                    "6G中継器の壊れたシリコンフォトニクスモジュールを手に入れ、両方をアストラに届けます。部品は取引できず、"
                    "キャラクターごとに再入手できます。",
              .zh = "解锁任务\"恢复分布式战斗网络\"：从洗衣巷的G.E.M.M.A.洗衣机器人(Lv50)处获得AGI-256认证密钥(符合条件的"
                    "队员都能获得，单人必定获得)，再在雷站狩猎时从封印的6G中继器获得损坏的硅光子模块，两者都交给阿斯特拉。"
                    "部件不可交易，每个角色可以重新收集。"},
             {.en = "The learned skill sits in the Lv40 slot around the joystick and costs 50 MP. Firepower, Precision "
                    "and Shield last 120 s with a 120 s cooldown; Emergency Repair can be used every 3 s. The same "
                    "skill does not stack between members; solo, it applies to you only.",
              .ko = "배운 스킬은 조이스틱 주변의 Lv40 슬롯에 놓이며 MP 50을 씁니다. 화력·정밀·방어막은 120초 지속에 재사용 "
                    "대기 120초, 긴급 수리는 3초마다 쓸 수 있습니다. 같은 스킬은 파티원끼리 중첩되지 않으며, 솔로일 때는 "
                    "나에게만 적용됩니다.",
              .ja = "習得したスキルはジョイスティック周りのLv40スロットに置かれ、MPを50消費します。火力・精密・シールドは"
                    "120秒持続で再使用まで120秒、緊急修理は3秒ごとに使えます。同じスキルはメンバー間で重複せず、ソロでは"
                    "自分にのみ効果があります。",
              .zh = "学会的技能位于摇杆周围的Lv40栏位，消耗50 MP。火力、精密和护盾持续120秒，冷却120秒；紧急修复每3秒"
                    "可用一次。同一技能在队员之间不叠加；单人时只对自己生效。"},
         }},
        {kFlag, 0xFFFFC857,
         {.en = "Goal", .ko = "목표", .ja = "目標", .zh = "目标"},
         {.en = "Capture Obsidian · destroy the Nexus data center",
          .ko = "옵시디언 포획 · 넥서스 데이터센터 파괴",
          .ja = "オブシディアン捕獲 · ネクサスのデータセンター破壊",
          .zh = "捕获黑曜石 · 摧毁涅克萨斯数据中心"},
         {
             {.en = "Capture the true Obsidian.",
              .ko = "진정한 옵시디언(Obsidian)을 사로잡습니다.",
              .ja = "真のオブシディアン(Obsidian)を捕らえます。",
              .zh = "捕获真正的黑曜石(Obsidian)。"},
             {.en = "Destroy the Nexus data center.",
              .ko = "넥서스(Nexus)의 데이터센터를 파괴합니다.",
              .ja = "ネクサス(Nexus)のデータセンターを破壊します。",
              .zh = "摧毁涅克萨斯(Nexus)的数据中心。"},
             {.en = "You will need a set stronger than the Quantum Set, and gloves, a cloak and pants besides.",
              .ko = "퀀텀 세트보다 강한 세트와 함께 장갑, 망토, 바지가 필요합니다.",
              .ja = "クォンタムセットより強いセットに加え、手袋・マント・ズボンが必要です。",
              .zh = "需要比量子套装更强的套装，另外还需要手套、披风和裤子。"},
         }},
    };
    // The list is built on the first call, once even if threads call together, and each later call
    // returns the same object, so callers may keep a pointer to it. Some figures appear in more
    // than one topic and have to be changed together in all four languages: the party skill
    // effects stand in both Game Strategy and Party Skills, and the attack speed gain of 0.5 per
    // point, 100 points giving +50, stands in both Stats Explained and Stat Upgrades.
    return topics;
}

}  // namespace sheets
