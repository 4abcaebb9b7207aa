// What the companion reasons over: the player's state as a map, the Korean context line in front of
// every conversation turn, the narration context, and the game's own narration triggers.
#include <QRegularExpression>
#include <cmath>

#include "game_data/landmark_catalog.h"
#include "services/ai_chat/hunting_advice.h"
#include "services/voice/korean_speech_text.h"
#include "world/iso_hunt_game.h"
#include "world/pathfinding/poi.h"
#include "world/render/snapshot_interpolator.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Gathers the player's live state into a JSON map and derives from it both the Korean context line
// and the values for narration. The two text builders read the map back by key, so a key renamed
// or dropped in the map has to change in them as well. Place and item names fall back to their raw
// ids when no Korean name is known. Two separate checks watch health and inventory and call the
// narration callbacks on a change of state, remembering the previous state in members between
// calls.
struct SlotWord {
    const char* slot;
    const char* ko;
};
// The slot word is also the tail of an item id: set id s1 and slot weapon give s1_weapon. It must
// therefore keep matching the ids in the gear tables, while the Korean word is only for display.
constexpr SlotWord kSlots[] = {{"weapon", "무기"}, {"armor", "갑옷"}, {"accessory", "장신구"}};

QString u(const char* text) { return QString::fromUtf8(text); }
std::string s(const QString& text) { return text.toStdString(); }
// Throws when the value is null or not a string, so callers test nullable keys with is_null first.
QString q(const Json& j) { return QString::fromStdString(j.get<std::string>()); }

// A linear search by id. An id missing from the table comes back unchanged, so it shows up raw in
// the text instead of vanishing.
QString itemKo(const QString& itemId) {
    for (const GearPiece& piece : kVoiceGearPieces)
        if (itemId == QLatin1String(piece.id)) return u(piece.koName);
    return itemId;
}

QString setKo(const QString& setId) {
    for (const GearSet& set : kVoiceGearSets)
        if (setId == QLatin1String(set.id)) return u(set.koName);
    return setId;
}

// Writes an explicit null for a missing value so that the key still exists; equippedText indexes a
// const object, where an absent key must not be looked up.
Json optionalText(const std::optional<QString>& text) { return text ? Json(s(*text)) : Json(nullptr); }

// The place named by an id: a landmark's Korean name, else a point of interest's label, else the id.
QString placeKo(const QString& id) {
    if (const Landmark* landmark = landmarkById(id)) return landmark->koName;
    if (const auto poi = nav::poiById(id)) return poi->label;
    return id;
}

// "강남구 (서초 포함)" without its parenthesised parts.
QString withoutParens(const QString& text) {
    // Static, so the pattern is compiled once. A match ends at the first closing parenthesis, so
    // nested parentheses would leave their tail behind. The removal works on a copy because the
    // argument is const.
    static const QRegularExpression parens(QStringLiteral("\\s*\\([^)]*\\)"));
    return QString(text).remove(parens).trimmed();
}

// The full set's name followed by " 풀세트", else the worn pieces joined by ",".
QString equippedText(const Json& equipped) {
    // A full set hides the single pieces. With nothing worn the result is an empty string, which
    // both callers replace with their own word for none.
    if (!equipped["fullSetKo"].is_null()) return q(equipped["fullSetKo"]) + QStringLiteral(" 풀세트");
    QStringList worn;
    for (const char* key : {"weaponKo", "armorKo", "accessoryKo"})
        if (!equipped[key].is_null()) worn << q(equipped[key]);
    return worn.join(QLatin1Char(','));
}

// The hunting-ground district of the current location and of the advice's zones agree.
bool locationInTopZone(const std::optional<QString>& location, const QStringList& topZones) {
    if (!location) return false;
    const auto district = districtCodeOf(*location);
    // Leaving here when the location has no district keeps an unknown district from being compared
    // with the zones at all.
    if (!district) return false;
    for (const QString& zone : topZones)
        if (districtCodeOf(zone) == district) return true;
    return false;
}

}  // namespace

