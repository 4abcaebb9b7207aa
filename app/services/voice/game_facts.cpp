/*
 * Builds the Korean Markdown text of game facts from two hand-kept tables, one of monsters and one
 * of zones, together with fixed prose. gameFactsText calls one builder per section and joins the
 * results. The zone builder looks up each spawn group in the monster table by name and prints the
 * values that the zone sets for itself. Potion, material and NPC names come from the game
 * catalogues, so the text follows a rename there. The tables stay in memory, but the text is built
 * anew on every call.
 */
#include "services/voice/game_facts.h"

#include <QStringList>
#include <array>
#include <vector>

#include "game_data/material_catalog.h"
#include "game_data/npc_catalog.h"
#include "game_data/potion_catalog.h"

namespace companion {
namespace {

// One row of kMonsters. The name is a key: MonsterGroup::monster has to spell it exactly, case
// included, or groupText finds no base entry. Names are ASCII and read as Latin-1, while epithet
// and trait hold Korean and must be read as UTF-8. Drop values are already percentages, not
// fractions: 0.04 is printed as 0.04%, which is 4 in 10,000.
struct MonsterStats {
    const char* name;
    const char* epithet;
    int level;
    int hp;
    int atk;
    int aggroM;
    const char* trait;
    std::array<double, 4> dropPct;  // in the potion catalog's order: HP, run, attack speed, critical
};

// Base statistics; a zone's own values (below) override them. They follow the zone server's tables.
constexpr std::array<MonsterStats, 40> kMonsters{{
    {"Scrap", "초급 조립체", 1, 90, 8, 7, "느리고 약한 입문용 기계", {1, 0.1, 0.04, 0.2}},
    {"Slim", "점액 정찰기", 4, 260, 13, 7, "작고 재빠른 정찰 기계", {1.08, 0.12, 0.048, 0.21}},
    {"Chassis", "빈 껍데기 차체", 5, 320, 14, 7, "단단하지만 공격이 약함", {1.1, 0.12, 0.05, 0.22}},
    {"Titan", "소형 중장기", 8, 520, 19, 7, "맷집이 좋은 초반 탱커형", {1.16, 0.13, 0.056, 0.22}},
    {"Raider", "약탈 드론", 12, 800, 26, 7, "무리 지어 달려드는 돌격형", {1.24, 0.15, 0.064, 0.24}},
    {"Recon", "정찰 드론", 12, 800, 26, 7, "시야가 넓어 멀리서 먼저 반응", {1.24, 0.15, 0.064, 0.24}},
    {"Mecha", "보급형 메카", 12, 800, 26, 7, "균형 잡힌 근접형", {1.24, 0.15, 0.064, 0.24}},
    {"Riff", "음파 교란기", 15, 1040, 30, 7, "소리로 주변을 교란하는 보조형", {1.3, 0.16, 0.07, 0.24}},
    {"Skitter", "거미형 질주기", 16, 1120, 32, 7, "빠르게 붙어 연속 공격", {1.32, 0.16, 0.072, 0.25}},
    {"Dummy", "훈련용 표적기", 18, 1290, 35, 7, "반격이 약한 표적형", {1.36, 0.17, 0.076, 0.25}},
    {"Crusher", "분쇄기", 18, 1290, 35, 7, "한 방이 센 근접형", {1.36, 0.17, 0.076, 0.25}},
    {"Glitch", "오류 개체", 20, 1460, 38, 8, "순간이동하듯 움직이는 교란형", {1.4, 0.18, 0.08, 0.26}},
    {"Husk", "버려진 외골격", 22, 1640, 42, 8, "느리지만 오래 버팀", {1.44, 0.19, 0.084, 0.27}},
    {"Stalker", "추적자", 25, 1930, 46, 8, "한 번 물면 끝까지 쫓아옴", {1.5, 0.2, 0.09, 0.28}},
    {"Pulse", "전류 방출기", 28, 2230, 51, 8, "주기적으로 전기 충격", {1.56, 0.21, 0.096, 0.28}},
    {"Yaku", "야쿠 전투봇", 33, 2770, 59, 8, "거칠게 밀어붙이는 돌격형", {1.66, 0.23, 0.106, 0.3}},
    {"Swarm", "군집 드론", 35, 3000, 62, 8, "떼로 몰려다니는 군집형", {1.7, 0.24, 0.11, 0.3}},
    {"Bulwark", "방벽 기계", 35, 3000, 62, 8, "방어가 매우 높은 탱커형", {1.7, 0.24, 0.11, 0.3}},
    {"Azure", "냉각 유닛", 38, 3360, 67, 8, "냉기로 이동을 둔화", {1.76, 0.25, 0.116, 0.31}},
    {"Hazard", "오염 처리기", 40, 3600, 70, 9, "주변에 독성 지대를 남김", {1.8, 0.26, 0.12, 0.32}},
    {"Cleaver", "절단기", 42, 3860, 74, 9, "근접 광역 베기", {1.84, 0.27, 0.124, 0.33}},
    {"Daemon", "폭주 데몬", 43, 3990, 75, 9, "공격적인 중급 정예", {1.86, 0.27, 0.126, 0.33}},
    {"Ivory", "상아 수호기", 44, 4120, 77, 9, "보호막을 두르는 방어형", {1.88, 0.28, 0.128, 0.33}},
    {"Slag", "용재 덩어리", 45, 4250, 78, 9, "느리고 뜨거운 중장갑", {1.9, 0.28, 0.13, 0.34}},
    {"Bastion", "요새 기계", 48, 4660, 83, 9, "높은 HP의 중장갑 탱커", {1.96, 0.29, 0.136, 0.34}},
    {"Sentinel", "감시 포대", 50, 4950, 86, 9, "원거리에서 견제 사격", {2, 0.3, 0.14, 0.35}},
    {"Piston", "압착기", 50, 4950, 86, 9, "강한 넉백 공격", {2, 0.3, 0.14, 0.35}},
    {"BiBot", "쌍두 로봇", 52, 5240, 90, 9, "두 팔로 번갈아 공격", {2.04, 0.31, 0.144, 0.36}},
    {"Reaper", "수확자", 55, 5680, 94, 9, "치명타가 잦은 암살형", {2.1, 0.32, 0.15, 0.36}},
    {"Siphon", "흡수기", 65, 7300, 110, 10, "공격으로 HP를 흡수", {2.3, 0.36, 0.17, 0.4}},
    {"Morak", "모락 전투체", 68, 7820, 115, 10, "광역 공격을 쓰는 상급 정예", {2.36, 0.37, 0.176, 0.4}},
    {"Overlord", "지배자", 70, 8170, 118, 10, "주변 기계를 강화하는 지휘형", {2.4, 0.38, 0.18, 0.41}},
    {"Zorak", "조락 전투체", 82, 10450, 138, 11, "빠르고 강한 상급 근접형", {2.64, 0.43, 0.204, 0.45}},
    {"Rook", "성채 기계", 90, 12110, 150, 11, "거대한 방어형 보스급", {2.8, 0.46, 0.22, 0.47}},
    {"Xbot", "X형 전투봇", 100, 14360, 166, 12, "연사 공격의 최상급 원거리형", {3, 0.5, 0.24, 0.5}},
    {"Riot", "폭동 진압기", 105, 15540, 174, 12, "광역 제압의 최상급 근접형", {3.1, 0.52, 0.25, 0.52}},
    {"Mira", "환영 기계", 115, 18060, 190, 12, "분신으로 교란하는 최상급", {3.3, 0.56, 0.27, 0.55}},
    {"Inferno", "화염 파괴자", 120, 19380, 198, 13, "화염 광역 공격의 최상급", {3.4, 0.58, 0.28, 0.56}},
    {"Verdant", "녹색 재앙", 125, 20750, 206, 13, "필드 최강 몬스터", {3.5, 0.6, 0.29, 0.57}},
    {"Warden", "지하철 수문장", 130, 22160, 214, 13, "강북 지하철의 최강 보스", {3.6, 0.62, 0.3, 0.59}},
}};

// One kind of monster in one zone. A row may stop after the level: {8, "Raider", 12} leaves hp and
// atk at 0, so the base HP 800 and attack 26 stand. As 0 means "not set", an override has to be
// above 0.
struct MonsterGroup {
    int count;
    const char* monster;
    int level;
    int hp = 0;   // 0: the base value
    int atk = 0;  // 0: the base value
};

struct ZoneFacts {
    const char* ko;
    const char* en;
    std::vector<MonsterGroup> groups;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Row order is the order of both zone sections, and the row count is the number of
// zones stated in the text. A new row that brings a monster above level 125 also needs
// kHighestSpawnLevel raised by hand, as nothing derives that constant from this table.
const std::vector<ZoneFacts>& zones() {
    static const std::vector<ZoneFacts> table{
        {"연습 사냥터", "Practice Field", {{6, "Scrap", 1, 300, 3}, {3, "Titan", 8, 450, 5}, {2, "Slim", 4, 400, 5}}},
        {"반포", "Banpo", {{5, "Chassis", 5, 500, 10}, {6, "Titan", 8, 450, 15}}},
        {"꽃밭", "Flower Garden",
         {{8, "Raider", 12}, {5, "Riff", 15}, {9, "Scrap", 10}, {8, "Recon", 12}, {8, "Titan", 11}}},
        {"강동 벚꽃", "Cherry Blossoms",
         {{3, "Mecha", 12}, {5, "Scrap", 14}, {3, "Skitter", 16}, {2, "Titan", 15}, {2, "Slim", 17}}},
        {"도서관", "Library", {{8, "Dummy", 18}, {8, "Crusher", 18}, {8, "Glitch", 20}}},
        {"공원", "Park", {{8, "Skitter", 23}, {8, "Stalker", 25}}},
        {"산책로", "Trail", {{8, "Husk", 22}, {9, "Crusher", 22}, {8, "Glitch", 25}, {5, "Pulse", 28}}},
        {"쇼핑몰", "Mall", {{8, "Riff", 30}, {8, "Stalker", 30}, {8, "Skitter", 33}, {5, "Swarm", 35}}},
        {"진달래 동산", "Azalea Hill",
         {{8, "Yaku", 33}, {8, "Pulse", 32}, {8, "Crusher", 35}, {5, "Bulwark", 35}, {5, "Azure", 38}}},
        {"소나무 숲", "Pine Forest", {{8, "Swarm", 38}, {8, "Skitter", 40}, {5, "Slag", 45}, {5, "Ivory", 44}}},
        {"가오리역", "Ray Station", {{5, "Daemon", 43}, {8, "Pulse", 45}}},
        {"빨래골목", "Wash Alley",
         {{5, "Hazard", 40}, {5, "Piston", 50}, {8, "Mecha", 48}, {8, "Bastion", 48}, {8, "Swarm", 50}}},
        {"예술의전당", "Art Hall", {{8, "Cleaver", 42}, {8, "Sentinel", 50}, {8, "BiBot", 52}}},
        {"관악산", "Gwanak Mountain", {{5, "Reaper", 55}, {8, "Bastion", 55}, {5, "Daemon", 57}}},
        {"보라매 공원", "Boramae Park", {{8, "Pulse", 60}, {5, "BiBot", 62}}},
        {"샤로수길", "Sharosu St.", {{8, "Sentinel", 64}, {5, "Swarm", 65}}},
        {"낙성대", "Nakseongdae", {{5, "Bastion", 67}, {5, "Daemon", 68}}},
        {"행운동", "Lucky", {{5, "Overlord", 70}, {5, "Sentinel", 70}}},
        {"프로포즈 벽", "Proposal Wall", {{5, "Siphon", 65}, {5, "Overlord", 62}, {5, "Morak", 68}}},
        {"장안 벚꽃길", "Jangan Cherry Rd.", {{8, "Daemon", 72}, {5, "Morak", 75}}},
        {"골동품 거리", "Antique Art St.", {{5, "Morak", 80}, {5, "Zorak", 82}}},
        {"낙지골목", "Octopus Alley", {{5, "Zorak", 85}, {5, "Overlord", 88}}},
        {"가로수길", "Garosu St.", {{8, "Zorak", 85}, {5, "Rook", 90}}},
        {"강남역", "Gangnam Stn.", {{8, "Xbot", 100}, {8, "Riot", 105}}},
        {"압구정", "Apgujeong", {{8, "Mira", 115}, {8, "Inferno", 120}, {8, "Verdant", 125}}},
    };
    return table;
}

// Scans the table for an exact, case-sensitive match. The result points into constant data, so the
// caller neither owns it nor has to worry about its lifetime, but it is null for an unknown name.
const MonsterStats* monsterByName(const QString& name) {
    for (const MonsterStats& monster : kMonsters) {
        if (name == QLatin1StringView(monster.name)) return &monster;
    }
    return nullptr;
}

// An id that the catalogue does not know is shown as it is, so the sentence around it keeps a
// visible word instead of a gap.
QString potionKo(const char* id) {
    const auto* potion = catalogs::kPotionCatalog.find(id);
    return potion ? potion->displayLabel(l10n::Lang::Ko) : QString::fromLatin1(id);
}

// Falls back to the raw id in the same way as potionKo.
QString materialKo(const char* id) {
    const auto* material = catalogs::kMaterialCatalog.find(id);
    return material ? material->nameKo() : QString::fromLatin1(id);
}

QString validZonesSection() {
    QStringList names;
    for (const ZoneFacts& zone : zones()) {
        names << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(zone.ko), QString::fromUtf8(zone.en));
    }
    // Each arg call fills the lowest-numbered marker left, so the count has to come before the
    // list of names. With the 25 rows of zones(), %1 becomes 25 and %2 the list, which starts with
    // "연습 사냥터 (Practice Field)".
    return QStringLiteral(
               "# 유효 지역(존) — virnak 에는 아래 %1개 존만 존재한다. 목록에 없는 지역(예: \"네온 폐허\")은 절대 "
               "지어내지 않는다.\n%2\n영어로 답할 때는 괄호 안의 영어 이름과 구 이름 Gangnam, Gangseo, Gangdong, "
               "Gangbuk, Gwanak, Dongdaemun 을 쓴다.")
        .arg(zones().size())
        .arg(names.join(QStringLiteral(", ")));
}

// Describes a group by its name, its count and, in brackets, the values special to the zone. {6,
// "Scrap", 1, 300, 3} gives "Scrap ×6(이 존 전용: HP300 · ATK3)": level 1 is the base level and is
// left out. {9, "Scrap", 10} gives "Scrap ×9(이 존 전용: Lv10)".
QString groupText(const MonsterGroup& group) {
    const MonsterStats* base = monsterByName(QString::fromLatin1(group.monster));
    QStringList own;
    // Without a base entry there is no level to compare with, so the group's own level is shown.
    if (!base || base->level != group.level) own << QStringLiteral("Lv%1").arg(group.level);
    // HP and attack are tested against 0, not against the base entry, so an override equal to the
    // base value would still be printed.
    if (group.hp > 0) own << QStringLiteral("HP%1").arg(group.hp);
    if (group.atk > 0) own << QStringLiteral("ATK%1").arg(group.atk);
    QString text = QStringLiteral("%1 ×%2").arg(QString::fromLatin1(group.monster)).arg(group.count);
    // A group with nothing of its own gets no brackets: {8, "Raider", 12} is just "Raider ×8", and
    // its figures are found in the base statistics.
    if (!own.isEmpty()) text += QStringLiteral("(이 존 전용: %1)").arg(own.join(QStringLiteral(" · ")));
    return text;
}

// Writes one line per zone below the heading. Banpo becomes "- 반포(Banpo): Chassis ×5(이 존 전용: HP500
// · ATK10), Titan ×6(이 존 전용: HP450 · ATK15)".
QString zoneMonstersSection() {
    QStringList lines{QStringLiteral("# 지역(존)별 등장 몬스터 (마릿수 · 그 존 전용 변형 스탯)")};
    for (const ZoneFacts& zone : zones()) {
        QStringList groups;
        for (const MonsterGroup& group : zone.groups) groups << groupText(group);
        lines << QStringLiteral("- %1(%2): %3")
                     .arg(QString::fromUtf8(zone.ko), QString::fromUtf8(zone.en), groups.join(QStringLiteral(", ")));
    }
    return lines.join('\n');
}

QString monsterLine(const MonsterStats& monster) {
    // These ids are paired by index with MonsterStats::dropPct. Changing the order of one without
    // the other would print the chances under the wrong potions.
    static const std::array<const char*, 4> potionIds{"potion_hp", "potion_run", "potion_atkspeed", "potion_crit"};
    QStringList drops;
    for (std::size_t i = 0; i < potionIds.size(); ++i) {
        // The last percent sign is plain text, since no digit follows it. Scrap's values 1, 0.1,
        // 0.04 and 0.2 come out as 1%, 0.1%, 0.04% and 0.2%.
        drops << QStringLiteral("%1(%2%)").arg(potionKo(potionIds[i])).arg(monster.dropPct[i]);
    }
    // The drop list goes in with the last arg call because it contains percent signs of its own,
    // and an earlier insertion would be searched again for markers by the calls after it.
    return QStringLiteral("- %1(%2): Lv%3, HP%4, ATK%5, 어그로 %6m. %7. 드롭: %8")
        .arg(QString::fromLatin1(monster.name), QString::fromUtf8(monster.epithet))
        .arg(monster.level)
        .arg(monster.hp)
        .arg(monster.atk)
        .arg(monster.aggroM)
        .arg(QString::fromUtf8(monster.trait), drops.join(QStringLiteral(", ")));
}

// The second line settles which number counts when a zone and this list disagree: Titan has HP 520
// here but 450 in Banpo, and the zone's value wins.
QString monsterStatsSection() {
    QStringList lines{QStringLiteral("# 몬스터 기본 스탯 (이름 / 레벨 / HP / 공격력ATK / 어그로반경 / 특성 / 드롭)"),
                      QStringLiteral("존 전용 변형 스탯이 있으면 그 값이 기본값보다 우선한다.")};
    // Rows are printed whether or not a zone uses them. Warden, level 130, is listed here although
    // no row of zones() spawns it.
    for (const MonsterStats& monster : kMonsters) lines << monsterLine(monster);
    return lines.join('\n');
}

// Fixed prose with one marker, which becomes 125, the level of Verdant in Apgujeong. Any other
// percent sign must not be followed directly by a digit, or arg would take it for a marker. The
// EXP rule, for example 20,000 at level 10, is repeated in the built-in answers of
// game_knowledge.cpp, so both texts have to change together.
QString levelGrowthSection() {
    return QStringLiteral(
               "# 레벨·성장\n"
               "- 레벨 1~120: 다음 레벨까지 필요한 EXP 는 2000 × 현재 레벨.\n"
               "- 120 이후에는 상한이 없고 성장이 훨씬 느리다. 레벨업마다 스탯 하나(공격력, HP, 회피, 방어, 공격속도, "
               "이동속도)를 골라 영구히 올린다.\n"
               "- 3마리 연속 처치(연속 킬) 시 EXP 1.5배.\n"
               "- 사망하면 현재 레벨 진행도의 5% 를 잃는다.\n"
               "- 몬스터보다 내 레벨이 높을수록 EXP 와 드롭이 함께 줄어든다: 레벨 차 3 이상 90%, 6 이상 60%, 9 이상 "
               "40%, 12 이상 20%, 15 이상 10%, 18 이상 0%. 그래서 강한 존이 무조건 EXP 를 더 주는 것은 아니다.\n"
               "- 필드에 나오는 가장 높은 몬스터는 Lv%1 이다.")
        .arg(kHighestSpawnLevel);
}

// The first rule refers to the chances "above", so this section has to come after the monster
// statistics, where the drops are printed.
QString itemSourcesSection() {
    return QStringLiteral(
               "# 아이템 획득·상점 (반드시 이 사실대로만 답하세요)\n"
               "- 아이템은 위 확률대로 몬스터가 실제로 드롭한다.\n"
               "- 물약 네 종류(%1, %2, %3, %4)는 드롭으로만 얻는다.\n"
               "- 상점, 구매, 경매는 없고 판매도 없다. 아이템은 드롭, 마을 NPC 퀘스트 보상, 플레이어 간 교환으로만 "
               "얻는다.\n"
               "- 구매를 권하거나 무언가를 팔았다고 말하지 않는다.\n"
               "- 물약이 부족하면 더 낮거나 안전한 존에서 자동 사냥으로 모으라고 안내한다.")
        .arg(potionKo("potion_hp"), potionKo("potion_run"), potionKo("potion_atkspeed"), potionKo("potion_crit"));
}

// %1, the name of NPC 3, occurs twice, and the single arg call fills both places. The other five
// names must stay in the order of the amounts: %2 is the potion needed 3000 times and %6 the
// material needed 300 times. The amounts are plain text and follow no catalogue.
QString questSection() {
    return QStringLiteral(
               "# 퀘스트 (정상 작동 중 — '예정/미구현'이라고 답하지 마세요)\n"
               "- 퀘스트는 지금 작동한다. 안전지대의 마을 NPC 에게 재료를 건네면 보상을 받는다(레벨 조건, 각 1회).\n"
               "- 레벨 60 퀘스트: NPC %1 에게 %2 3000개, %3 5000개, %4 5000개, %5 500개, %6 300개를 건네면 크롬 "
               "세트 세 부위를 한 번에 받는다. 이 퀘스트는 %1 만 받는다.")
        .arg(catalogs::npcDisplayName(3, QStringLiteral("ko")), potionKo("potion_hp"),
             materialKo("material_broken_battery"), materialKo("material_scrap_part"),
             materialKo("material_damaged_circuit_board"), materialKo("material_data_fragment"));
}

}  // namespace

// The blank line between sections keeps each Markdown heading apart from the list before it. The
// order matters, because later sections refer back to earlier ones.
QString gameFactsText() {
    return QStringList{validZonesSection(), zoneMonstersSection(), monsterStatsSection(), levelGrowthSection(),
                       itemSourcesSection(), questSection()}
        .join(QStringLiteral("\n\n"));
}

}  // namespace companion
