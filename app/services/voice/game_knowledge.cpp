/*
 * Reads knowledge records from JSON, keeps one of them in use and writes the answer of the
 * knowledge tool. Text passes through fromJsonText to fromJson, which yields a complete record or
 * none; adoptIfNewer then decides whether it replaces the one in use. That record sits behind a
 * shared pointer in currentSlot, which starts with the built-in record. Replacing it swaps the
 * pointer, so a holder of the old record can go on reading it. The slot has no lock, so a
 * replacement must not run while another thread uses it.
 */
#include "services/voice/game_knowledge.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

#include "game_data/gear_catalog.h"
#include "services/voice/game_facts.h"

namespace companion {
namespace {

using base::json::Json;

/// A text member: absent or null keeps `out`; another type refuses the record.
bool readText(const Json& object, const char* key, QString& out) {
    const Json* value = base::json::member(object, key);
    if (!value || value->is_null()) return true;
    if (!value->is_string()) return false;
    out = QString::fromStdString(value->get<std::string>());
    return true;
}

/// A number member without its fraction, clamped to [low, high]; another type refuses the record.
template <class Int>
bool readWhole(const Json& object, const char* key, Int& out, Int low, Int high) {
    const Json* value = base::json::member(object, key);
    if (!value || value->is_null()) return true;
    if (!value->is_number()) return false;
    if (value->is_number_integer()) {
        // Unsigned values are read as such because a number above the signed 64-bit range would
        // turn negative otherwise and be clamped to the wrong end. Clamping comes before the cast
        // to Int: for a reply limit, 3000000000 becomes 2147483647 and -5 becomes 1.
        const auto whole = value->is_number_unsigned() ? static_cast<long double>(value->get<std::uint64_t>())
                                                       : static_cast<long double>(value->get<std::int64_t>());
        out = static_cast<Int>(std::clamp<long double>(whole, low, high));
        return true;
    }
    // The fraction is cut off before clamping, so 99.9 gives 99, and 0.7 gives 0, which a reply
    // limit then raises to 1.
    const double real = std::trunc(value->get<double>());
    out = static_cast<Int>(std::clamp<long double>(real, low, high));
    return true;
}

// Fills the map entry by entry, so `out` may be partly filled when this returns false. fromJson
// then drops the whole record.
bool readAnswers(const Json& object, QMap<QString, QString>& out) {
    const Json* value = base::json::member(object, "answers");
    if (!value || value->is_null()) return true;
    if (!value->is_object()) return false;
    for (const auto& [key, answer] : value->items()) {
        if (answer.is_null()) {
            // A null answer keeps its key with an empty text, unlike a null "answers" member,
            // which adds no keys.
            out.insert(QString::fromStdString(key), QString());
        } else if (answer.is_string()) {
            out.insert(QString::fromStdString(key), QString::fromStdString(answer.get<std::string>()));
        } else {
            return false;
        }
    }
    return true;
}

QString builtInPromptBlock() {
    QStringList lines{QStringLiteral("## 장비 세트 (몬스터 처치 시 *드롭되어 사용 가능* — 이미 작동 중)")};
    struct Bonus {
        const char* setId;
        int grade;
        int atkPct;
        int def;
        int atkSpeedPct;
        int critPct;
    };
    // Rows follow the grade, not the id, and so do the printed lines. Only the set names are
    // looked up in the catalogue; the bonuses in the text are these numbers. Defence is a flat
    // amount, the others are percentages: grade 1 reads +10%, +11, +20% and +5%.
    constexpr Bonus bonuses[] = {{"s1", 1, 10, 11, 20, 5}, {"s3", 2, 20, 25, 30, 10}, {"s2", 3, 30, 43, 50, 15}};
    for (const Bonus& bonus : bonuses) {
        const auto* set = catalogs::kGearSetBonus.find(bonus.setId);
        const QString name = set ? QStringLiteral("%1(%2)").arg(set->name.in(l10n::Lang::Ko), set->name.in(l10n::Lang::En))
                                 : QString::fromLatin1(bonus.setId);
        lines << QStringLiteral("- %1 세트, %2등급: 풀세트 시 공격력 +%3%, 방어 +%4, 공격속도 +%5%, 크리티컬 +%6%")
                     .arg(name)
                     .arg(bonus.grade)
                     .arg(bonus.atkPct)
                     .arg(bonus.def)
                     .arg(bonus.atkSpeedPct)
                     .arg(bonus.critPct);
    }
    lines << QStringLiteral("- 블레이드·프레임·코어 세 부위가 모두 같은 세트여야 세트 효과와 외형 변화가 적용된다.")
          << QStringLiteral("- 세트를 쓸 수 없다거나 예정 기능이라고 절대 답하지 않는다.")
          << QStringLiteral("- 드롭 확률이 확실하지 않으면 몬스터마다 다르다고 말한다.");
    return lines.join('\n');
}

// Short spoken-style replies keyed by query name. They state some rules again that gameFactsText
// also gives, such as the EXP formula and the absence of shops, so a change to those rules has to
// be made in both places.
QMap<QString, QString> builtInAnswers() {
    return {
        {"query_potion_effect", "HP 물약은 즉시 HP 500 회복, 달리기와 공격속도 물약은 30초씩 지속되고 최대 600초까지 쌓여."},
        {"query_gear_set_effect", "블레이드, 프레임, 코어 세 부위를 같은 세트로 맞추면 세트 효과가 켜져."},
        {"query_level_progression", "레벨 120까지는 2000 곱하기 현재 레벨만큼 EXP 가 필요하고, 그 뒤로는 레벨업마다 스탯 하나를 올려."},
        {"query_party_info", "근처 플레이어를 파티에 초대해서 같이 사냥할 수 있어."},
        {"query_trade_info", "플레이어끼리 물약과 장비를 교환할 수 있어. 상점은 없어."},
        {"query_help_controls", "조이스틱으로 움직이고 공격 버튼과 스킬 버튼으로 싸워. 자동 전투도 켤 수 있어."},
        {"query_voice_privacy", "음성은 기기 안에서 인식하고, 녹음 파일은 저장하지 않아."},
        {"query_world_lore", "폭주한 AI 세력에 맞서 서울을 되찾는 재건자가 너야."},
        {"query_assistant_identity", "나는 virnak 의 안내자 eluma 야."},
        {"query_assistant_capabilities", "사냥터 안내, 물약 사용, 자동 사냥, 메뉴 열기를 도와줄 수 있어."},
    };
}

// Returns the pointer by reference so that adoptIfNewer and setCurrent can assign to it. It is
// created on first use from a copy of the built-in record and is not null at that point.
std::shared_ptr<const GameKnowledge>& currentSlot() {
    static std::shared_ptr<const GameKnowledge> slot = std::make_shared<const GameKnowledge>(GameKnowledge::builtIn());
    return slot;
}

const QString& huntingTip() {
    static const QString tip = QStringLiteral(
        "## 사냥 전략 팁\n"
        "- 물약이 떨어지면 사냥터 입구 근처에서 사냥해서 바로 안전지대로 피할 수 있게 해. 안쪽으로 들어갈수록 "
        "물약 없이는 위험해.");
    return tip;
}

}  // namespace

std::optional<GameKnowledge> GameKnowledge::fromJson(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    // Starts from the struct's defaults, not from builtIn(). A member left out of the JSON
    // therefore does not inherit built-in text: without "promptBlock" the record is still
    // returned, but isValid() is false.
    GameKnowledge record;
    constexpr auto qint64Min = std::numeric_limits<qint64>::min();
    constexpr auto qint64Max = std::numeric_limits<qint64>::max();
    // The chain stops at the first member that is refused. Values read up to then exist only in
    // the local record and are lost with it.
    const bool ok = readWhole<qint64>(object, "version", record.version, qint64Min, qint64Max) &&
                    readText(object, "promptBlock", record.promptBlock) &&
                    readText(object, "zoneKnowledge", record.zoneKnowledge) &&
                    readText(object, "extraKnowledge", record.extraKnowledge) && readAnswers(object, record.answers) &&
                    readWhole(object, "chatMaxTokens", record.chatMaxTokens, kMinLimit, kMaxLimit) &&
                    readWhole(object, "voiceMaxTokens", record.voiceMaxTokens, kMinLimit, kMaxLimit) &&
                    readWhole(object, "voiceReplyMaxChars", record.voiceReplyMaxChars, kMinLimit, kMaxLimit) &&
                    readWhole(object, "chatReplyMaxChars", record.chatReplyMaxChars, kMinLimit, kMaxLimit);
    if (!ok) return std::nullopt;
    return record;
}

std::optional<GameKnowledge> GameKnowledge::fromJsonText(const QByteArray& text) {
    const auto json = base::json::parse(text);
    if (!json) return std::nullopt;
    return fromJson(*json);
}

// Sets only the version, the prompt block and the answers. The other texts stay empty and the
// limits keep the struct's defaults, such as 512 chat tokens. Version 1 means that a published
// record needs at least version 2 to replace this one.
const GameKnowledge& GameKnowledge::builtIn() {
    static const GameKnowledge record = [] {
        GameKnowledge built;
        built.version = 1;
        built.promptBlock = builtInPromptBlock();
        built.answers = builtInAnswers();
        return built;
    }();
    return record;
}

std::shared_ptr<const GameKnowledge> GameKnowledge::current() { return currentSlot(); }

bool GameKnowledge::adoptIfNewer(const GameKnowledge& record) {
    // An equal version is refused too, so changed content under the same number is not picked up.
    // With version 2 in use, 3 is adopted, while 2 and 1 return false and leave the slot as it
    // was.
    if (!record.isValid() || record.version <= currentSlot()->version) return false;
    currentSlot() = std::make_shared<const GameKnowledge>(record);
    return true;
}

// Checks neither validity nor version, so it can also go back to a lower version. Later calls of
// adoptIfNewer compare against whatever was set here.
void GameKnowledge::setCurrent(GameKnowledge record) {
    currentSlot() = std::make_shared<const GameKnowledge>(std::move(record));
}

QString gameKnowledgeToolResult() {
    QString text = gameFactsText() + QStringLiteral("\n\n") + huntingTip();
    // Takes a copy of the text, because the shared pointer from current() is released at the end
    // of this statement and a reference could outlive its record.
    const QString extra = GameKnowledge::current()->extraKnowledge;
    // The built-in record has no extra knowledge; the check keeps the answer from ending in blank
    // lines then.
    if (!extra.isEmpty()) text += QStringLiteral("\n\n") + extra;
    return text;
}

}  // namespace companion
