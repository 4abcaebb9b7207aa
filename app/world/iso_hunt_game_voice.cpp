// The companion's spoken commands carried out by the game object, with their Korean replies, and the
// small part of the companion's memory that the game itself changes.
#include <algorithm>
#include <cmath>

#include "game_data/landmark_catalog.h"
#include "services/audio/audio_service.h"
#include "world/hunt_target.h"
#include "world/iso_hunt_game.h"
#include "world/render/iso_projection.h"
#include "world/render/player_component.h"
#include "world/render/snapshot_interpolator.h"

namespace game {

namespace {

const QString kNotUnderstood = QStringLiteral("명령을 이해하지 못했어요.");
const QString kNothingToClose = QStringLiteral("닫을 화면이 없어요.");

// Successful results carry no error lines, only the sentence to say.
VoiceCommandResult done(const QString& say) { return {{}, true, say}; }
// `lines` are the errors that executeVoiceCommand collects; `say` is a separate spoken form and
// may stay empty.
VoiceCommandResult refused(QStringList lines, const QString& say = {}) { return {std::move(lines), false, say}; }

// The intent's proposed reply when it has one, else the command's own.
QString orDefault(const VoiceIntent& intent, const QString& fallback) {
    return intent.say.isEmpty() ? fallback : intent.say;
}

// An id missing from the table is returned as it is, so a reply still names something.
QString setKoName(const QString& setId) {
    for (const GearSet& set : kVoiceGearSets)
        if (setId == QLatin1String(set.id)) return QString::fromUtf8(set.koName);
    return setId;
}

QString itemKoName(const QString& itemId) {
    for (const GearPiece& piece : kVoiceGearPieces)
        if (itemId == QLatin1String(piece.id)) return QString::fromUtf8(piece.koName);
    return itemId;
}

// "을" after a Hangul syllable with a final consonant, else "를".
QString objectParticle(const QString& word) {
    if (word.isEmpty()) return QStringLiteral("를");
    // Hangul syllables start at 0xAC00 in runs of 28, one per final consonant, with the first of
    // each run having none. The last syllable of "지도" has offset 1988 = 71 * 28, remainder 0, so
    // "를"; that of "채팅" has 9989, remainder 21, so "을". Anything outside the syllable range also
    // gets "를".
    const int code = word.back().unicode() - 0xAC00;
    const bool finalConsonant = code >= 0 && code <= 0xD7A3 - 0xAC00 && code % 28 != 0;
    return finalConsonant ? QStringLiteral("을") : QStringLiteral("를");
}

// `slot` is the ending of an item id, `ko` the word used for that slot in replies.
struct VoiceSlotWord {
    const char* slot;
    const char* ko;
};
// equipSet counts on exactly three entries here: its reply texts and its test for a wholly missing
// set use the number 3.
constexpr VoiceSlotWord kVoiceSlots[] = {{"weapon", "무기"}, {"armor", "갑옷"}, {"accessory", "장신구"}};

}  // namespace

// Lower values run first within one command. Auto combat comes before movement because move and
// stop switch it off and hunt sets it to magnetic, so a movement intent in the same command has
// the last word on the mode.
int IsoHuntGame::_voiceActionPriority(VoiceAction action) {
    switch (action) {
        case VoiceAction::equip:
        case VoiceAction::unequip: return 0;
        case VoiceAction::potion:
        case VoiceAction::autoPotion: return 1;
        case VoiceAction::autoCombat: return 2;
        case VoiceAction::move:
        case VoiceAction::hunt:
        case VoiceAction::stop: return 3;
        case VoiceAction::openMenu: return 4;
        case VoiceAction::closeUi: return 5;
        case VoiceAction::volumeUp:
        case VoiceAction::volumeDown:
        case VoiceAction::muteToggle: return 6;
        case VoiceAction::unknown: break;
    }
    return 9;
}

// Carries out the intents by priority and joins their replies line by line. One success makes the
// whole command succeed, and the errors of the others are then dropped: a failed equip followed by
// a successful move returns only the reply to the move. Errors are returned only when every intent
// failed.
VoiceCommandResult IsoHuntGame::executeVoiceCommand(const std::vector<VoiceIntent>& intents) {
    if (intents.empty()) return refused({kNotUnderstood});
    // Pointers into `intents`, so sorting leaves the caller's vector untouched; they are valid
    // only during this call.
    std::vector<const VoiceIntent*> ordered;
    for (const VoiceIntent& intent : intents) ordered.push_back(&intent);
    // The sort is stable, so intents of equal priority keep the order in which they were given.
    std::stable_sort(ordered.begin(), ordered.end(), [](const VoiceIntent* a, const VoiceIntent* b) {
        return _voiceActionPriority(a->action) < _voiceActionPriority(b->action);
    });
    QStringList says;
    QStringList errors;
    bool anyOk = false;
    for (const VoiceIntent* intent : ordered) {
        const VoiceCommandResult result = executeVoiceIntent(*intent);
        if (result.ok) {
            anyOk = true;
            if (!result.say.isEmpty()) says << result.say;
        } else {
            errors << result.errors;
        }
    }
    if (anyOk) return done(says.join(QLatin1Char('\n')));
    return refused(errors);
}

// Runs a single intent and reports its own result. The player component may be null, in which case
// the steps on it are skipped and the rest still happens.
VoiceCommandResult IsoHuntGame::executeVoiceIntent(const VoiceIntent& intent) {
    PlayerComponent* p = player();
    switch (intent.action) {
        case VoiceAction::move:
            // A direction takes precedence over a landmark when the intent has both.
            return intent.directionDeg ? moveByDirection(intent) : moveToLandmark(intent);
        case VoiceAction::hunt:
            return huntAt(intent);
        case VoiceAction::stop:
            // Auto combat goes off before the movement is cancelled, so both sources of automatic
            // motion are ended by one command.
            setAutoCombatMode(hud::AutoCombatMode::off);
            if (p) p->cancelLocalMovement();
            return done(orDefault(intent, QStringLiteral("모든 자동 동작을 멈췄어요")));
        case VoiceAction::potion:
            return drinkPotions(intent);
        case VoiceAction::equip:
            // A set id takes precedence over a single item.
            if (intent.setId) return equipSet(intent);
            return equipItem(intent);
        case VoiceAction::unequip:
            // An intent without a slot reaches the hook as an empty string.
            if (named_.onUnequip) named_.onUnequip(intent.slot.value_or(QString()));
            return done(orDefault(intent, QStringLiteral("장비를 해제했어요")));
        case VoiceAction::autoCombat: {
            // Only "off" switches it off; any other mode selects magnetic.
            const bool off = intent.mode == QStringLiteral("off");
            setAutoCombatMode(off ? hud::AutoCombatMode::off : hud::AutoCombatMode::magnetic);
            if (!off && p) p->armMagneticOnToggle();
            return done(orDefault(intent, QStringLiteral("자동 전투 모드를 바꿨어요")));
        }
        case VoiceAction::autoPotion:
            return switchAutoPotion(intent);
        case VoiceAction::openMenu:
            return openMenu(intent);
        case VoiceAction::closeUi:
            // The hook returns whether it closed something, so a missing hook and a false result
            // get the same refusal.
            if (!onCloseTopVoiceUi || !onCloseTopVoiceUi()) return refused({kNothingToClose});
            return done(orDefault(intent, QStringLiteral("닫았어요")));
        case VoiceAction::volumeUp:
            return changeVolume(intent, 0.2);
        case VoiceAction::volumeDown:
            return changeVolume(intent, -0.2);
        case VoiceAction::muteToggle: {
            bool mutedNow = true;
            if (game_audio::AudioService::hasInstance()) {
                auto& audio = game_audio::AudioService::instance();
                audio.toggleMuted();
                // Read after the toggle, so the reply names the new state.
                mutedNow = audio.muted().value();
            }
            return done(orDefault(intent, mutedNow ? QStringLiteral("음소거했어요") : QStringLiteral("음소거를 풀었어요")));
        }
        case VoiceAction::unknown:
            break;
    }
    // Errors that came with the intent are more precise than the general sentence and are
    // preferred to it.
    return refused(intent.errors.isEmpty() ? QStringList{kNotUnderstood} : intent.errors);
}

// Needs directionDeg to be set, which executeVoiceIntent checks before calling. The destination is
// the latest sampled position of the player plus 480 times the direction vector. Without a sample
// the command is refused before auto combat or movement is touched.
VoiceCommandResult IsoHuntGame::moveByDirection(const VoiceIntent& intent) {
    const auto self = interpolator_->sampleSelf();
    if (!self) return refused({QStringLiteral("현재 위치를 알 수 없어요. 잠시 후 다시 시도해 주세요.")});
    const QPointF destination = self->position + clockDegToWorldDir(*intent.directionDeg) * 480;
    setAutoCombatMode(hud::AutoCombatMode::off);
    // Cancelled before the new request, so that it ends the earlier movement and not the one asked
    // for below.
    if (PlayerComponent* p = player()) p->cancelLocalMovement();
    requestMoveTo(destination, MoveIntent::manual);
    if (PlayerComponent* p = player()) p->setMoveDefend(true, destination);
    return done(orDefault(intent, QStringLiteral("그 방향으로 이동")));
}

// A missing or unknown location is refused first, so a misheard place name does not interrupt what
// the player is doing. Otherwise it takes the same steps as moveByDirection, with the landmark as
// the destination.
VoiceCommandResult IsoHuntGame::moveToLandmark(const VoiceIntent& intent) {
    const Landmark* landmark = intent.location ? landmarkById(*intent.location) : nullptr;
    if (!landmark) return refused({QStringLiteral("이동할 위치를 찾지 못했어요.")});
    setAutoCombatMode(hud::AutoCombatMode::off);
    if (PlayerComponent* p = player()) p->cancelLocalMovement();
    requestMoveTo(landmark->cm(), MoveIntent::manual);
    if (PlayerComponent* p = player()) p->setMoveDefend(true, landmark->cm());
    return done(orDefault(intent, landmark->koName + QStringLiteral("(으)로 이동")));
}

// Turns the intent and the current level into a target point, then sets up magnetic auto combat
// around the walk there. Nothing changes when no target is found.
VoiceCommandResult IsoHuntGame::huntAt(const VoiceIntent& intent) {
    const auto target = huntTargetFromIntent(intent, currentLevel);
    if (!target) {
        return refused({QStringLiteral("사냥할 곳을 찾지 못했어요. \"강동\", \"강남\"처럼 사냥터를 말해 주세요.")});
    }
    setAutoCombatMode(hud::AutoCombatMode::magnetic);
    // A range below 1 is raised to 5, while one already chosen is kept: 0 becomes 5, 3 stays 3.
    if (autoCombat.value().huntMoveRangeM < 1) setHuntMoveRange(5);
    if (PlayerComponent* p = player()) {
        // The old movement and the old anchor are dropped before the new route is requested, so
        // neither carries over into the new hunt.
        p->cancelLocalMovement();
        p->resetMagneticAnchor();
    }
    requestMoveTo(QPointF(target->x, target->y), MoveIntent::huntHereReturn);
    // A target without a poiId leaves the remembered zone as it was.
    if (target->poiId) recordLastHuntZone(*target->poiId);
    return done(orDefault(intent, target->label + QStringLiteral("에서 자동 사냥")));
}

// Uses potions one at a time until the count is reached or usePotion fails. With three asked for
// and two available, n ends at 2 and the reply says that two were taken and the rest are lacking.
// The replies come from n, known only after the loop, so the intent's proposed reply is not used.
VoiceCommandResult IsoHuntGame::drinkPotions(const VoiceIntent& intent) {
    const QString potionId = intent.potionId.value_or(QString());
    // Doubles as the index of the current attempt: usePotion gets true as its second argument for
    // the first potion only.
    int n = 0;
    while (n < intent.count && usePotion(potionId, n == 0)) ++n;
    if (n == 0) return refused({QStringLiteral("물약이 없어")});
    if (n < intent.count) return done(QStringLiteral("물약 %1개 먹었어, 나머진 부족해").arg(n));
    if (intent.count < 2) return done(QStringLiteral("물약 먹었어"));
    return done(QStringLiteral("물약 %1개 먹었어").arg(n));
}

// Equips whichever parts of the set are in the inventory and names the missing ones. Item ids are
// built as set id, underscore, slot, so a set "abc" is looked up as "abc_weapon", "abc_armor" and
// "abc_accessory".
VoiceCommandResult IsoHuntGame::equipSet(const VoiceIntent& intent) {
    const QString setId = *intent.setId;
    const QString name = setKoName(setId);
    QStringList missing;
    for (const VoiceSlotWord& slot : kVoiceSlots) {
        const QString item = setId + QLatin1Char('_') + QLatin1String(slot.slot);
        if (inventory.value().stackables.count(item) >= 1) {
            // Called inside the loop, so the parts owned are already sent for equipping by the
            // time the reply is chosen.
            if (named_.onEquip) named_.onEquip(item);
        } else {
            missing << QString::fromUtf8(slot.ko);
        }
    }
    // All three slots are missing, so no equip call was made and the command can be refused as a
    // whole.
    if (missing.size() == 3) {
        return refused({name + QStringLiteral(" 세트 아이템이 인벤토리에 없어 착용할 수 없어")},
                       name + QStringLiteral(" 세트 아이템이 없어서 착용할 수 없어"));
    }
    if (!missing.isEmpty()) {
        // The number worn is three minus the missing ones: one missing gives 2, two missing give
        // 1.
        const QString worn = missing.size() == 1 ? QStringLiteral("2부위") : QStringLiteral("%1부위").arg(3 - missing.size());
        return done(name + QStringLiteral(" 세트에서 가진 ") + worn + QStringLiteral("만 착용했어(") +
                    missing.join(QStringLiteral("·")) + QStringLiteral(" 없음)"));
    }
    // The intent's proposed reply is used only here, since a partly worn set has to be described
    // by what was really found.
    return done(orDefault(intent, name + QStringLiteral(" 세트(무기+갑옷+장신구) 착용")));
}

// The inventory is checked before the hook is called, so an item the player lacks gets a refusal
// and not a reply that it was put on.
VoiceCommandResult IsoHuntGame::equipItem(const VoiceIntent& intent) {
    const QString itemId = intent.gearId.value_or(QString());
    const QString name = itemKoName(itemId);
    if (inventory.value().stackables.count(itemId) < 1) {
        return refused({name + QStringLiteral("이(가) 인벤토리에 없어 착용할 수 없어")},
                       name + QStringLiteral("이(가) 없어서 착용할 수 없어"));
    }
    if (named_.onEquip) named_.onEquip(itemId);
    return done(orDefault(intent, name + QStringLiteral("을(를) 착용")));
}

// Sets the flags of the named potions to intent.enable and keeps the others as they are. "all"
// stands for the four kinds tested below.
VoiceCommandResult IsoHuntGame::switchAutoPotion(const VoiceIntent& intent) {
    const bool all = intent.potions.contains(QStringLiteral("all"));
    auto wants = [&](const char* word) { return all || intent.potions.contains(QLatin1String(word)); };
    AutoPotionSettings settings = autoPotion.value();
    if (wants("hp")) settings.hpEnabled = intent.enable;
    if (wants("run")) settings.runEnabled = intent.enable;
    if (wants("atkspeed")) settings.atkEnabled = intent.enable;
    if (wants("crit")) settings.critEnabled = intent.enable;
    // Written back once after all edits, so the flags change together.
    autoPotion.setValue(settings);
    return done(orDefault(intent, intent.enable ? QStringLiteral("물약 자동 사용을 켰어요")
                                                : QStringLiteral("물약 자동 사용을 껐어요")));
}

// Handles the debug panel and the potion bar through the game's own values and opens the other
// screens through hooks. An unknown target and a screen whose hook is not set end in the same
// refusal.
VoiceCommandResult IsoHuntGame::openMenu(const VoiceIntent& intent) {
    const QString target = intent.menuTarget.value_or(QString());
    if (target == QLatin1String("debug")) {
        // Asking for the debug panel toggles it, and the reply reads the value back to tell which
        // way it went. The potion bar below is only ever switched on.
        debugHudVisible.setValue(!debugHudVisible.value());
        return done(orDefault(intent, debugHudVisible.value() ? QStringLiteral("디버그 패널을 켰어요")
                                                              : QStringLiteral("디버그 패널을 껐어요")));
    }
    if (target == QLatin1String("potionbar")) {
        potionBarVisible.setValue(true);
        return done(orDefault(intent, QStringLiteral("물약 퀵 메뉴를 열었어")));
    }
    // With a voice screen already open, "menu" works as a close command. When none is open it goes
    // on to the table and opens the control menu.
    if (target == QLatin1String("menu") && isVoiceUiOpen && isVoiceUiOpen()) {
        if (!onCloseTopVoiceUi || !onCloseTopVoiceUi()) return refused({kNothingToClose});
        return done(QStringLiteral("메뉴를 닫았어요"));
    }
    struct Sheet {
        const char* target;
        // Points at the member hook itself, so the table copies no function and the current value
        // is tested just before the call.
        std::function<void()>* hook;
        const char* label;
    };
    const Sheet sheets[] = {
        {"menu", &onOpenControlMenu, "메뉴"},          {"autocombat", &onOpenAutoCombat, "자동전투 설정"},
        {"groupchat", &onOpenGroupChat, "채팅"},       {"inventory", &onOpenGearSheet, "인벤토리"},
        {"potion", &onOpenPotionSheet, "물약 창"},     {"sound", &onOpenSoundSettings, "소리 설정"},
        {"map", &onOpenFullMap, "지도"},
    };
    for (const Sheet& sheet : sheets) {
        if (target != QLatin1String(sheet.target)) continue;
        // Leaves the loop for the refusal at the end, as no other row has the same target.
        if (!*sheet.hook) break;
        (*sheet.hook)();
        const QString label = QString::fromUtf8(sheet.label);
        // The particle depends on the label's last syllable, so it is computed per label: "지도를"
        // but "채팅을".
        return done(label + objectParticle(label) + QStringLiteral(" 열었어"));
    }
    return refused({QStringLiteral("그 메뉴를 열 수 없어요.")});
}

// The sign of `delta` picks the wording, and the reply gives the level after clamping: 0.9 raised
// by 0.2 is stored as 1.0 and reported as 100%.
VoiceCommandResult IsoHuntGame::changeVolume(const VoiceIntent& intent, double delta) {
    double level = 1.0;
    if (game_audio::AudioService::hasInstance()) {
        auto& audio = game_audio::AudioService::instance();
        level = std::clamp(audio.volume(game_audio::SoundCategory::master).value() + delta, 0.0, 1.0);
        audio.setVolume(game_audio::SoundCategory::master, level);
    }
    const QString head = delta > 0 ? QStringLiteral("소리를 높였어요 (") : QStringLiteral("소리를 낮췄어요 (");
    // Rounding hides floating-point residue: 0.7 - 0.2 comes out just below 0.5 but is still shown
    // as 50.
    return done(orDefault(intent, head + QString::number(std::lround(level * 100)) + QStringLiteral("%)")));
}

// --- Memory --------------------------------------------------------------------------------------

void IsoHuntGame::writeMemory(AiMemory memory) {
    // The setters below all store through this method, so each stored change carries a fresh time
    // stamp.
    memory.updatedAtMs = clock_.nowMs();
    aiMemory.setValue(memory);
}

// Replaces goal and note together. A blank goal clears both, so a note never stays behind without
// its goal, and a new goal given without a note drops the old note.
void IsoHuntGame::setPlayerGoal(const QString& goal, const std::optional<QString>& note) {
    AiMemory memory = aiMemory.value();
    const QString trimmed = goal.trimmed();
    if (trimmed.isEmpty()) {
        memory.goal.reset();
        memory.note.reset();
    } else {
        memory.goal = trimmed;
        memory.note = note && !note->trimmed().isEmpty() ? std::optional<QString>(note->trimmed()) : std::nullopt;
    }
    writeMemory(memory);
}

// A missing or blank name removes the stored one, so callName is either absent or non-empty.
void IsoHuntGame::setPlayerCallName(const std::optional<QString>& name) {
    AiMemory memory = aiMemory.value();
    const QString trimmed = name.value_or(QString()).trimmed();
    memory.callName = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    writeMemory(memory);
}

// Blank ids and the zone already stored are ignored, which keeps updatedAtMs unchanged when the
// player hunts in the same place again.
void IsoHuntGame::recordLastHuntZone(const std::optional<QString>& id) {
    const QString trimmed = id.value_or(QString()).trimmed();
    if (trimmed.isEmpty() || aiMemory.value().lastHuntZoneId == trimmed) return;
    AiMemory memory = aiMemory.value();
    memory.lastHuntZoneId = trimmed;
    writeMemory(memory);
}

// Stores the value as given, without clamping, and keeps the other auto combat settings.
void IsoHuntGame::setHuntMoveRange(int metres) {
    autoCombat.setValue(autoCombat.value().copyWith({.huntMoveRangeM = metres}));
}

}  // namespace game
