/*
 * Holds the skills in two tables joined by id: one with the icon, cost, timing and tier, the other
 * with the name and description in four languages. displayLabel and displayDesc carry a skill's id
 * from the first table to the second, so the order of rows may differ but the spelling of the ids
 * may not. skillFailText works apart from them and turns the reason for a refused skill into a
 * message. The tables are constinit, so they are filled before dynamic initialization starts and
 * can be read during it.
 */
#include "game_data/skill_catalog.h"

namespace catalogs {

namespace {

// The translated half of a skill. It is private to this file: other code reaches it through the
// SkillDef methods below, which look the row up anew at each call.
struct SkillText {
    const char* id;
    l10n::LocalizedText label;
    l10n::LocalizedText desc;
};

// One message per reason. The key field is named id like that of the other rows held in a
// CatalogTable, although it is no skill id.
struct FailText {
    const char* id;  // the refusal reason
    l10n::LocalizedText text;
};

// A new skill needs a row here and one in kSkillCatalog under the same id. The amounts in the
// descriptions are plain text, so they have to be changed together with the values they repeat:
// skill_party_attack says 120s, and its catalog row has duration 120 and cooldown 120, which is
// what lets the text say that casting again on expiry keeps the effect up. In skill_party_crit, %p
// means percentage points: a chance of 30% becomes 50%, not 36%, and 70% stops at the stated
// maximum of 80%.
constinit const CatalogTable<SkillText, 16> kSkillTexts{std::to_array<SkillText>({
    {"skill_scatter_burst",
     {.en = "Scatter Burst", .ko = "산탄 난사", .ja = "スクラップ散弾", .zh = "散射爆发"},
     {.en = "Sprays scrap shrapnel in a forward cone, hitting multiple enemies at once.",
      .ko = "고철 파편을 전방 부채꼴로 흩뿌려 여러 적을 동시에 타격한다.",
      .ja = "スクラップの破片を前方扇状にばらまき、複数の敵を同時に攻撃する。",
      .zh = "向前方扇形喷射废铁碎片，同时打击多个敌人。"}},
    {"skill_flame_vortex",
     {.en = "Flame Vortex", .ko = "화염 소용돌이", .ja = "火炎の渦", .zh = "火焰漩涡"},
     {.en = "Nature's flame — the one thing the AI never learned — sweeps around you.",
      .ko = "AI가 끝내 학습하지 못한 자연의 불꽃이 주위를 휩쓴다.",
      .ja = "AIがついに学習できなかった自然の炎が周囲を薙ぎ払う。",
      .zh = "AI始终无法学习的自然之火席卷四周。"}},
    {"skill_overcurrent_field",
     {.en = "Overcurrent", .ko = "과전류 방출", .ja = "過電流放出", .zh = "过载电流"},
     {.en = "Floods nearby circuits with overcurrent, scorching close enemies. Short cooldown.",
      .ko = "주변 회로에 과전류를 흘려 가까운 적들을 지진다. 재사용 대기가 짧다.",
      .ja = "周囲の回路に過電流を流し、近くの敵を焼く。クールダウンが短い。",
      .zh = "向周围电路释放过载电流，灼烧近处敌人。冷却时间短。"}},
    {"skill_energy_shield",
     {.en = "Energy Shield", .ko = "에너지 실드", .ja = "エネルギーシールド", .zh = "能量护盾"},
     {.en = "Deploys a barrier from reserve batteries, greatly reducing damage taken for a while.",
      .ko = "비축 배터리로 방어막을 전개해 잠시 받는 피해를 크게 줄인다.",
      .ja = "備蓄バッテリーで防御膜を展開し、しばらく被ダメージを大きく減らす。",
      .zh = "用储备电池展开防护罩，短时间内大幅减少受到的伤害。"}},
    {"skill_signal_jammer",
     {.en = "Signal Jammer", .ko = "신호 교란탄", .ja = "信号ジャマー", .zh = "信号干扰弹"},
     {.en = "Detonates a wide burst that jacks the AI's 5G/6G command channels.",
      .ko = "AI의 명령 채널(5G/6G)을 잭하는 광역 폭발을 일으킨다.",
      .ja = "AIの命令チャネル(5G/6G)をジャックする広域爆発を起こす。",
      .zh = "引发大范围爆炸，劫持AI的5G/6G指令频道。"}},
    {"skill_data_glitch",
     {.en = "Data Glitch", .ko = "데이터 글리치 폭발", .ja = "データグリッチ爆発", .zh = "数据故障爆炸"},
     {.en = "Injects out-of-distribution noise, causing cascading errors over a wide area.",
      .ko = "학습 분포 밖의 노이즈를 주입해 넓은 범위에 연쇄 오류를 일으킨다.",
      .ja = "学習分布外のノイズを注入し、広範囲に連鎖エラーを起こす。",
      .zh = "注入分布外噪声，在大范围内引发连锁错误。"}},
    {"skill_plasma_shot",
     {.en = "Plasma Shot", .ko = "플라즈마 사격", .ja = "プラズマ射撃", .zh = "等离子射击"},
     {.en = "Overdischarges your battery to fire an energy bolt at the nearest enemy.",
      .ko = "휴대 배터리를 과방전시켜 최근접 적에게 에너지 탄을 쏜다.",
      .ja = "携帯バッテリーを過放電させ、最寄りの敵にエネルギー弾を撃つ。",
      .zh = "过度放电便携电池，向最近的敌人射出能量弹。"}},
    {"skill_homing_missile",
     {.en = "Homing Missile", .ko = "유도 미사일", .ja = "誘導ミサイル", .zh = "制导导弹"},
     {.en = "Locks on, then a missile built from salvage scores a guaranteed hit.",
      .ko = "적을 락온한 뒤 회수 부품으로 만든 미사일이 확정 명중한다.",
      .ja = "敵をロックオンし、回収部品製ミサイルが確定命中する。",
      .zh = "锁定敌人后，用回收零件制造的导弹必定命中。"}},
    {"skill_orbital_strike",
     {.en = "Orbital Strike", .ko = "오비탈 스트라이크", .ja = "オービタルストライク", .zh = "轨道打击"},
     {.en = "A counter-hacked satellite drops a strike on the marked spot moments later.",
      .ko = "역해킹한 위성이 잠시 후 그 지점에 낙뢰를 내리꽂는다.",
      .ja = "逆ハッキングした衛星が少し後にその地点へ落雷を叩き込む。",
      .zh = "被反向入侵的卫星稍后向标记点降下雷击。"}},
    {"skill_hijack_drone",
     {.en = "Hijacked Drone", .ko = "역해킹 드론", .ja = "逆ハックドローン", .zh = "反制无人机"},
     {.en = "Hijacks an enemy drone to boost your attacks for a while.",
      .ko = "적 드론을 탈취해 잠시 동안 내 공격을 강화한다.",
      .ja = "敵ドローンを乗っ取り、しばらく攻撃を強化する。",
      .zh = "劫持敌方无人机，短时间强化你的攻击。"}},
    {"skill_party_heal",
     {.en = "Emergency Repair Protocol",
      .ko = "긴급 복구 프로토콜",
      .ja = "緊急復旧プロトコル",
      .zh = "紧急修复协议"},
     {.en = "Instantly restores 40% of max HP to you and nearby party members (within 20m).",
      .ko = "나와 주변 파티원(20m 이내)의 최대 HP 40%를 즉시 회복한다.",
      .ja = "自分と周囲のパーティメンバー(20m以内)の最大HPの40%を即時回復する。",
      .zh = "立即为自己和周围队友(20米以内)恢复40%最大生命值。"}},
    {"skill_party_attack",
     {.en = "Firepower Sync Protocol",
      .ko = "화력 동기화 프로토콜",
      .ja = "火力同期プロトコル",
      .zh = "火力同步协议"},
     {.en = "Boosts nearby party members' attack power by 20% for 120s. Cast again on expiry to keep it up.",
      .ko = "주변 파티원(20m 이내)의 공격력을 120초간 20% 높인다. 만료 시 다시 시전해 상시 유지한다.",
      .ja = "周囲のパーティメンバー(20m以内)の攻撃力を120秒間20%上げる。失効時に再詠唱して維持する。",
      .zh = "使周围队友(20米以内)的攻击力提升20%，持续120秒。到期后再次施放可持续维持。"}},
    {"skill_party_crit",
     {.en = "Precision Compute Protocol",
      .ko = "정밀 연산 프로토콜",
      .ja = "精密演算プロトコル",
      .zh = "精密运算协议"},
     {.en = "Raises nearby party members' basic-attack critical chance by 20%p (max 80%) for 120s.",
      .ko = "주변 파티원(20m 이내)의 기본 공격 크리티컬 확률을 120초간 20%p 높인다(최대 80%).",
      .ja = "周囲のパーティメンバー(20m以内)の通常攻撃クリティカル率を120秒間20%p上げる（最大80%）。",
      .zh = "使周围队友(20米以内)的普通攻击暴击率提升20%p，持续120秒（上限80%）。"}},
    {"skill_party_defense",
     {.en = "Distributed Shield Protocol",
      .ko = "분산 방호 프로토콜",
      .ja = "分散防護プロトコル",
      .zh = "分布式防护协议"},
     {.en = "Reduces damage taken by nearby party members by 20% for 120s.",
      .ko = "주변 파티원(20m 이내)이 받는 피해를 120초간 20% 줄인다.",
      .ja = "周囲のパーティメンバー(20m以内)の被ダメージを120秒間20%減らす。",
      .zh = "使周围队友(20米以内)所受伤害降低20%，持续120秒。"}},
    {"skill_party_mana",
     {.en = "Energy Redistribution Protocol",
      .ko = "에너지 재분배 프로토콜",
      .ja = "エネルギー再分配プロトコル",
      .zh = "能量再分配协议"},
     {.en = "Instantly restores 30% of max MP for yourself and nearby party members (within 20m).",
      .ko = "자신과 주변 파티원(20m 이내)의 최대 MP를 30% 즉시 회복한다.",
      .ja = "自分と周囲のパーティメンバー(20m以内)の最大MPを30%即時回復する。",
      .zh = "立即为自己和周围队友(20米以内)恢复30%最大法力值。"}},
    {"skill_party_haste",
     {.en = "Overclock Protocol",
      .ko = "화력 가속 프로토콜",
      .ja = "オーバークロックプロトコル",
      .zh = "超频协议"},
     {.en = "Greatly increases attack speed for yourself and nearby party members (within 20m) for 120s.",
      .ko = "자신과 주변 파티원(20m 이내)의 공격속도를 120초간 크게 높인다.",
      .ja = "120秒間、自分と周囲のパーティメンバー(20m以内)の攻撃速度を大きく上げる。",
      .zh = "在120秒内大幅提升自己和周围队友(20米以内)的攻击速度。"}},
})};

// not_learned and skill_learned are opposites: the first is for a protocol the player does not
// have yet, the second for one the player already has. Despite its prefix, skill_learned is a
// reason and has no row in the skill tables.
constinit const CatalogTable<FailText, 4> kFailTexts{std::to_array<FailText>({
    {"no_mp", {.en = "Not enough MP", .ko = "MP가 부족합니다", .ja = "MPが足りません", .zh = "MP不足"}},
    {"cooldown",
     {.en = "Still on cooldown",
      .ko = "아직 재사용 대기 중입니다",
      .ja = "クールダウン中です",
      .zh = "技能冷却中"}},
    {"not_learned",
     {.en = "Protocol not learned yet",
      .ko = "아직 배우지 않은 프로토콜입니다",
      .ja = "まだ習得していないプロトコルです",
      .zh = "尚未习得该协议"}},
    {"skill_learned",
     {.en = "Protocol already learned",
      .ko = "이미 배운 프로토콜입니다",
      .ja = "すでに習得済みのプロトコルです",
      .zh = "已习得该协议"}},
})};

// Kept outside kFailTexts because it belongs to no single reason. It names no cause, so it can
// stand in for a reason that the table does not list.
constexpr l10n::LocalizedText kGenericFail{.en = "Cannot use right now",
                                           .ko = "지금은 사용할 수 없습니다",
                                           .ja = "今は使用できません",
                                           .zh = "现在无法使用"};

}  // namespace

// Columns: id, short name, icon, colour, MP, cooldown s, tier, duration s, delay s.
constinit const CatalogTable<SkillDef, 16> kSkillCatalog{std::to_array<SkillDef>({
    {"skill_scatter_burst", "Scatter Burst", 0xE4DC, 0xFFFF9E40, 14, 6, "basic", 0, 0},
    {"skill_flame_vortex", "Flame Vortex", 0xF7E4, 0xFFFF5722, 20, 8, "basic", 0, 0},
    {"skill_overcurrent_field", "Overcurrent", 0xE0B7, 0xFFFFD740, 12, 4, "basic", 0, 0},
    {"skill_energy_shield", "Energy Shield", 0xF3ED, 0xFF40C4FF, 24, 30, "basic", 0, 0},
    {"skill_signal_jammer", "Signal Jammer", 0xF519, 0xFFB388FF, 30, 25, "advanced", 10, 0},
    {"skill_data_glitch", "Data Glitch", 0xF188, 0xFF69F0AE, 32, 30, "advanced", 10, 0},
    {"skill_plasma_shot", "Plasma Shot", 0xE0B6, 0xFF18FFFF, 12, 5, "basic", 0, 0},
    {"skill_homing_missile", "Homing Missile", 0xF135, 0xFFFF7043, 18, 10, "advanced", 0, 1},
    {"skill_orbital_strike", "Orbital Strike", 0xF7C0, 0xFFFFEB3B, 25, 18, "advanced", 0, 1},
    {"skill_hijack_drone", "Hijacked Drone", 0xF544, 0xFF80D8FF, 25, 40, "advanced", 20, 0},
    {"skill_party_heal", "Emergency Repair", 0xF21E, 0xFF69F0AE, 50, 3, "party", 0, 0},
    {"skill_party_attack", "Firepower Sync", 0xF625, 0xFFFFA726, 50, 120, "party", 120, 0},
    {"skill_party_crit", "Precision Compute", 0xF05B, 0xFFFFD54F, 50, 120, "party", 120, 0},
    {"skill_party_defense", "Distributed Shield", 0xE574, 0xFF4DD0E1, 50, 120, "party", 120, 0},
    {"skill_party_mana", "Energy Redistribute", 0xF240, 0xFF448AFF, 60, 6, "party", 0, 0},
    {"skill_party_haste", "Overclock", 0xE0B7, 0xFF80D8FF, 50, 120, "party", 120, 0},
})};

// The label can be longer than name: for skill_party_heal the text table gives "Emergency Repair
// Protocol" in English, while name holds "Emergency Repair". The fallback ignores lang, so a skill
// without a text row appears under its English short name in each language. The id is viewed as
// Latin-1, which makes no copy and fits because the ids are plain ASCII.
QString SkillDef::displayLabel(l10n::Lang lang) const {
    const SkillText* text = kSkillTexts.find(QLatin1StringView(id));
    return text ? text->label.in(lang) : QString::fromUtf8(name);
}

// Unlike displayLabel, this has no short form in the catalog row to fall back on, so a skill
// without a text row gives an empty description.
QString SkillDef::displayDesc(l10n::Lang lang) const {
    const SkillText* text = kSkillTexts.find(QLatin1StringView(id));
    return text ? text->desc.in(lang) : QString();
}

// In English, "cooldown" gives "Still on cooldown", and a reason missing from kFailTexts, say
// "stunned", gives "Cannot use right now". The caller therefore gets a message for an unlisted
// reason too and need not check it first.
QString skillFailText(l10n::Lang lang, QStringView reason) {
    const FailText* fail = kFailTexts.find(reason);
    // Both branches are constant objects of the same type, so the conditional picks one without
    // copying it, and in() then chooses the language.
    return (fail ? fail->text : kGenericFail).in(lang);
}

}  // namespace catalogs
