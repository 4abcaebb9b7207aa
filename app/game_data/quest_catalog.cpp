/*
 * Supplies the title and description of a quest in four languages from one table keyed by quest
 * id. Both lookups find the row and then let its LocalizedText pick the language; they differ when
 * the id has no row, where the title falls back to the id and the description to an empty text.
 * Item names are written out in the texts and not taken from the material catalog, so renaming the
 * Broken Battery there leaves quest_1 as it is.
 */
#include "game_data/quest_catalog.h"

#include "game_data/catalog_table.h"

namespace catalogs {

namespace {

// One row of the quest table. Its texts are filled with designated initializers, which C++ accepts
// only in declaration order, so a new row lists en, ko, ja and zh in that order.
struct QuestText {
    const char* id;
    l10n::LocalizedText title;
    l10n::LocalizedText desc;
};

// Adjacent string pieces are joined with nothing between them. English and Korean pieces therefore
// carry their own space at the break, while Japanese ones can be cut inside a word, such as ポーショ
// and ン10個を, and must get no space there. Amounts are repeated in each translation: quest_1 names
// 1 battery and 50, 10 and 10 potions four times, so changing one amount means editing four texts.
constinit const CatalogTable<QuestText, 8> kQuestTexts{std::to_array<QuestText>({
    {"quest_1",
     {.en = "Recover a Broken Battery",
      .ko = "망가진 배터리 회수",
      .ja = "壊れたバッテリー回収",
      .zh = "回收破损电池"},
     {.en = "Bring 1 broken battery to receive 50 HP potions, 10 critical potions, and 10 attack speed "
            "potions.",
      .ko = "망가진 배터리 1개를 가져오면 HP 물약 50개, 크리티컬 물약 10개, 공격 속도 물약 10개를 드립니다.",
      .ja = "壊れたバッテリーを1個持ってくるとHPポーション50個、クリティカルポーション10個、攻撃速度ポーショ"
            "ン10個を"
            "差し上げます。",
      .zh = "带来1个破损电池即可获得50个HP药水、10个暴击药水和10个攻击速度药水。"}},
    {"quest_2",
     {.en = "Collect Scrap Parts", .ko = "고철 부품 수집", .ja = "スクラップ部品収集", .zh = "收集废旧零件"},
     {.en = "Gather 5 scrap parts to receive 20 attack speed potions.",
      .ko = "고철 부품 5개를 모아오면 공격속도 물약 20개를 드립니다.",
      .ja = "スクラップ部品を5個集めると攻撃速度ポーション20個を差し上げます。",
      .zh = "收集5个废旧零件即可获得20个攻速药水。"}},
    {"quest_3",
     {.en = "Recover Damaged Circuit Boards",
      .ko = "손상된 회로판 회수",
      .ja = "破損した回路基板回収",
      .zh = "回收受损电路板"},
     {.en = "Bring 3 damaged circuit boards to receive 20 crit potions.",
      .ko = "손상된 회로판 3개를 가져오면 크리티컬 물약 20개를 드립니다.",
      .ja = "破損した回路基板を3個持ってくるとクリティカルポーション20個を差し上げます。",
      .zh = "带来3个受损电路板即可获得20个暴击药水。"}},
    {"quest_4",
     {.en = "Secure a Data Fragment",
      .ko = "데이터 조각 확보",
      .ja = "データの欠片確保",
      .zh = "获取数据碎片"},
     {.en = "Bring 1 data fragment to receive 3 recovery crates.",
      .ko = "데이터 조각 1개를 가져오면 회수 상자 3개를 드립니다.",
      .ja = "データの欠片を1個持ってくると回収ボックス3個を差し上げます。",
      .zh = "带来1个数据碎片即可获得3个回收箱。"}},
    {"quest_chrome",
     {.en = "Assemble the Chrome Set", .ko = "크롬 세트 완성", .ja = "クロムセット完成", .zh = "组装铬套装"},
     {.en = "Bring Pete the recovered parts to receive the full Chrome set (weapon, armor, accessory).",
      .ko = "회수한 부품을 피트에게 가져오면 크롬 세트(무기·방어구·장신구) 전부를 드립니다.",
      .ja = "回収した部品をピートに持ってくると、クロムセット(武器・防具・装身具)を全て差し上げます。",
      .zh = "把回收的部件带给皮特，即可获得整套铬套装(武器·防具·饰品)。"}},
    {"quest_skill_1",
     {.en = "Combat Protocol Awakening",
      .ko = "전투 프로토콜 각성",
      .ja = "戦闘プロトコル覚醒",
      .zh = "战斗协议觉醒"},
     {.en =
          "Bring Swat a corrupted NPU chip and parts, and he will burn a combat protocol into your circuit. "
          "Choose one basic protocol to learn.",
      .ko = "스왓에게 오염된 NPU 신경망 칩과 부품을 가져가면 네 회로에 전투 프로토콜을 구워 준다. "
            "기초 프로토콜 중 하나를 선택해 습득한다.",
      .ja = "スワットに汚染されたNPUチップと部品を届けると、回路に戦闘プロトコルを焼き込んでくれる。"
            "基礎プロトコルから1つ選んで習得する。",
      .zh = "把被污染的NPU芯片和零件交给斯瓦特，他会把战斗协议烧录进你的回路。从基础协议中选择一个习得。"}},
    {"quest_skill_2",
     {.en = "Advanced Protocol Unlock",
      .ko = "고급 프로토콜 해금",
      .ja = "高級プロトコル解放",
      .zh = "高级协议解锁"},
     {.en = "Astra's research needs damaged AI GPU modules and power. Deliver them and she will unlock one "
            "advanced combat protocol for you.",
      .ko = "아스트라의 연구에는 손상된 AI GPU 모듈과 동력이 필요하다. 납품하면 고급 전투 프로토콜 중 하나를 "
            "개방해 준다.",
      .ja = "アストラの研究には損傷したAI "
            "GPUモジュールと動力が必要だ。納品すれば高級戦闘プロトコルを1つ解放して"
            "くれる。",
      .zh = "阿斯特拉的研究需要受损的AI GPU模块和能源。交付后她会为你解锁一个高级战斗协议。"}},
    {"quest_skill_3",
     {.en = "Restore the Distributed Combat Network",
      .ko = "분산 전투망 복구",
      .ja = "分散戦闘網の復旧",
      .zh = "修复分布式战斗网络"},
     {.en =
          "Defeat the G.E.M.M.A. laundry bot in Wash Alley to obtain an AGI-256 auth key, then recover a "
          "broken "
          "silicon photonics module from the 6G relay at Ray Station. Bring both to Astra to learn one party "
          "protocol that empowers your whole party.",
      .ko =
          "빨래골목의 G.E.M.M.A. 세탁봇을 처치해 AGI-256 인증 키를 얻고, 가오리역의 6G 광중계함에서 파손된 "
          "실리콘 포토닉스 모듈을 회수하라. 둘을 아스트라에게 가져가면 파티 전원을 강화하는 파티 프로토콜 중 "
          "하나를 습득한다.",
      .ja =
          "洗濯路地のG.E.M.M.A.洗濯ボットを倒してAGI-256認証キーを入手し、ガオリ駅の6G光中継器から破損した"
          "シリコンフォトニクスモジュールを回収せよ。両方をアストラに届けると、パーティ全員を強化するパーティ"
          "プロトコルを一つ習得できる。",
      .zh =
          "在洗衣巷击败G.E.M.M.A.洗衣机器人以获得AGI-256认证密钥，再从鳐鱼站的6G光中继器回收一枚损坏的硅光子"
          "模块。将两者交给阿斯特拉，即可习得一项强化全队的队伍协议。"}},
})};

}  // namespace

// Asking for "quest_1" in Korean gives 망가진 배터리 회수. An id without a row, say "quest_9", comes back
// as it is, so the caller still has something to show. toString copies the characters, so that
// result does not depend on the caller's buffer.
QString questTitle(l10n::Lang lang, QStringView questId) {
    const QuestText* quest = kQuestTexts.find(questId);
    return quest ? quest->title.in(lang) : questId.toString();
}

// A missing row gives an empty text and not the id, so a caller can test isEmpty() to leave the
// description out.
QString questDesc(l10n::Lang lang, QStringView questId) {
    const QuestText* quest = kQuestTexts.find(questId);
    return quest ? quest->desc.in(lang) : QString();
}

}  // namespace catalogs
