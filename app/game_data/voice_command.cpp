/*
 * Turns the raw text of a chat-completion reply into typed voice intents. The text is cut to its
 * outermost braces and parsed, and the action word of each object picks a rule whose parser fills
 * one VoiceIntent. A word outside the vocabulary gives an unknown intent with a Korean line to
 * show for it, while an error recorded by the object's JsonFieldReader replaces the whole result.
 * parseAssistant decides by route and passes commands on to parseVoiceCommand, which decodes the
 * same raw text again.
 */
#include "game_data/voice_command.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "game_data/landmark_catalog.h"

namespace game {

namespace {

using base::json::Json;

const char* const kErrWhere =
    "어디로 이동할지 알아듣지 못했어요. \"안전지대\", \"강남\", \"왼쪽\"처럼 말해 주세요.";
const char* const kErrPotion = "어떤 물약인지 알아듣지 못했어요(체력/이동속도/공격속도/크리).";
const char* const kErrGear = "어떤 장비인지 알아듣지 못했어요(벡터/퀀텀/크롬 세트).";
const char* const kErrSlot = "어떤 장비를 벗을지 알아듣지 못했어요(무기/갑옷/장신구).";
const char* const kErrMode = "자동 전투 모드를 알아듣지 못했어요.";
const char* const kErrAutoPotion =
    "어떤 물약을 자동 사용할지 알아듣지 못했어요(체력/이동속도/공격속도/크리/전부).";
const char* const kErrMenu = "어떤 메뉴를 열지 알아듣지 못했어요.";
const char* const kErrCommand = "명령을 이해하지 못했어요. 다시 말해 주세요.";

const char* const kSayMoveToPlace = "(으)로 이동합니다";
const char* const kSayMoveDirection = "그 방향으로 이동합니다";
const char* const kSayStop = "모든 자동 동작을 멈춥니다";

constexpr std::array<const char*, 3> kSetIds{"s1", "s2", "s3"};
constexpr std::array<const char*, 3> kSlots{"weapon", "armor", "accessory"};
constexpr std::array<const char*, 3> kModes{"off", "magnetic", "auto_hunt"};

bool isOneOf(const QString& word, std::span<const char* const> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == QLatin1String(w); });
}

// An absent key becomes the empty string. No vocabulary here holds an empty word, so a missing key
// ends in the same branch as an unrecognised one.
QString lowerTrimmed(const std::optional<QString>& text) {
    return text ? text->trimmed().toLower() : QString();
}

/// The text from the first "{" to the last "}", or nullopt when there is no such span.
std::optional<QString> extractJson(const QString& text) {
    const QString trimmed = text.trimmed();
    const qsizetype open = trimmed.indexOf(u'{');
    const qsizetype close = trimmed.lastIndexOf(u'}');
    // Both braces can be present in the wrong order, as in "} or {"; that is no span either.
    if (open < 0 || close < 0 || open >= close) return std::nullopt;
    return trimmed.mid(open, close - open + 1);
}

