// The game object's subscriptions to the zone session's streams and the handlers that turn each
// record into the game's own state: entity actions, progression and local kill credit, inventories
// and results, skill results, whois replies and chat.
#include <QLineF>
#include <cmath>

#include "base/log.h"
#include "game_data/skill_catalog.h"
#include "game_data/world_metrics.h"
#include "services/settings/graphics_settings_controller.h"
#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/render/mob_component.h"
#include "world/render/player_component.h"
#include "world/render/remote_player_component.h"
#include "world/render/snapshot_interpolator.h"
#include "world/render/vfx/fade_message_component.h"
#include "world/render/vfx/xp_popup_component.h"

namespace game {

namespace {

/// Sets an event notifier so that every event reaches its listeners, also one equal to the last
/// (the same refusal twice is two refusals to show, the same drop twice two toasts).
template <typename T>
void publishEach(base::ValueNotifier<std::optional<T>>& notifier, const T& result) {
    if (notifier.value() == result)
        notifier.notify();
    else
        notifier.setValue(result);
}

// First and last entity id treated as a mob, both inclusive.
constexpr std::int64_t kMobIdFirst = 2101;
constexpr std::int64_t kMobIdLast = 9999;
// Added to a remote player's sid to form its entity id: entity 1000042 is the player with sid 42.
// Chat events carry the plain sid.
constexpr std::int64_t kRemoteIdBase = 1000000;
constexpr std::int64_t kStreakWindowMs = 5000;
// How long after the own attack a mob's hit still counts as caused by it, for the extra hit sound.
constexpr std::int64_t kAttackHitWindowMs = 400;

template <class T, class Handler>
base::Subscription listenTo(const base::Stream<T>& stream, Handler handler) {
    return stream.listen([handler = std::move(handler)](const T& value) { handler(value); });
}

// Without a settings controller the combo display counts as enabled.
bool showComboEnabled() {
    using Controller = game_settings::GraphicsSettingsController;
    return !Controller::hasInstance() || Controller::instance().value().showCombo;
}

// A missing animation set gives a duration of 0 instead of failing.
double animSeconds(const ActorAnimationSet::Ptr& set, zone::ActorState state, int direction) {
    return set ? set->durationDir16(state, direction) : 0.0;
}

}  // namespace

// --- Attach --------------------------------------------------------------------------------------

void IsoHuntGame::attachSnapshotStream(const base::Stream<zone::Snapshot>& stream) {
    streamSlots_[snapshotsSlot] = {};
    streamSlots_[snapshotsSlot] = listenTo(stream, [this](const zone::Snapshot& s) { interpolator_->push(s); });
}

void IsoHuntGame::attachEventStream(const base::Stream<zone::EntityAction>& stream) {
    streamSlots_[eventsSlot] = {};
    streamSlots_[eventsSlot] = listenTo(stream, [this](const zone::EntityAction& a) { _routeEvent(a); });
}

void IsoHuntGame::attachProgStream(const base::Stream<zone::ProgressionEvent>& stream) {
    streamSlots_[progSlot] = {};
    // The clock starts before listening, so _routeProg can measure the time to the first event of
    // this attachment. Attaching again starts a new measurement.
    firstProgStartMs_ = clock_.monotonicMs();
    firstProgMs_.reset();
    streamSlots_[progSlot] = listenTo(stream, [this](const zone::ProgressionEvent& e) { _routeProg(e); });
}

void IsoHuntGame::attachLvUpStream(const base::Stream<zone::LvUpPointsEvent>& stream) {
    streamSlots_[lvUpSlot] = {};
    streamSlots_[lvUpSlot] = listenTo(stream, [this](const zone::LvUpPointsEvent& e) { lvUpPoints.setValue(e); });
}

void IsoHuntGame::attachPartyStream(const base::Stream<zone::ZonePartyEvent>& stream) {
    streamSlots_[partySlot] = {};
    streamSlots_[partySlot] = listenTo(stream, [this](const zone::ZonePartyEvent& e) { _routeParty(e); });
}

void IsoHuntGame::attachTradeStream(const base::Stream<zone::ZoneTradeEvent>& stream) {
    streamSlots_[tradeSlot] = {};
    streamSlots_[tradeSlot] = listenTo(stream, [this](const zone::ZoneTradeEvent& e) { _routeTrade(e); });
}

void IsoHuntGame::attachChatStream(const base::Stream<zone::ZoneChatEvent>& stream) {
    streamSlots_[chatSlot] = {};
    streamSlots_[chatSlot] = listenTo(stream, [this](const zone::ZoneChatEvent& e) { _routeChat(e); });
}

void IsoHuntGame::attachWhoisStream(const base::Stream<zone::ZoneWhois>& stream) {
    streamSlots_[whoisSlot] = {};
    streamSlots_[whoisSlot] = listenTo(stream, [this](const zone::ZoneWhois& e) { onWhoisResponse(e); });
}

void IsoHuntGame::attachInventoryStream(const base::Stream<zone::InventoryState>& inventories,
                                        const base::Stream<zone::DropEvent>& drops,
                                        const base::Stream<zone::EnhanceEvent>& enhanceResults,
                                        const base::Stream<zone::ExchangeEvent>& exchangeResults,
                                        const base::Stream<zone::QuestEvent>& questResults,
                                        const base::Stream<zone::BoxOpenEvent>& boxOpenResults) {
    // All six slots are emptied before the first new listen, so listeners of the old and the new
    // session are not mixed halfway through.
    for (int slot : {inventorySlot, dropSlot, enhanceSlot, exchangeSlot, questSlot, boxSlot}) streamSlots_[slot] = {};
    streamSlots_[inventorySlot] = listenTo(inventories, [this](const zone::InventoryState& i) { routeInventory(i); });
    streamSlots_[dropSlot] = listenTo(drops, [this](const zone::DropEvent& e) {
        // publishEach rather than setValue, so two identical drops in a row both reach the
        // listeners, matching the cue played for each.
        publishEach(lastDrop, e);
        playCue(game_audio::AudioCue::rewardItem);
    });
    streamSlots_[enhanceSlot] = listenTo(enhanceResults, [this](const zone::EnhanceEvent& e) { publishEach(lastEnhance, e); });
    streamSlots_[exchangeSlot] =
        listenTo(exchangeResults, [this](const zone::ExchangeEvent& e) { publishEach(lastExchange, e); });
    streamSlots_[questSlot] = listenTo(questResults, [this](const zone::QuestEvent& e) { routeQuestResult(e); });
    streamSlots_[boxSlot] = listenTo(boxOpenResults, [this](const zone::BoxOpenEvent& e) { publishEach(lastBoxOpen, e); });
}

void IsoHuntGame::attachSkillStreams(const base::Stream<zone::SkillResEvent>& skillResults,
                                     const base::Stream<zone::SkillFxEvent>& skillFx) {
    streamSlots_[skillResSlot] = {};
    streamSlots_[skillFxSlot] = {};
    streamSlots_[skillResSlot] = listenTo(skillResults, [this](const zone::SkillResEvent& e) { routeSkillResult(e); });
    streamSlots_[skillFxSlot] = listenTo(skillFx, [this](const zone::SkillFxEvent& e) { _playSkillFx(e); });
}

// Cancels the subscriptions but keeps the slots in place; attachedStreamCount checks active() and
// so no longer counts them.
void IsoHuntGame::detachStreams() {
    for (base::Subscription& slot : streamSlots_) slot.cancel();
}

int IsoHuntGame::attachedStreamCount() const {
    int count = 0;
    for (const base::Subscription& slot : streamSlots_) count += slot.active() ? 1 : 0;
    return count;
}

// --- Sounds --------------------------------------------------------------------------------------

void IsoHuntGame::playCue(game_audio::AudioCue cue, const game_audio::PlayOptions& options) {
    if (cueSink) {
        cueSink(cue, options);
        return;
    }
    if (game_audio::AudioService::hasInstance()) game_audio::AudioService::instance().play(cue, options);
}

// Distance and pan are measured once, at the time of the call; a sound already started does not
// follow its source through these options.
game_audio::PlayOptions IsoHuntGame::spatial(QPointF point) const {
    game_audio::PlayOptions options;
    options.distancePx = _distToSelf(point);
    options.panX = panXFor(point);
    return options;
}

// --- Entity actions ------------------------------------------------------------------------------

void IsoHuntGame::_routeEvent(const zone::EntityAction& action) {
    const std::int64_t id = action.entityId;
    if (id == 0)
        routeSelfAction(action);
    else if (id >= kMobIdFirst && id <= kMobIdLast)
        routeMobAction(action);
    else if (id >= kRemoteIdBase)
        routeRemoteAction(action);
}

void IsoHuntGame::routeSelfAction(const zone::EntityAction& action) {
    PlayerComponent* p = player();
    if (!p) return;
    // The duration comes from the direction the player faces now, so the one-shot lasts as long as
    // the clip that matches it.
    p->triggerOneShot(action.state, animSeconds(p->animSet(), action.state, p->direction()));
    game_audio::PlayOptions byGender;
    byGender.gender = gender_;
    switch (action.state) {
        case zone::ActorState::death:
            // Stays set until a respawn or an idle action, and lets the idle case tell the end of
            // a death from ordinary standing still.
            selfDeathPending_ = true;
            triggerDeathFade();
            if (onHeavyHaptic) onHeavyHaptic();
            playCue(game_audio::AudioCue::pcDeath, byGender);
            break;
        case zone::ActorState::respawn:
            selfDeathPending_ = false;
            // Lifts the death lock before the camera, the fade and the resumed hunt, all of which
            // deal with a living player.
            p->forceClearDeathLock();
            recenterCameraOnRespawn();
            triggerRespawnFade();
            playCue(game_audio::AudioCue::pcRespawn, byGender);
            resumeAutoHuntAfterRespawn();
            break;
        case zone::ActorState::idle:
            // Only the idle that ends a death is a respawn: a pop-up must not show experience that
            // was not granted.
            if (selfDeathPending_) {
                selfDeathPending_ = false;
                triggerRespawnFade();
            }
            break;
        case zone::ActorState::attack: {
            p->showAttackHitbox();
            game_audio::PlayOptions bySet;
            bySet.setIndex = p->appearanceSetIndex();
            playCue(game_audio::AudioCue::pcAttack, bySet);
            // Opens the window that routeMobAction checks: after an attack at 1000 ms, a mob hit
            // at 1399 ms gets the attack-hit sound and one at 1400 ms does not.
            lastSelfAttackMs = clock_.nowMs();
            break;
        }
        default:
            break;
    }
}

// Plays the animation and sound of a mob's action and, on death, gives local credit for the kill.
// Actions for mobs that are not in the world are dropped.
void IsoHuntGame::routeMobAction(const zone::EntityAction& action) {
    MobComponent* mob = isoWorld_->mobById(int(action.entityId));
    if (!mob) return;
    const zone::ActorState state = action.state;
    if (state == zone::ActorState::attack || state == zone::ActorState::hit) {
        const auto sampled = interpolator_->sampleMob(action.entityId);
        // Late attacks and hits must not animate a dead mob, so they are dropped when its death is
        // latched or its sampled health is below 1. Without a sample the health counts as 1, that
        // is alive. A death action is not filtered here.
        if (mob->deathLatched() || (sampled ? sampled->hp : 1) < 1) return;
    }
    mob->triggerOneShot(state, animSeconds(mob->animSet(), state, mob->direction()));
    const QPointF at = mob->position();
    game_audio::PlayOptions options = spatial(at);
    options.archetype = mob->archetype();
    PlayerComponent* p = player();
    const int setIndex = p ? p->appearanceSetIndex() : 0;
    switch (state) {
        case zone::ActorState::attack:
            mob->showAttackHitbox();
            playCue(game_audio::AudioCue::mobAttack, options);
            break;
        case zone::ActorState::hit: {
            // A hit can play up to three sounds: the critical cue, the attack-hit cue inside the
            // window after the own attack, and the mob's own hit cue, which sounds in either case.
            spawnPcHitImpact(*mob, action.crit);
            if (action.crit) {
                game_audio::PlayOptions crit;
                crit.setIndex = setIndex;
                playCue(game_audio::AudioCue::critHit, crit);
            }
            if (clock_.nowMs() - lastSelfAttackMs < kAttackHitWindowMs) {
                game_audio::PlayOptions hitOptions = spatial(at);
                hitOptions.setIndex = setIndex;
                playCue(game_audio::AudioCue::pcAttackHit, hitOptions);
            }
            playCue(game_audio::AudioCue::mobHit, options);
            break;
        }
        case zone::ActorState::death: {
            playCue(game_audio::AudioCue::mobDeath, options);
            if (mob->boss()) {
                playCue(game_audio::AudioCue::bossDeath, options);
                spawnKillBurst(at, true);
            } else if (!lowSpecActive() && visibleWorldRect().contains(at)) {
                spawnKillBurst(at);
            }
            if (!p) break;
            if (!awaitingFirstProg) {
                // Ten experience per level, thirty for a boss, and half as much again from a
                // streak of three. A level 7 mob gives 70, or 105 with the streak; a level 7 boss
                // gives 210 or 315. The streak is read before onMobKill counts this kill.
                int xp = mob->level() * (mob->boss() ? 30 : 10);
                if (streakCount() >= 3) xp = int(std::lround(xp * 3.0 / 2.0));
                addXpPopup(xp, 40);
                onMobKill(xp);
            }
            if (mob->boss() && bossKillMessage_) bossKillMessage_->beginFade();
            break;
        }
        default:
            break;
    }
}

void IsoHuntGame::routeRemoteAction(const zone::EntityAction& action) {
    // Undoes the id offset to get the sid by which the world keeps remote players.
    RemotePlayerComponent* remote = isoWorld_->remotePcById(std::uint64_t(action.entityId - kRemoteIdBase));
    if (!remote) return;
    remote->triggerOneShot(action.state, animSeconds(remote->animSet(), action.state, remote->direction()));
    const int code = remote->appearance();
    game_audio::PlayOptions options = spatial(remote->position());
    // The appearance code packs two values: its lowest bit is the gender and the rest the set
    // index. Code 5 is female with set 2, code 4 male with set 2.
    options.gender = code % 2 != 0 ? CharacterGender::female : CharacterGender::male;
    options.setIndex = code / 2;
    switch (action.state) {
        case zone::ActorState::hit:
            playCue(game_audio::AudioCue::pcHit, options);
            break;
        case zone::ActorState::attack:
            playCue(game_audio::AudioCue::pcAttack, options);
            break;
        case zone::ActorState::death:
            playCue(game_audio::AudioCue::pcDeath, options);
            break;
        default:
            break;
    }
}

void IsoHuntGame::addXpPopup(int amount, double above) {
    PlayerComponent* p = player();
    if (!p || !p->parent()) return;
    // Added to the player's parent, not to the player, so the popup stays where it appeared while
    // the player walks on. Subtracting from y moves it up the screen.
    p->parent()->add(std::make_unique<vfx::XpPopupComponent>(p->position() - QPointF(0, above), amount));
}

void IsoHuntGame::showStreak(int count) {
    if (streakMessage_) streakMessage_->activate(count);
}

// --- Kill credit and progression -----------------------------------------------------------------

void IsoHuntGame::onMobKill(int xp) {
    totalXp += xp;
    ++killCount;
    const std::int64_t now = clock_.nowMs();
    // Each kill extends the streak by five seconds from its own time. After a kill at 0 ms, one at
    // 4999 ms continues the streak, while one at 5000 ms starts again at 1.
    streak = now < streakExpiresAtMs ? streak + 1 : 1;
    streakExpiresAtMs = now + kStreakWindowMs;
    if (streak >= 3) showStreak(streak);
    bestStreak = std::max(bestStreak, streak);
    const int reached = core::lvFromXp(totalXp);
    // The level only rises here, and the effect plays once even if one kill passes several levels.
    if (reached > currentLevel) {
        currentLevel = reached;
        _playLevelUpFx();
    }
}

void IsoHuntGame::_routeProg(const zone::ProgressionEvent& event) {
    // Runs for the first event after attachProgStream only, since the start time is cleared once
    // it has been used.
    if (!firstProgMs_ && firstProgStartMs_) {
        firstProgMs_ = clock_.monotonicMs() - *firstProgStartMs_;
        firstProgStartMs_.reset();
        base::logLine(QStringLiteral("iso-hunt"),
                      QStringLiteral("first PROG elapsed = %1ms (< 100ms = PROGREQ 빠른 경로 / 400~600ms = #122 "
                                     "goroutine fallback)")
                          .arg(*firstProgMs_));
    }
    // Must be read before lastProg is overwritten. It is 0 for the first event, which keeps the
    // level-up effect from playing merely because the current level became known.
    const int previousLevel = lastProg ? lastProg->level : 0;
    lastProg = event;
    // The event's totals replace what onMobKill added locally, so the two don't accumulate.
    totalXp = event.totalXp;
    currentLevel = event.level;
    if (!name_.isEmpty()) pcTitle.setValue(QStringLiteral("%1 (Lv %2)").arg(name_).arg(event.level));
    killCount = event.kills;
    deathCount = event.deaths;
    streak = event.streak;
    // The best streak is the one figure merged rather than replaced: a longer streak counted
    // locally is kept when the event reports a lower one.
    bestStreak = std::max(bestStreak, event.bestStreak);
    if (event.xpGained > 0) addXpPopup(event.xpGained, 40);
    if (previousLevel > 0 && previousLevel < event.level) {
        _playLevelUpFx();
        if (narration.onLevelUp) narration.onLevelUp();
    }
    if (event.streak >= 3 && showComboEnabled()) showStreak(event.streak);
    // Flashes at streaks of 5, 10, 15 and so on, independent of the combo setting that governs the
    // message above.
    if (event.streak >= 5 && event.streak % 5 == 0)
        if (PlayerComponent* p = player()) p->flashCyan();
}

// --- Inventory and results -----------------------------------------------------------------------

QSet<QString> _computeCompletedSets(const zone::InventoryState& inventory) {
    QSet<QString> complete;
    for (const char* id : {"s1", "s2", "s3"}) {
        const QString set = QLatin1String(id);
        bool all = true;
        for (const char* slot : {"_weapon", "_armor", "_accessory"})
            all = all && inventory.stackables.count(set + QLatin1String(slot)) > 0;
        if (all) complete.insert(set);
    }
    return complete;
}

void IsoHuntGame::routeInventory(const zone::InventoryState& next) {
    // Drops repeated and outdated inventories: with revision 7 held, 6 and 7 are ignored and 8 is
    // taken. Revision 0 is exempt from this check and is applied whenever it arrives.
    if (next.revision != 0 && inventory.value().revision >= next.revision) return;
    inventory.setValue(next);
    _checkInventoryNarration(next);
    followFullSet(next);
}

// Dresses the player by the completed set, or goes back to the normal appearance when there is
// none. It runs on every accepted inventory, so losing a piece undoes the look too.
void IsoHuntGame::followFullSet(const zone::InventoryState& inv) {
    PlayerComponent* p = player();
    if (!p) return;
    static const QHash<int, QString> kSetLooks{
        {1, QStringLiteral("vector")}, {2, QStringLiteral("quantum")}, {3, QStringLiteral("chrome")},
        {4, QStringLiteral("geminian")}};
    const auto full = inv.fullSetId();
    // Cuts off the first letter and reads the rest as a number, so "s2" gives 2 and the look
    // "quantum"; a female character then wears "female_quantum". Text that is not a number gives
    // 0, which has no entry and so reverts the appearance.
    const int number = full ? full->mid(1).toInt() : 0;
    const QString look = kSetLooks.value(number);
    if (look.isEmpty()) {
        p->revertAppearance();
        return;
    }
    const QString prefix = gender_ == CharacterGender::female ? QStringLiteral("female_") : QStringLiteral("male_");
    p->swapAppearance(prefix + look);
}

void IsoHuntGame::routeQuestResult(const zone::QuestEvent& event) {
    publishEach(lastQuestResult, event);
    // Status 1 completes the quest here. Otherwise the code "done" suggests that the local state
    // is behind, so a fresh inventory is requested; other results are only published.
    if (event.status == 1)
        completeQuest(event.questId);
    else if (event.code == QLatin1String("done") && onInventoryResync)
        onInventoryResync();
}

void IsoHuntGame::routeSkillResult(const zone::SkillResEvent& event) {
    publishEach(lastSkillResult, event);
    if (event.ok) {
        // An accepted skill starts its cooldown from the catalog: 8 seconds means now plus 8000
        // ms. A skill missing from the catalog gets no entry.
        if (const catalogs::SkillDef* skill = catalogs::kSkillCatalog.find(event.skillId))
            skillCooldownUntilMs[event.skillId] = clock_.nowMs() + std::int64_t(skill->cooldownSec) * 1000;
    } else if (event.reason != QLatin1String("cooldown")) {
        // A refusal for another reason means the skill was not used, so its local cooldown is
        // lifted. A refusal because of "cooldown" leaves the entry, as the wait is still running.
        skillCooldownUntilMs.remove(event.skillId);
    }
}

// --- Whois and chat ------------------------------------------------------------------------------

void IsoHuntGame::onWhoisResponse(const zone::ZoneWhois& reply) {
    // Cached before the waiters are woken, so later lookups through accountIdForSid find it
    // without another request. An empty reply is not cached but still ends the wait with no
    // answer.
    if (!reply.userId.isEmpty()) accountIdBySid[reply.sid] = reply.userId;
    // The list is taken out of the map before anything is completed, because a resumed
    // resolveAccountId edits that same map entry and would otherwise disturb the loop.
    const auto waiting = pendingWhois_.take(reply.sid);
    const std::optional<QString> answer =
        reply.userId.isEmpty() ? std::nullopt : std::optional<QString>(reply.userId);
    for (const auto& completion : waiting) completion->complete(answer);
}

// Applies the block list, remembers the line and shows it as a bubble over the speaker. If the
// speaker is neither the own player nor present in the world, no bubble appears.
void IsoHuntGame::_routeChat(const zone::ZoneChatEvent& event) {
    if (!event.userId.isEmpty()) {
        if (blockedAccountIds.contains(event.userId)) return;
        // Only lines with a user id are remembered, after the block check; a line without one
        // therefore can't erase the id that accountIdForSid reads from here.
        lastChatBySid[event.sid] = event;
    } else if (const auto known = accountIdForSid(event.sid); known && blockedAccountIds.contains(*known)) {
        // A line without a user id still goes through the block list by the sender's known account.
        return;
    }
    if (selfSid.value() == event.sid) {
        // The own line is matched by sid first, since the own player is a separate component from
        // the remote ones.
        if (PlayerComponent* p = player()) p->showChatBubble(event.message());
    } else if (RemotePlayerComponent* remote = isoWorld_->remotePcById(std::uint64_t(event.sid))) {
        remote->showChatBubble(event.message());
    }
}

}  // namespace game
