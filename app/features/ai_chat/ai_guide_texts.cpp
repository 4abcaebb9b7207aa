/*
 * Turns an id and a language code into one display string, using constant tables that hold four
 * languages per row. The three guide functions go through lookup, which finds the row by id, and
 * then pick, which chooses the language; aiChatText skips the search and takes its row by enum
 * value. The ids in guideMenus are the keys into the tables: menus and items alike have a row in
 * kLabels, items marked askAi have one in kQuestions, and the remaining items have one in
 * kAnswers. A new item therefore needs a label plus either a question or an answer, or its text
 * comes back empty. formatChatTime uses none of the tables and works only from the two times it is
 * given.
 */
#include "features/ai_chat/ai_guide_texts.h"

#include <QDateTime>

namespace companion {
namespace {

// Rows are filled by position, so the texts must stay in the order en, ko, ja, zh. Trailing texts
// that a row leaves out become null pointers, which pick replaces with English; en is the last
// resort and has to be filled in.
struct Row {
    const char* id;
    const char* en;
    const char* ko;
    const char* ja;
    const char* zh;
};

// The row's text in the language, else English, else the first text.
QString pick(const Row& row, const QString& lang) {
    // The comparison is exact and case-sensitive: "ko" selects Korean, while "ko-KR" or "KO"
    // matches nothing and falls through to English.
    const char* text = lang == QLatin1String("ko")   ? row.ko
                       : lang == QLatin1String("ja") ? row.ja
                       : lang == QLatin1String("zh") ? row.zh
                                                     : row.en;
    // A missing translation, whether null or "", shows as English instead of a blank label. The
    // null test has to come first because the second test reads through the pointer.
    if (text == nullptr || *text == '\0') text = row.en;
    // The tables hold UTF-8 bytes, so a Latin-1 conversion here would garble the Korean, Japanese
    // and Chinese texts.
    return QString::fromUtf8(text);
}

// N is deduced from the table passed in, so rows can be added without keeping a count anywhere.
// The scan is linear and stops at the first match, which means a second row with the same id would
// never be reached.
template <std::size_t N>
QString lookup(const Row (&rows)[N], const QString& id, const QString& lang) {
    for (const Row& row : rows)
        if (id == QLatin1String(row.id)) return pick(row, lang);
    return {};
}

// Row order has no effect here because rows are found by id. Menu ids and item ids share this one
// table, so an item must not reuse the id of a menu.
const Row kLabels[] = {
    {"auto_hunt", "Auto-hunt", "자동사냥", "自動狩り", "自动狩猎"},
    {"hunt_zone", "Hunting Zones", "사냥터", "狩場", "狩猎场"},
    {"gear_set", "Gear Sets", "세트 아이템", "セット装備", "套装"},
    {"potion", "Potions", "물약 효과", "ポーション", "药水效果"},
    {"auto_magnetic", "Auto-attack on arrival", "도착 후 자동 공격", "到着後に自動攻撃", "到达后自动攻击"},
    {"auto_potion", "Potion hunting", "물약 사냥", "ポーション狩り", "药水狩猎"},
    {"auto_huntzone", "Zone auto-hunt", "사냥터 자동사냥", "狩場での自動狩り", "狩猎场自动狩猎"},
    {"zone_my_level", "Zones for my level", "나의 레벨에 맞는 사냥터", "自分のレベルに合う狩場", "适合我等级的狩猎场"},
    {"zone_my_location", "My current location", "나의 현재 위치", "現在地", "我的当前位置"},
    {"zone_all", "All zones overview", "사냥터 전체 설명", "全狩場の説明", "所有狩猎场说明"},
    {"gear_vector", "Vector Set", "벡터 세트", "ベクターセット", "矢量套装"},
    {"gear_chrome", "Chrome Set", "크롬 세트", "クロームセット", "铬合金套装"},
    {"gear_quantum", "Quantum Set", "퀀텀 세트", "クォンタムセット", "量子套装"},
    {"potion_hp", "HP", "HP", "HP", "HP"},
    {"potion_atk", "Attack speed", "공격 속도", "攻撃速度", "攻击速度"},
    {"potion_run", "Running", "달리기", "ダッシュ", "疾跑"},
};

// Written in the player's own voice, since these are questions put to the AI chat service. For an
// item that is not listed, such as "zone_all", guideQuestion gives the empty text.
const Row kQuestions[] = {
    {"zone_my_level", "Recommend a hunting zone that fits my level.", "내 레벨에 맞는 사냥터를 추천해줘.",
     "私のレベルに合う狩場を教えて。", "请推荐适合我等级的狩猎场。"},
    {"zone_my_location", "Tell me where I am right now (my current location/zone) and what it is like.",
     "내가 지금 어디에 있는지(현재 위치·사냥터)와 그곳 상황을 알려줘.",
     "今どこにいるのか（現在地・狩場）と、その場所の状況を教えて。", "告诉我现在在哪里（当前位置·狩猎场）以及那里的情况。"},
};

// Neighbouring string literals join into one text, so the commas alone separate the languages. A
// comma lost between the English and Korean texts would still compile: English would swallow
// Korean, "ko" would show Japanese, "ja" would show Chinese, and "zh" would be null and fall back
// to the merged English. Figures such as the 60% and 80% HP limits are plain text repeated in each
// language, so a change of game values has to be made in all four.
const Row kAnswers[] = {
    {"auto_magnetic",
     "Auto-attack on arrival makes your character stand at the destination and automatically attack monsters within "
     "range. It does not attack while moving — useful when you want to fight only at a chosen spot.",
     "도착 후 자동 공격은 목적지에 도착하면 제자리에서 사거리 안의 몬스터를 자동으로 공격하는 모드입니다. 이동 중에는 "
     "공격하지 않아, 원하는 자리에서만 싸우고 싶을 때 좋습니다.",
     "到着後の自動攻撃は、目的地に着くとその場で射程内のモンスターを自動的に攻撃するモードです。移動中は攻撃しないため、"
     "決まった場所でだけ戦いたいときに便利です。",
     "到达后自动攻击会让角色在目的地原地自动攻击射程内的怪物。移动中不攻击，适合只想在指定位置战斗的情况。"},
    {"auto_potion",
     "With HP potion auto-use enabled, potion hunting uses an HP potion at 60% HP or below through Lv.10 and at 80% HP "
     "or below from Lv.11, helping you stay alive.",
     "물약 사냥은 HP 물약 자동 사용을 켜 두면 Lv.10 이하에서 HP 60%, Lv.11 이상에서 HP 80% 이하일 때 자동으로 물약을 "
     "사용해 생존을 유지하는 기능입니다.",
     "HPポーションの自動使用をオンにすると、Lv.10以下ではHP60%以下、Lv.11以上ではHP80%以下で自動使用し、生存を維持します。",
     "HP药水开启自动使用后，Lv.10及以下会在HP低于或等于60%时使用，Lv.11及以上会在HP低于或等于80%时使用，以维持生存。"},
    {"auto_huntzone",
     "Zone auto-hunt moves you to the selected hunting zone and then automatically tracks and attacks monsters in that "
     "area. Just choose a zone and it hunts on its own.",
     "사냥터 자동사냥은 선택한 사냥터로 이동한 뒤 그 일대의 몬스터를 알아서 추적하고 공격하는 모드입니다. 주변 몬스터를 "
     "자동으로 찾아 싸우므로, 사냥터만 정해두면 알아서 사냥합니다.",
     "狩場での自動狩りは、選んだ狩場へ移動した後、その一帯のモンスターを自動的に追跡して攻撃するモードです。狩場を決めて"
     "おけば自動で狩りを行います。",
     "狩猎场自动狩猎会先移动到所选狩猎场，然后自动追踪并攻击该区域的怪物。只要选好狩猎场就会自动狩猎。"},
    {"zone_all",
     "Virnak's hunting areas are the Safe Zone, the Beginner Field, and the Gangbuk, Gangnam, Gangdong, Gangseo, "
     "Gwanak, and Dongdaemun zones. The Safe Zone has no monsters and is for resting and trading; the Beginner Field is "
     "for newcomers. Each area has different monster levels, so hunt where it matches your level for the best EXP.",
     "virnak의 사냥터는 안전지대, 저레벨 사냥터, 그리고 강북·강남·강동·강서·관악·동대문 사냥터로 나뉩니다. 안전지대는 "
     "몬스터가 없어 휴식과 교환에 쓰고, 저레벨 사냥터는 입문용입니다. 지역마다 등장 몬스터의 레벨이 달라, 자신의 레벨에 "
     "맞는 곳에서 사냥해야 경험치 효율이 좋습니다.",
     "virnakの狩場は安全地帯、初心者狩場、そして江北・江南・江東・江西・冠岳・東大門の各狩場に分かれます。安全地帯は"
     "モンスターがおらず休憩や取引に使い、初心者狩場は入門用です。地域ごとに出現モンスターのレベルが異なるため、自分の"
     "レベルに合う場所で狩るとEXP効率が良くなります。",
     "virnak的狩猎区分为安全区、新手狩猎场，以及江北、江南、江东、江西、冠岳、东大门各狩猎场。安全区没有怪物，用于休息"
     "和交易；新手狩猎场供入门使用。各地区怪物等级不同，在适合自己等级的地方狩猎经验效率最佳。"},
    {"gear_vector",
     "The Vector Set consists of the Vector Blade, Frame, and Core. It is an entry offensive set; equipping all three "
     "grants +10% attack, +11 armor, +20%p attack speed, and +5%p crit chance.",
     "벡터 세트는 벡터 블레이드·프레임·코어로 구성된 입문 공격형 세트입니다. 세 부위를 모두 착용하면 공격력 +10%, "
     "방어력 +11, 공격속도 +20%p, 치명타 확률 +5%p 효과가 적용됩니다.",
     "ベクターセットはベクター・ブレード、フレーム、コアで構成される入門攻撃型セットです。3部位すべてを装備すると、"
     "攻撃力+10%、防御力+11、攻撃速度+20%p、クリティカル率+5%pが適用されます。",
     "矢量套装由矢量之刃、框架和核心组成，是入门攻击型套装。穿齐三件可获得攻击力+10%、防御力+11、攻击速度+20%p、"
     "暴击率+5%p。"},
    {"gear_chrome",
     "The Chrome Set consists of the Chrome Blade, Frame, and Core. It is a balanced mid-tier set; equipping all three "
     "grants +20% attack, +25 armor, +30%p attack speed, and +10%p crit chance.",
     "크롬 세트는 크롬 블레이드·프레임·코어로 구성된 중급 균형형 세트입니다. 세 부위를 모두 착용하면 공격력 +20%, "
     "방어력 +25, 공격속도 +30%p, 치명타 확률 +10%p 효과가 적용됩니다.",
     "クロームセットはクローム・ブレード、フレーム、コアで構成される中級バランス型セットです。3部位すべてを装備すると、"
     "攻撃力+20%、防御力+25、攻撃速度+30%p、クリティカル率+10%pが適用されます。",
     "铬合金套装由铬之刃、框架和核心组成，是中级均衡型套装。穿齐三件可获得攻击力+20%、防御力+25、攻击速度+30%p、"
     "暴击率+10%p。"},
    {"gear_quantum",
     "The Quantum Set consists of the Quantum Blade, Frame, and Core. It is the top durability set; equipping all three "
     "grants +30% attack, +43 armor, +50%p attack speed, and +15%p crit chance.",
     "퀀텀 세트는 퀀텀 블레이드·프레임·코어로 구성된 최상위 체력형 세트입니다. 세 부위를 모두 착용하면 공격력 +30%, "
     "방어력 +43, 공격속도 +50%p, 치명타 확률 +15%p 효과가 적용됩니다.",
     "クォンタムセットはクォンタム・ブレード、フレーム、コアで構成される最上位耐久型セットです。3部位すべてを装備すると、"
     "攻撃力+30%、防御力+43、攻撃速度+50%p、クリティカル率+15%pが適用されます。",
     "量子套装由量子之刃、框架和核心组成，是顶级耐久型套装。穿齐三件可获得攻击力+30%、防御力+43、攻击速度+50%p、"
     "暴击率+15%p。"},
    {"potion_hp",
     "An HP potion instantly restores HP when used. Use it in emergencies during combat or to stay alive in potion "
     "auto-hunt.",
     "HP 물약은 사용하면 즉시 HP를 회복합니다. 전투 중 위급할 때나 자동 물약 사냥에서 생존을 유지하는 데 사용합니다.",
     "HPポーションは使用すると即座にHPを回復します。戦闘中の危機やポーション自動狩りでの生存維持に使います。",
     "HP药水使用后立即恢复HP。可在战斗危急时或药水自动狩猎中维持生存。"},
    {"potion_atk",
     "An attack-speed potion increases your attack speed while active. Useful when you want to take down bosses or "
     "tough monsters quickly.",
     "공격 속도 물약은 사용하는 동안 공격 속도가 빨라집니다. 보스나 강한 몬스터를 빠르게 처치하고 싶을 때 유용합니다.",
     "攻撃速度ポーションは使用中に攻撃速度が上がります。ボスや強いモンスターを素早く倒したいときに便利です。",
     "攻击速度药水在使用期间提升攻击速度。想快速击杀Boss或强力怪物时很有用。"},
    {"potion_run",
     "A running potion lets you move faster (run) while active. Great for traveling between zones or quickly escaping "
     "danger.",
     "달리기 물약은 사용하는 동안 이동 속도가 빨라져 달릴 수 있습니다. 사냥터 사이를 이동하거나 위험에서 빠르게 벗어날 때 "
     "좋습니다.",
     "ダッシュポーションは使用中に移動速度が上がり走れるようになります。狩場間の移動や危険からの素早い離脱に向いています。",
     "疾跑药水在使用期间提升移动速度，可以奔跑。适合在狩猎场之间移动或快速脱离危险。"},
};

}  // namespace

const std::array<GuideMenu, 4>& guideMenus() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference. The array type fixes the shape: a fifth menu needs the size changed here
    // and in the header, and a fourth item needs the array in GuideMenu enlarged.
    static const std::array<GuideMenu, 4> menus{{
        {"auto_hunt", {{{"auto_magnetic", false}, {"auto_potion", false}, {"auto_huntzone", false}}}},
        {"hunt_zone", {{{"zone_my_level", true}, {"zone_my_location", true}, {"zone_all", false}}}},
        {"gear_set", {{{"gear_vector", false}, {"gear_chrome", false}, {"gear_quantum", false}}}},
        {"potion", {{{"potion_hp", false}, {"potion_atk", false}, {"potion_run", false}}}},
    }};
    return menus;
}