std::optional<QPoint> IsoHuntGame::currentPositionCm() {
    const auto self = interpolator_->sampleSelf();
    if (!self) return std::nullopt;
    // Rounds to the nearest whole number with halves away from zero, so 12.5 becomes 13 and -12.5
    // becomes -13.
    return QPoint(int(std::lround(self->position.x())), int(std::lround(self->position.y())));
}

// Names the current zone if there is one; otherwise describes the position relative to the nearest
// landmark that is not of the safe kind. Gives nothing when there is no sample of the player, even
// if a zone key is set.
std::optional<QString> IsoHuntGame::currentLocationKo() {
    const auto self = interpolator_->sampleSelf();
    if (!self) return std::nullopt;
    if (const auto key = zoneKey.value()) return placeKo(*key);
    const Landmark* nearest = nullptr;
    double best = 0;
    for (const Landmark& landmark : kLandmarks()) {
        if (landmark.kind == LandmarkKind::safe) continue;
        const double dx = landmark.x - self->position.x();
        const double dy = landmark.y - self->position.y();
        const double d2 = dx * dx + dy * dy;
        // The null test lets the first candidate in, as best starts at 0 and no squared distance
        // could be below it. On a tie the earlier landmark stays.
        if (!nearest || d2 < best) {
            nearest = &landmark;
            best = d2;
        }
    }
    if (!nearest) return std::nullopt;
    // The limit is a squared distance, 2000 times 2000. Offsets of 1200 and 1600 give exactly
    // 4000000 and still read as near; anything beyond reads as heading that way.
    return nearest->koName + (best > 4000000.0 ? QStringLiteral(" 방향 이동 중") : QStringLiteral(" 근처"));
}

std::optional<QString> IsoHuntGame::lastHuntZoneKo() const {
    const auto& id = aiMemory.value().lastHuntZoneId;
    if (!id) return std::nullopt;
    return placeKo(*id);
}

nlohmann::ordered_json IsoHuntGame::buildPlayerContextForVoice() {
    const zone::InventoryState& inv = inventory.value();
    const AiMemory& memory = aiMemory.value();
    Json c;
    c["ok"] = true;
    c["level"] = currentLevel;
    c["location"] = s(currentLocationKo().value_or(QStringLiteral("unknown")));
    if (const auto at = currentPositionCm()) c["positionCm"] = Json{{"x", at->x()}, {"y", at->y()}};
    c["zone"] = s(zoneKey.value().value_or(QStringLiteral("unknown")));
    const int hpNow = hp.value();
    const int hpMax = maxHp.value();
    c["hp"] = hpNow;
    c["maxHp"] = hpMax;
    // The guard avoids dividing by zero before a maximum is known. 45 of 130 gives 34.6 and so 35,
    // while 1 of 300 rounds to 0 although the player lives, which is why death is tested on the
    // raw health below.
    c["hpPercent"] = hpMax < 1 ? 0 : int(std::lround(double(hpNow) * 100.0 / hpMax));
    c["dead"] = hpNow < 1;
    c["xpProgressPercent"] = xpPct.value();
    c["xpRemainingPercent"] = 100 - xpPct.value();
    // The ready mark travels with the counts so that buildVoiceContextLine can write a loading
    // note in place of numbers.
    c["potions"] = Json{{"hp", potionCountOf(QStringLiteral("potion_hp"))},
                        {"run", potionCountOf(QStringLiteral("potion_run"))},
                        {"atkspeed", potionCountOf(QStringLiteral("potion_atkspeed"))},
                        {"crit", potionCountOf(QStringLiteral("potion_crit"))},
                        {"ready", inv.ready}};
    auto slotKo = [](const std::optional<QString>& item) {
        return item ? std::optional<QString>(itemKo(*item)) : std::nullopt;
    };
    const auto fullSet = inv.fullSetId();
    c["equipped"] = Json{{"weaponKo", optionalText(slotKo(inv.weapon))},
                         {"armorKo", optionalText(slotKo(inv.armor))},
                         {"accessoryKo", optionalText(slotKo(inv.accessory))},
                         {"fullSetKo", optionalText(fullSet ? std::optional<QString>(setKo(*fullSet)) : std::nullopt)},
                         {"anyEquipped", inv.weapon || inv.armor || inv.accessory}};
    Json sets = Json::object();
    // Sorts the parts of each set into owned and missing by their count in stackables; the worn
    // slots are not consulted. A set with no owned part is left out. Weapon and armor without the
    // accessory give ownedParts 2, complete false and one missing part.
    for (const GearSet& set : kVoiceGearSets) {
        Json have = Json::array();
        Json missing = Json::array();
        for (const SlotWord& slot : kSlots) {
            const QString item = QLatin1String(set.id) + QLatin1Char('_') + QLatin1String(slot.slot);
            Json part{{"slot", slot.slot}, {"slotKo", slot.ko}, {"nameKo", s(itemKo(item))}};
            (inv.stackables.count(item) >= 1 ? have : missing).push_back(part);
        }
        if (have.empty()) continue;
        // The key is the Korean name, because the text builders print it directly; two sets
        // sharing a name would overwrite each other.
        sets[set.koName] = Json{{"setId", set.id},
                                {"ownedParts", have.size()},
                                {"complete", missing.empty()},
                                {"haveParts", have},
                                {"missingParts", missing}};
    }
    c["ownedSets"] = sets;
    Json gear = Json::object();
    // Entries with a count of zero are skipped. An id without a gear name appears under the id
    // itself.
    for (const auto& [id, count] : inv.stackables)
        if (count > 0) gear[s(itemKo(id))] = count;
    c["ownedGear"] = gear;
    // The checks guard the optionals dereferenced beside them. The goal note is stored even
    // without a goal.
    if (memory.hasCallName()) c["callName"] = s(*memory.callName);
    if (memory.hasGoal()) c["goal"] = s(*memory.goal);
    if (memory.note) c["goalNote"] = s(*memory.note);
    if (const auto last = lastHuntZoneKo()) c["lastHuntZone"] = s(*last);
    return c;
}