/// The reply's JSON object; arrays, scalars and broken JSON count as none.
std::optional<Json> decodeObject(const QString& raw) {
    const auto text = extractJson(raw);
    if (!text) return std::nullopt;
    auto value = base::json::parse(text->toUtf8());
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
int saturatedInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Takes a JSON number or a string holding an integer, so 30 and "30" read alike. Other values
// count as absent and not as a type error, because this never goes through the JsonFieldReader.
std::optional<int> intOrNull(const Json* value) {
    if (!value) return std::nullopt;
    if (auto number = truncatedInt(*value)) return saturatedInt(*number);
    if (!value->is_string()) return std::nullopt;
    // Only an optional sign and digits pass, so "30%" and "12.5" leave the field unset. Being
    // static, the pattern is built once.
    static const QRegularExpression kInteger(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = QString::fromStdString(value->get_ref<const std::string&>()).trimmed();
    if (!kInteger.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong parsed = text.toLongLong(&ok);
    // A string of digits can still be too long for 64 bits; it then counts as absent, whereas one
    // that fits 64 bits but not int is saturated.
    if (!ok) return std::nullopt;
    return saturatedInt(parsed);
}

// Accepts an array of strings or a single comma-separated string: "hp, run" gives "hp" and "run".
// Blank items and array elements that are not strings are dropped, and a null pointer gives an
// empty list.
QStringList stringList(const Json* value) {
    QStringList items;
    const auto add = [&](const QString& item) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty()) items.append(trimmed);
    };
    if (value && value->is_array()) {
        for (const Json& element : *value)
            if (element.is_string()) add(QString::fromStdString(element.get_ref<const std::string&>()));
    } else if (value && value->is_string()) {
        for (const QString& piece : QString::fromStdString(value->get_ref<const std::string&>()).split(u','))
            add(piece);
    }
    return items;
}

/// A landmark id given by the reply, else the place the player named, else none.
std::optional<QString> resolveLocation(const Json* value, const QString& utterance) {
    if (value && value->is_string()) {
        const QString id = QString::fromStdString(value->get_ref<const std::string&>()).trimmed();
        // The id must match exactly, including case. One that is not in the landmark list falls
        // through to the player's words instead of failing.
        if (kLandmarkIds().contains(id)) return id;
    }
    if (const Landmark* named = resolveLandmark(utterance)) return named->id;
    return std::nullopt;
}

QString locName(const QString& id) {
    const Landmark* landmark = landmarkById(id);
    return landmark ? landmark->koName : id;
}

/// What one action object's parser gets: its reader (which records type errors) and the reply's say.
struct ActionContext {
    // The object, reader and utterance are references into the caller's data, so a context must
    // not outlive the parseOneIntent call that builds it.
    const Json& object;
    JsonFieldReader& reader;
    const QString& utterance;
    VoiceIntent intent;  // action and say already set

    // Looks the key up without the reader, so a wrong type found this way records no error. It
    // serves keys that may come in several types and keys whose bad values are simply ignored.
    const Json* member(std::string_view key) const { return base::json::member(object, key); }
};

// The action keeps its default, unknown, and say stays empty: the reply's own line is dropped in
// favour of the error line.
VoiceIntent unknownIntent(const char* line) {
    VoiceIntent intent;
    intent.errors = QStringList{QString::fromUtf8(line)};
    return intent;
}

// The reply's line wins; the built-in Korean one is used only when that is empty.
void defaultSay(VoiceIntent& intent, const QString& say) {
    if (intent.say.isEmpty()) intent.say = say;
}

VoiceIntent parseMove(ActionContext& c) {
    VoiceIntent intent = c.intent;
    // A place beats a direction, even when it was found only in the utterance and the reply gave
    // just an angle.
    if (auto place = resolveLocation(c.member("location"), c.utterance)) {
        intent.location = place;
        defaultSay(intent, locName(*place) + QString::fromUtf8(kSayMoveToPlace));
        return intent;
    }
    // Read only when there is no place, so a wrongly typed direction beside a usable place raises
    // no error.
    const auto degrees = c.reader.number("direction");
    if (!degrees) return unknownIntent(kErrWhere);
    // The inner fmod leaves a value between -360 and 360, adding 360 makes it positive, and the
    // outer fmod brings it into [0, 360). So -90 becomes 270 and 725 becomes 5.
    intent.directionDeg = std::fmod(std::fmod(*degrees, 360.0) + 360.0, 360.0);
    defaultSay(intent, QString::fromUtf8(kSayMoveDirection));
    return intent;
}

VoiceIntent parseHunt(ActionContext& c) {
    VoiceIntent intent = c.intent;
    // Unlike a move, a hunt without a place stays valid: the location is left empty, and so are
    // percentages that are missing or unreadable.
    intent.location = resolveLocation(c.member("location"), c.utterance);
    intent.huntHpPotionPct = intOrNull(c.member("huntHpPotionPct"));
    intent.retreatHpPct = intOrNull(c.member("retreatHpPct"));
    return intent;
}

VoiceIntent parseStop(ActionContext& c) {
    VoiceIntent intent = c.intent;
    defaultSay(intent, QString::fromUtf8(kSayStop));
    return intent;
}

VoiceIntent parsePotion(ActionContext& c) {
    const QString key = lowerTrimmed(c.reader.text("potion"));
    const auto entry = std::find_if(kVoicePotionKeys.begin(), kVoicePotionKeys.end(),
                                    [&](const PotionKey& k) { return key == QLatin1String(k.key); });
    if (entry == kVoicePotionKeys.end()) return unknownIntent(kErrPotion);
    VoiceIntent intent = c.intent;
    intent.potionId = QString::fromUtf8(entry->potionId);
    // "quantity" is consulted only when "count" is not present; the two are never combined.
    const auto count = c.reader.present("count") ? c.reader.number("count") : c.reader.number("quantity");
    // Clamping happens on the double, before the cast, so a huge number cannot overflow int. 2.9
    // gives 2, 0 gives 1 and 250 gives 99; without a number the default of 1 stays.
    if (count) intent.count = static_cast<int>(std::clamp(std::trunc(*count), 1.0, 99.0));
    return intent;
}

VoiceIntent parseEquip(ActionContext& c) {
    VoiceIntent intent = c.intent;
    const QString set = lowerTrimmed(c.reader.text("set"));
    // A recognised set wins and "gear" is not read at all. An unrecognised set is no failure yet,
    // since a single piece may still be named.
    if (isOneOf(set, kSetIds)) {
        intent.setId = set;
        return intent;
    }
    const QString gear = c.reader.text("gear").value_or(QString()).trimmed();
    // Piece ids are trimmed but not lower-cased, so they must match the table's case, unlike set
    // ids.
    const bool known = std::any_of(kVoiceGearPieces.begin(), kVoiceGearPieces.end(),
                                   [&](const GearPiece& piece) { return gear == QLatin1String(piece.id); });
    if (!known) return unknownIntent(kErrGear);
    intent.gearId = gear;
    return intent;
}

/// One lower-cased word of a closed vocabulary into one field; anything else is unknown.
template <std::optional<QString> VoiceIntent::*Field>
VoiceIntent parseWord(ActionContext& c, std::string_view key, std::span<const char* const> words,
                      const char* error) {
    const QString word = lowerTrimmed(c.reader.text(key));
    if (!isOneOf(word, words)) return unknownIntent(error);
    VoiceIntent intent = c.intent;
    // The template argument selects the member at compile time, so one body serves slot, mode and
    // menuTarget.
    intent.*Field = word;
    return intent;
}

VoiceIntent parseUnequip(ActionContext& c) {
    return parseWord<&VoiceIntent::slot>(c, "slot", kSlots, kErrSlot);
}

VoiceIntent parseAutoCombat(ActionContext& c) {
    return parseWord<&VoiceIntent::mode>(c, "mode", kModes, kErrMode);
}

VoiceIntent parseOpenMenu(ActionContext& c) {
    return parseWord<&VoiceIntent::menuTarget>(c, "target", kMenuTargets, kErrMenu);
}

VoiceIntent parseAutoPotion(ActionContext& c) {
    VoiceIntent intent = c.intent;
    // Keys are lower-cased but not checked against the potion table, which lets "all" through as a
    // key of its own.
    for (const QString& key : stringList(c.member("potions"))) intent.potions.append(key.toLower());
    if (intent.potions.isEmpty()) return unknownIntent(kErrAutoPotion);
    const Json* enable = c.member("enable");
    // Only a JSON false switches off. A missing key, null or the string "false" all mean on.
    intent.enable = !(enable && enable->is_boolean() && !enable->get<bool>());
    return intent;
}

// For actions without parameters: the action and say set by parseOneIntent are already the whole
// intent.
VoiceIntent keepSay(ActionContext& c) {
    return c.intent;
}

struct ActionRule {
    const char* word;
    VoiceAction action;
    VoiceIntent (*parse)(ActionContext&);
};

// "close_menu" and "mute" are aliases of "close_ui" and "mute_toggle". The size must equal the
// number of rows: a spare row would hold a null word, which compares equal to the empty word of a
// missing action, and a null parser.
constexpr std::array<ActionRule, 15> kActionRules{{
    {"move", VoiceAction::move, parseMove},
    {"hunt", VoiceAction::hunt, parseHunt},
    {"stop", VoiceAction::stop, parseStop},
    {"potion", VoiceAction::potion, parsePotion},
    {"equip", VoiceAction::equip, parseEquip},
    {"unequip", VoiceAction::unequip, parseUnequip},
    {"auto_combat", VoiceAction::autoCombat, parseAutoCombat},
    {"auto_potion", VoiceAction::autoPotion, parseAutoPotion},
    {"open_menu", VoiceAction::openMenu, parseOpenMenu},
    {"close_ui", VoiceAction::closeUi, keepSay},
    {"close_menu", VoiceAction::closeUi, keepSay},
    {"volume_down", VoiceAction::volumeDown, keepSay},
    {"volume_up", VoiceAction::volumeUp, keepSay},
    {"mute_toggle", VoiceAction::muteToggle, keepSay},
    {"mute", VoiceAction::muteToggle, keepSay},
}};

JsonResult<VoiceIntent> parseOneIntent(const Json& object, const QString& utterance) {
    JsonFieldReader reader(object);
    const QString word = lowerTrimmed(reader.text("action"));
    const QString say = reader.text("say").value_or(QString()).trimmed();
    // Stands when no rule matches, which covers a missing action and the literal word "unknown".
    VoiceIntent intent = unknownIntent(kErrCommand);
    const auto rule = std::find_if(kActionRules.begin(), kActionRules.end(),
                                   [&](const ActionRule& r) { return word == QLatin1String(r.word); });
    if (rule != kActionRules.end()) {
        VoiceIntent start;
        start.action = rule->action;
        start.say = say;
        ActionContext context{object, reader, utterance, std::move(start)};
        intent = rule->parse(context);
    }
    // Checked last because the parsers read through the same reader. A recorded error outranks
    // whatever intent they returned, including an unknown one.
    if (reader.error()) return *reader.error();
    return intent;
}

}  // namespace