// Label, question and answer share the same ids and differ only in the table searched, so one item
// id can be passed to all three; an empty result means that table has no row for it.
QString guideLabel(const QString& id, const QString& languageCode) { return lookup(kLabels, id, languageCode); }
QString guideQuestion(const QString& id, const QString& languageCode) { return lookup(kQuestions, id, languageCode); }
QString guideAnswer(const QString& id, const QString& languageCode) { return lookup(kAnswers, id, languageCode); }

QString aiChatText(AiChatText text, const QString& languageCode) {
    // Rows must stand in the order of the AiChatText enumerators, because the enum value is the
    // index: signedOut is 1 and reads the second row. The ids in the first column are not
    // consulted here, so swapping two rows would swap the texts without an error.
    static const Row rows[] = {
        {"title", "AI Guide", "AI 가이드", "AIガイド", "AI 向导"},
        {"signedOut", "Sign in to use the AI guide.", "로그인 후 이용할 수 있어요.", "ログイン後に利用できます。", "登录后即可使用。"},
        {"typeMessage", "Type a message…", "메시지를 입력하세요…", "メッセージを入力…", "请输入消息…"},
    };
    return pick(rows[static_cast<int>(text)], languageCode);
}

QString formatChatTime(std::int64_t msSinceEpoch, std::int64_t nowMs) {
    // Both times are converted to local time before their dates are compared, so "today" follows
    // the device's time zone and not UTC.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toLocalTime();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs).toLocalTime();
    const QString clock = time.toString(QStringLiteral("HH:mm"));
    // The calendar date decides, not the elapsed time. A message from 23:58 on 4 March, viewed at
    // 00:05 on 5 March, is seven minutes old but reads "3/4 23:58".
    if (time.date() == now.date()) return clock;
    // Month and day carry no leading zero, unlike the hour and minute. The year is left out,
    // although the comparison above does take it into account.
    return QStringLiteral("%1/%2 ").arg(time.date().month()).arg(time.date().day()) + clock;
}

}  // namespace companion