// Lays the map out as one long status line, followed by further lines for advice, call name, goal
// and last hunting ground when these exist, and a closing line of fixed game facts that is added
// every time.
QString IsoHuntGame::buildVoiceContextLine() {
    const Json c = buildPlayerContextForVoice();
    const AiMemory& memory = aiMemory.value();
    QString line = QStringLiteral("[현재 상태] 이름:") + name_;
    line += QStringLiteral(" 위치:") + q(c["location"]);
    line += QStringLiteral(" 레벨:") + QString::number(c["level"].get<int>());
    if (c["dead"].get<bool>()) line += QStringLiteral(" (사망)");
    const QString equipped = equippedText(c["equipped"]);
    // The worn text is filled in last, so a percent sign with a digit inside it could not be taken
    // for a placeholder of the numbers.
    line += QStringLiteral(" HP:%1% 경험치:%2% 착용:%3")
                .arg(c["hpPercent"].get<int>())
                .arg(c["xpProgressPercent"].get<int>())
                .arg(equipped.isEmpty() ? QStringLiteral("없음") : equipped);
    const Json& potions = c["potions"];
    if (potions["ready"].get<bool>()) {
        line += QStringLiteral(" 물약:체력%1/달리기%2/공속%3/크리%4")
                    .arg(potions["hp"].get<int>())
                    .arg(potions["run"].get<int>())
                    .arg(potions["atkspeed"].get<int>())
                    .arg(potions["crit"].get<int>());
    } else {
        line += QStringLiteral(" 물약:확인중(인벤토리 로딩중)");
    }
    QStringList gear;
    for (const auto& [name, count] : c["ownedGear"].items())
        gear << QString::fromStdString(name) + QStringLiteral("×") + QString::number(count.get<int>());
    QString gearText = QStringLiteral("없음");
    if (!gear.isEmpty()) {
        // Names at most eight kinds of gear to bound the length of the line. With eleven kinds,
        // eight are named and the suffix counts the other 3.
        gearText = gear.mid(0, 8).join(QStringLiteral(", "));
        if (gear.size() > 8) gearText += QStringLiteral(" 외 %1종").arg(gear.size() - 8);
    }
    line += QStringLiteral(" 보유장비:") + gearText;
    QStringList sets;
    for (const auto& [name, set] : c["ownedSets"].items()) {
        const QString ko = QString::fromStdString(name);
        if (set["complete"].get<bool>()) {
            sets << ko + QStringLiteral("풀세트");
            continue;
        }
        QStringList missing;
        for (const Json& part : set["missingParts"]) missing << q(part["slotKo"]);
        // An incomplete set shows how many parts are owned and which slots are missing, such as 2
        // parts with the accessory word after the colon.
        sets << QStringLiteral("%1(%2부위,없음:%3)").arg(ko).arg(set["ownedParts"].get<int>()).arg(missing.join(QStringLiteral("·")));
    }
    line += QStringLiteral(" 보유세트:") + (sets.isEmpty() ? QStringLiteral("없음") : sets.join(QLatin1Char(' ')));

    const companion::HuntingAdvice advice = companion::computeHuntingAdvice(currentLevel);
    QString adviceLine = advice.toPromptLine();
    if (!adviceLine.isEmpty()) {
        const auto location = currentLocationKo();
        // The location may be dereferenced here because locationInTopZone returns false when there
        // is none.
        if (locationInTopZone(location, advice.topZoneKeys()))
            adviceLine += QStringLiteral(" (참고: 지금 위치 \"%1\"는 이미 추천 사냥터 지역에 속함)").arg(*location);
        line += QLatin1Char('\n') + adviceLine;
    }
    if (memory.hasCallName()) line += QStringLiteral("\n[호칭] ") + *memory.callName;
    if (memory.hasGoal()) {
        line += QStringLiteral("\n[내 목표] ") + *memory.goal;
        if (memory.note) line += QStringLiteral(" (") + *memory.note + QLatin1Char(')');
        for (const auto& [name, set] : c["ownedSets"].items()) {
            if (!set["complete"].get<bool>()) continue;
            const QString ko = QString::fromStdString(name);
            // Only the part of the set name before its first parenthesis has to occur in the goal,
            // since a goal need not repeat the bracketed addition. The break below keeps the mark
            // from being added more than once.
            if (memory.goal->contains(ko.section(QLatin1Char('('), 0, 0))) {
                line += QStringLiteral(" (이미 풀세트 보유 — 달성?)");
                break;
            }
        }
    }
    if (const auto last = lastHuntZoneKo()) line += QStringLiteral("\n[이전 사냥터] ") + *last;
    line += QStringLiteral("\n[게임 사실] 상점 없음(아이템=드롭+교환), 드롭 정상. 물약은 낮은 사냥터 자동사냥으로.");
    return line;
}