JsonResult<std::vector<VoiceIntent>> parseVoiceCommand(const QString& raw, const QString& utterance) {
    const auto object = decodeObject(raw);
    if (!object) return std::vector<VoiceIntent>{unknownIntent(kErrCommand)};
    std::vector<VoiceIntent> intents;
    if (const Json* actions = base::json::readArray(*object, "actions")) {
        for (const Json& element : *actions) {
            if (!element.is_object()) continue;
            auto intent = parseOneIntent(element, utterance);
            // The first type error discards the intents already collected, so a command is never
            // returned in part. Unrecognised actions, by contrast, stay in the list as unknown
            // intents.
            if (!intent) return intent.error();
            intents.push_back(*intent);
        }
        if (!intents.empty()) return intents;
    }
    // Without any action objects in the array, the top-level object is read as one action itself,
    // so {"action":"stop"} works without a wrapper.
    auto single = parseOneIntent(*object, utterance);
    if (!single) return single.error();
    return std::vector<VoiceIntent>{*single};
}

JsonResult<VoiceAssistantResult> parseAssistant(const QString& raw, const QString& utterance,
                                                const ReplyShortener& shorten) {
    const auto object = decodeObject(raw);
    if (!object) return VoiceAssistantResult{};
    JsonFieldReader reader(*object);
    const auto routeText = reader.text("route");
    // Must come before the default below, or a route of the wrong type would pass for a missing
    // one.
    if (reader.error()) return *reader.error();
    const QString route = routeText ? routeText->trimmed().toLower() : QStringLiteral("unknown");
    const Json* actions = base::json::readArray(*object, "actions");
    // Actions without a route still count as a command. An explicit "command" is followed even
    // with no actions and then gives one intent, possibly unknown.
    if (route == QLatin1String("command") ||
        (route == QLatin1String("unknown") && actions && !actions->empty())) {
        auto intents = parseVoiceCommand(raw, utterance);
        if (!intents) return intents.error();
        return VoiceAssistantResult{QStringLiteral("command"), *intents, QString()};
    }
    if (route == QLatin1String("explain") || route == QLatin1String("chat")) {
        const QString reply = reader.text("reply").value_or(QString());
        if (reader.error()) return *reader.error();
        // An empty std::function would throw when called, so without a shortener the reply is only
        // trimmed.
        return VoiceAssistantResult{route, {}, shorten ? shorten(reply) : reply.trimmed()};
    }
    return VoiceAssistantResult{};
}

}  // namespace game
