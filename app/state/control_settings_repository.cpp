/*
 * Loads and saves the player's control settings as JSON objects in server storage, one object per
 * setting. Loads run through `loadSetting`, which checks the session, reads the object and hands
 * it to a reader from `settings_values`; saves run through `saveSetting`, which puts the write
 * into a shared queue. Failures end here, logged or silent depending on the setting, so callers
 * see none or a finished task. The auto combat session is the exception in loading: without a
 * stored session it is put together from three separate settings and saved.
 */
#include "state/control_settings_repository.h"

#include "base/log.h"
#include "state/control_settings_values.h"

namespace state {

namespace {

using base::json::Json;
using OrderedJson = nlohmann::ordered_json;
namespace values = settings_values;

const QString kCollection = QStringLiteral("settings");

// Chosen per setting: with `no`, a failed load or save leaves no trace in the log.
enum class Logs { no, yes };

// The owner is the session's user, so a key is looked up among that user's own objects.
QList<nakama::StorageObjectId> settingId(const ControlSettingsRepository::Context& ctx, const QString& key) {
    return {nakama::StorageObjectId{kCollection, key, ctx.session.userId()}};
}

void logFailure(Logs logs, const char* operation, const nakama::Failure& failure) {
    if (logs == Logs::no) return;
    base::logLine(QStringLiteral("settings"),
                  QString::fromLatin1(operation) + QStringLiteral(" 실패: ") + failure.text());
}

// Checks that the stored text is a JSON object before `read` sees it, so the readers can look up
// members without testing for arrays or plain values. Both a parse error and a wrong type come
// back as a malformed failure.
template <typename T>
values::Read<T> readObject(const nakama::StorageObject& object,
                           const std::function<values::Read<T>(const Json&)>& read) {
    const auto value = base::json::parse(object.value.toUtf8());
    if (!value || !value->is_object()) {
        return nakama::Failure::malformed(QStringLiteral("the stored value is not a JSON object"));
    }
    return read(*value);
}

// Answers none for an expired session, a failed request, a missing object or an unreadable value,
// so a caller cannot tell these apart and falls back to its own default. The arguments are taken
// by value because the coroutine outlives the call that started it; `operation` is a bare pointer
// and must point to text that lasts as long, such as a literal.
template <typename T>
QCoro::Task<std::optional<T>> loadSetting(ControlSettingsRepository::Context ctx, const char* operation, QString key,
                                          Logs logs, std::function<values::Read<T>(const Json&)> read) {
    // With an expired session no request is sent and nothing is logged.
    if (ctx.session.isExpired(ctx.clock->nowMs())) co_return std::nullopt;
    const auto objects = co_await ctx.client->readStorageObjects(ctx.session, settingId(ctx, key));
    if (!objects) {
        logFailure(logs, operation, objects.failure());
        co_return std::nullopt;
    }
    // A setting that was not saved before is normal, so it is not logged as a failure. This test
    // must also come before `first`, which needs a non-empty list.
    if (objects->isEmpty()) co_return std::nullopt;
    const values::Read<T> result = readObject(objects->first(), read);
    if (!result) {
        logFailure(logs, operation, result.failure());
        co_return std::nullopt;
    }
    co_return *result;
}

// Aggregates are built outside the coroutines: GCC 12 mishandles some aggregate temporaries there.
QList<nakama::StorageWrite> settingWrite(const QString& key, const QString& value) {
    return {nakama::StorageWrite{kCollection, key, value, QString(), nakama::kOwnerOnly, nakama::kOwnerOnly}};
}

// The failure stops here: the task finishes normally either way, so whoever awaits it learns
// nothing about the outcome.
QCoro::Task<> writeSetting(ControlSettingsRepository::Context ctx, const char* operation, QString key, Logs logs,
                           QString value) {
    const auto acks = co_await ctx.client->writeStorageObjects(ctx.session, settingWrite(key, value));
    if (!acks) logFailure(logs, operation, acks.failure());
}

// Builds the job for the write queue. The value is turned into text now, so later changes by the
// caller do not reach a write that is still waiting. The lambda is a plain function that returns
// `writeSetting`'s task: its captures are copied into that coroutine's arguments, so the task does
// not depend on the lambda staying alive.
std::function<QCoro::Task<>()> writer(const ControlSettingsRepository::Context& ctx, const char* operation,
                                      const QString& key, Logs logs, const OrderedJson& value) {
    return [ctx, operation, key, logs, text = QString::fromStdString(value.dump())] {
        return writeSetting(ctx, operation, key, logs, text);
    };
}

// Hands the write to the queue under a slot made of user and key, for example "u1/control_pad" for
// user "u1". Saves of the same setting by the same user therefore share a slot, while other users
// and settings have their own. The session's expiry is tested before queueing, not again when the
// job runs.
QCoro::Task<> saveSetting(ControlSettingsRepository::Context ctx, const char* operation, QString key, Logs logs,
                          OrderedJson value) {
    if (ctx.session.isExpired(ctx.clock->nowMs())) co_return;
    const QString slot = ctx.session.userId() + u'/' + key;
    // The queue pointer must not be null. Holding a copy in the coroutine keeps the queue alive
    // across the await, even if the repository goes away.
    const auto writes = ctx.writes;
    co_await writes->submit(slot, writer(ctx, operation, key, logs, value));
}

values::Read<game::AutoCombatSession> readSessionObject(const nakama::StorageObject& object) {
    const auto value = base::json::parse(object.value.toUtf8());
    if (!value || !value->is_object()) {
        return nakama::Failure::malformed(QStringLiteral("the stored value is not a JSON object"));
    }
    return values::autoCombatSession(*value);
}

// Fills the gaps where a separate setting is absent: the mode becomes off and the range 1, while a
// missing anchor stays missing. With only a range of 3 stored, the result is mode off, range 3, no
// anchor and no expedition.
game::AutoCombatSession migratedSession(const std::optional<hud::AutoCombatMode>& mode,
                                        const std::optional<int>& range, const std::optional<QPointF>& anchor) {
    game::AutoCombatSession session;
    session.mode = mode.value_or(hud::AutoCombatMode::off);
    session.huntHereAnchorCm = anchor;
    session.huntMoveRangeM = range.value_or(1);
    session.expedition = false;
    return session;
}

// Storage values have to be JSON objects for `readObject` to accept them, so a lone value is
// wrapped under a key: a true under "enabled" becomes {"enabled":true}. The key must match the one
// its reader looks for.
OrderedJson single(const char* key, OrderedJson value) {
    OrderedJson object = OrderedJson::object();
    object[key] = std::move(value);
    return object;
}

// Gives each character its own object, as in "auto_potion:c7" for character "c7". Settings saved
// under a plain key such as "attack_visual" are shared by all characters of the user.
QString characterKey(const char* name, const QString& characterId) {
    return QString::fromLatin1(name) + u':' + characterId;
}

}  // namespace

// The client and the clock are kept as pointers, and every started task carries a copy of them.
// Both must outlive the repository and its unfinished tasks. The session is a copy taken now, so a
// session refreshed elsewhere does not reach this object.
ControlSettingsRepository::ControlSettingsRepository(nakama::NakamaClient& client, nakama::Session session,
                                                     const base::Clock& clock, QString characterId,
                                                     std::shared_ptr<SettingsWriteQueue> writes)
    : context_{&client, std::move(session), &clock, std::move(characterId), std::move(writes)} {}

QString ControlSettingsRepository::_autoSetupHintKeyC() const {
    return characterKey("auto_setup_hint_done", context_.characterId);
}
QString ControlSettingsRepository::_autoPotionKeyC() const { return characterKey("auto_potion", context_.characterId); }
QString ControlSettingsRepository::_quickSlotsKeyC() const { return characterKey("quick_slots", context_.characterId); }
QString ControlSettingsRepository::_aiMemoryKeyC() const { return characterKey("ai_memory", context_.characterId); }
QString ControlSettingsRepository::_autoCombatSessionKeyC() const {
    return characterKey("auto_combat_session", context_.characterId);
}
QString ControlSettingsRepository::_autoCombatKeyC() const { return characterKey("auto_combat", context_.characterId); }
QString ControlSettingsRepository::_huntMoveRangeKeyC() const {
    return characterKey("hunt_move_range", context_.characterId);
}
QString ControlSettingsRepository::_huntHereKeyC() const { return characterKey("hunt_here", context_.characterId); }

// Not a coroutine itself: it passes copies of the context and key to `loadSetting` and returns
// that task, so the repository may be destroyed while the task runs. The other short loads and
// saves work the same way.
QCoro::Task<std::optional<bool>> ControlSettingsRepository::loadAutoSetupHintDone() const {
    return loadSetting<bool>(context_, "loadAutoSetupHintDone", _autoSetupHintKeyC(), Logs::yes,
                             values::autoSetupHintDone);
}
// Only true can be stored: the hint can be marked as done but not set back through this method.
QCoro::Task<> ControlSettingsRepository::saveAutoSetupHintDone() const {
    return saveSetting(context_, "saveAutoSetupHintDone", _autoSetupHintKeyC(), Logs::yes, single("done", true));
}

QCoro::Task<std::optional<game::AutoPotionSettings>> ControlSettingsRepository::loadAutoPotion() const {
    return loadSetting<game::AutoPotionSettings>(context_, "loadAutoPotion", _autoPotionKeyC(), Logs::yes,
                                                 values::autoPotion);
}
// The settings become JSON during this call, before the save is queued.
QCoro::Task<> ControlSettingsRepository::saveAutoPotion(game::AutoPotionSettings settings) const {
    return saveSetting(context_, "saveAutoPotion", _autoPotionKeyC(), Logs::yes, settings.toJson());
}

QCoro::Task<std::optional<QString>> ControlSettingsRepository::loadQuickSlots() const {
    return loadSetting<QString>(context_, "loadQuickSlots", _quickSlotsKeyC(), Logs::no, values::quickSlots);
}
// The whole list is stored as one string under "slots" and is not split or checked here.
QCoro::Task<> ControlSettingsRepository::saveQuickSlots(QString slotsCsv) const {
    return saveSetting(context_, "saveQuickSlots", _quickSlotsKeyC(), Logs::no, single("slots", slotsCsv.toStdString()));
}

QCoro::Task<std::optional<bool>> ControlSettingsRepository::loadAttackVisual() const {
    return loadSetting<bool>(context_, "loadAttackVisual", QStringLiteral("attack_visual"), Logs::no,
                             [](const Json& value) { return values::flag(value, "enabled"); });
}
QCoro::Task<> ControlSettingsRepository::saveAttackVisual(bool enabled) const {
    return saveSetting(context_, "saveAttackVisual", QStringLiteral("attack_visual"), Logs::no,
                       single("enabled", enabled));
}

QCoro::Task<std::optional<int>> ControlSettingsRepository::loadLookAheadStrength() const {
    return loadSetting<int>(context_, "loadLookAheadStrength", QStringLiteral("look_ahead_strength"), Logs::no,
                            values::lookAheadStrength);
}
QCoro::Task<> ControlSettingsRepository::saveLookAheadStrength(int strength) const {
    // Clamped before writing, so an out-of-range strength is stored as the nearest value
    // `clampLookAheadStrength` allows.
    return saveSetting(context_, "saveLookAheadStrength", QStringLiteral("look_ahead_strength"), Logs::no,
                       single("strength", values::clampLookAheadStrength(strength)));
}

QCoro::Task<std::optional<hud::PartyHudDensity>> ControlSettingsRepository::loadPartyHudDensity() const {
    return loadSetting<hud::PartyHudDensity>(context_, "loadPartyHudDensity", QStringLiteral("party_hud_density"),
                                             Logs::no, values::partyHudDensity);
}
QCoro::Task<> ControlSettingsRepository::savePartyHudDensity(hud::PartyHudDensity density) const {
    // Stored by name rather than by number, so reordering the enum does not change the meaning of
    // saved values.
    return saveSetting(context_, "savePartyHudDensity", QStringLiteral("party_hud_density"), Logs::no,
                       single("density", hud::name(density).toStdString()));
}

QCoro::Task<std::optional<bool>> ControlSettingsRepository::loadPathRouteVisible() const {
    return loadSetting<bool>(context_, "loadPathRouteVisible", QStringLiteral("path_route"), Logs::no,
                             [](const Json& value) { return values::flag(value, "visible"); });
}
QCoro::Task<> ControlSettingsRepository::savePathRouteVisible(bool visible) const {
    return saveSetting(context_, "savePathRouteVisible", QStringLiteral("path_route"), Logs::no,
                       single("visible", visible));
}

QCoro::Task<std::optional<game::AiMemory>> ControlSettingsRepository::loadAiMemory() const {
    return loadSetting<game::AiMemory>(context_, "loadAiMemory", _aiMemoryKeyC(), Logs::yes, values::aiMemory);
}
QCoro::Task<> ControlSettingsRepository::saveAiMemory(game::AiMemory memory) const {
    return saveSetting(context_, "saveAiMemory", _aiMemoryKeyC(), Logs::yes, memory.toJson());
}

QCoro::Task<std::optional<hud::ControlPadPlacement>> ControlSettingsRepository::loadPlacement() const {
    return loadSetting<hud::ControlPadPlacement>(context_, "loadPlacement", QStringLiteral("control_pad"), Logs::no,
                                                 values::placement);
}
QCoro::Task<> ControlSettingsRepository::savePlacement(hud::ControlPadPlacement placement) const {
    // As with the party density, the name is what gets stored, so renaming a placement would
    // affect values already saved.
    return saveSetting(context_, "savePlacement", QStringLiteral("control_pad"), Logs::no,
                       single("placement", hud::name(placement).toStdString()));
}

// This and the next two loads read the separate settings that `loadAutoCombatSession` falls back
// to; the keys must stay the same in both places.
QCoro::Task<std::optional<hud::AutoCombatMode>> ControlSettingsRepository::loadAutoCombatMode() const {
    return loadSetting<hud::AutoCombatMode>(context_, "loadAutoCombatMode", _autoCombatKeyC(), Logs::yes,
                                            values::autoCombatMode);
}
QCoro::Task<std::optional<int>> ControlSettingsRepository::loadHuntMoveRange() const {
    return loadSetting<int>(context_, "loadHuntMoveRange", _huntMoveRangeKeyC(), Logs::yes, values::huntMoveRange);
}
QCoro::Task<std::optional<QPointF>> ControlSettingsRepository::loadHuntHere() const {
    return loadSetting<QPointF>(context_, "loadHuntHere", _huntHereKeyC(), Logs::yes, values::huntHere);
}

// Writes mode, range and anchor together as one object, under the key that `loadAutoCombatSession`
// tries first. Once it exists, the separate settings no longer influence that load.
QCoro::Task<> ControlSettingsRepository::saveAutoCombatSession(game::AutoCombatSession session) const {
    return saveSetting(context_, "saveAutoCombatSession", _autoCombatSessionKeyC(), Logs::yes, session.toJson());
}

// Tries the combined session first, and only when no such object exists gathers the three separate
// settings, merges them and saves the result. Unlike the short loads this is a coroutine that
// needs several awaits, hence the local copies.
QCoro::Task<std::optional<game::AutoCombatSession>> ControlSettingsRepository::loadAutoCombatSession() const {
    // Copies of the repository's values and keys: `this` is not used after the first await.
    const Context ctx = context_;
    const QString sessionKey = _autoCombatSessionKeyC();
    const QString modeKey = _autoCombatKeyC();
    const QString rangeKey = _huntMoveRangeKeyC();
    const QString anchorKey = _huntHereKeyC();
    // Tested once here because the first read does not go through `loadSetting`, which has its own
    // check.
    if (ctx.session.isExpired(ctx.clock->nowMs())) co_return std::nullopt;

    const auto objects = co_await ctx.client->readStorageObjects(ctx.session, settingId(ctx, sessionKey));
    // A failed request does not lead to the fallback: the session may well exist, and migrating
    // would then overwrite it with older values.
    if (!objects) {
        logFailure(Logs::yes, "loadAutoCombatSession", objects.failure());
        co_return std::nullopt;
    }
    // A stored session settles the matter even when it cannot be read. The answer is then none,
    // and the stored object is left untouched instead of being replaced.
    if (!objects->isEmpty()) {
        const auto session = readSessionObject(objects->first());
        if (!session) {
            logFailure(Logs::yes, "loadAutoCombatSession", session.failure());
            co_return std::nullopt;
        }
        co_return *session;
    }

    const auto mode = co_await loadSetting<hud::AutoCombatMode>(ctx, "loadAutoCombatMode", modeKey, Logs::yes,
                                                                values::autoCombatMode);
    const auto range =
        co_await loadSetting<int>(ctx, "loadHuntMoveRange", rangeKey, Logs::yes, values::huntMoveRange);
    const auto anchor = co_await loadSetting<QPointF>(ctx, "loadHuntHere", anchorKey, Logs::yes, values::huntHere);
    // With none of the three present there is nothing to carry over, so no default session is
    // written and the caller learns that nothing was saved.
    if (!mode && !range && !anchor) co_return std::nullopt;

    const game::AutoCombatSession migrated = migratedSession(mode, range, anchor);
    // Once stored, the next load finds the session at its first read and skips the three extra
    // requests. A failed write is only logged: the merged session is still returned, and the next
    // load tries the migration again.
    co_await saveSetting(ctx, "saveAutoCombatSession", sessionKey, Logs::yes, migrated.toJson());
    co_return migrated;
}

}  // namespace state