// Flattens the map into named values and adds flags for conditions. Truth values are stored as the
// words true and false, not as booleans, so a reader has to compare text.
companion::NarrationContext IsoHuntGame::buildNarrationContext() {
    const Json c = buildPlayerContextForVoice();
    const zone::InventoryState& inv = inventory.value();
    const QSet<QString> complete = _computeCompletedSets(inv);
    companion::NarrationContext context;
    auto& v = context.values;
    v[QStringLiteral("name")] = name_;
    v[QStringLiteral("level")] = qint64(currentLevel);
    v[QStringLiteral("hp_percent")] = qint64(c["hpPercent"].get<int>());
    v[QStringLiteral("location")] = q(c["location"]);
    for (const char* potion : {"potion_hp", "potion_run", "potion_atkspeed", "potion_crit"})
        v[QLatin1String(potion)] = qint64(potionCountOf(QLatin1String(potion)));
    const QString equipped = equippedText(c["equipped"]);
    // Despite the key, this holds the loose pieces when no full set is worn.
    v[QStringLiteral("equipped_set")] = equipped.isEmpty() ? QStringLiteral("없음") : equipped;
    QStringList owned;
    // Partly owned sets are listed too, as the map keeps a set from its first part on; the set_
    // values below tell which ones are complete.
    for (const auto& [name, set] : c["ownedSets"].items()) owned << QString::fromStdString(name);
    v[QStringLiteral("owned_sets")] = owned.isEmpty() ? QStringLiteral("없음") : owned.join(QStringLiteral(", "));

    const QStringList top = companion::computeHuntingAdvice(currentLevel).topZoneKeys();
    const auto location = currentLocationKo();
    QString advice;
    // The three cases go from no recommended zone, through already standing in a recommended
    // district, to naming the zones to go to. The middle test must come before the last, or a
    // player already in the right place would be told to go there.
    if (top.isEmpty()) {
        advice = QStringLiteral("지금은 장비를 모으거나 전투 연습을 하면 좋아.");
    } else if (locationInTopZone(location, top)) {
        advice = QStringLiteral("지금 ") + withoutParens(*location) + QStringLiteral("에서 사냥 중인데 여기가 딱 좋아, 계속 사냥하면 돼.");
    } else {
        QStringList labels;
        for (const QString& zone : top) labels << companion::zoneKoLabel(zone);
        advice = companion::joinWithJosa(labels) + QStringLiteral("에서 사냥하면 좋아.");
    }
    v[QStringLiteral("hunt_advice")] = advice;
    for (const char* set : {"s1", "s2", "s3"})
        v[QStringLiteral("set_") + QLatin1String(set)] =
            complete.contains(QLatin1String(set)) ? QStringLiteral("true") : QStringLiteral("false");
    const QStringList& quests = aiMemory.value().completedQuests;
    for (int i = 1; i <= 4; ++i) {
        const QString id = QStringLiteral("quest_%1").arg(i);
        v[id] = quests.contains(id) ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (complete.size() < 3) context.flags.insert(QStringLiteral("missing_set_part"));
    if (inv.ready) context.flags.insert(QStringLiteral("inventory_ready"));
    // Waits for ready so that a count read during loading cannot raise the flag; the set flag
    // above has no such condition. 99 hp potions raise it and 100 do not, the same limit as in
    // _checkInventoryNarration.
    if (inv.ready && inv.hpPotions < 100) context.flags.insert(QStringLiteral("any_potion_low"));
    return context;
}

// --- Narration triggers --------------------------------------------------------------------------

void IsoHuntGame::runLowHpNarrationCheck(const std::optional<zone::EntityState>& self) {
    const bool low = self && self->maxHp >= 1 && self->hp >= 1 && self->hp * 100 <= self->maxHp * 40;
    if (low && !lowHpNarrated_ && narration.onLowHp) narration.onLowHp();
    // Stored on every call, so leaving the low state arms the callback again. It is also stored
    // when no callback is set, so one attached while health is already low waits for the next
    // drop.
    lowHpNarrated_ = low;
}

// Compares the inventory with the one from the previous ready call. The first ready call only
// records a baseline, so potions already low or sets already complete at the start are not
// announced as news. Calls made before the inventory is ready leave the remembered values
// untouched.
void IsoHuntGame::_checkInventoryNarration(const zone::InventoryState& inv) {
    if (!inv.ready) return;
    const int hpPotions = inv.hpPotions;
    const QSet<QString> complete = _computeCompletedSets(inv);
    if (inventoryNarrationPrimed_) {
        // Reacts to the crossing alone: 100 to 99 fires, 99 to 98 does not, and climbing back to
        // 100 arms it again.
        if (lastHpPotionCount_ > 99 && hpPotions < 100 && narration.onLowPotion) narration.onLowPotion();
        for (const char* set : {"s1", "s2", "s3"}) {
            const QString id = QLatin1String(set);
            if (complete.contains(id) && !reportedCompleteSets_.contains(id) && narration.onSetComplete)
                narration.onSetComplete(id);
        }
    }
    // The new state must be stored after the comparisons, otherwise no change would be seen. The
    // completed sets are replaced, not merged, so a set that is broken up and completed again is
    // announced again.
    lastHpPotionCount_ = hpPotions;
    reportedCompleteSets_ = complete;
    inventoryNarrationPrimed_ = true;
}

}  // namespace game
