/*
 * Chooses a narration rule for a game event, queues its line and has it spoken once the voice
 * assistant is idle. dispatch() loads the character's stored flags, builds the context, takes the
 * first usable rule, sets its goals and queues a job. pump() works through the queue one job at a
 * time: polish or translation, then subtitle, then speech. The coroutines share the queue, the
 * flag cache and the rule set, so after waiting they check that the controller still exists before
 * touching them. A rule with a line counts as used only once that line was delivered.
 */
#include "services/narration/narration_controller.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "base/bounded_read.h"
#include "base/json.h"
#include "base/worker_pool.h"
#include "net/bounded_fetch.h"
#include "net/web_host_request.h"
#include "services/diagnostics_log.h"
#include "services/narration/narration_bubble.h"
#include "services/narration/narration_fill.h"
#include "services/stored_values.h"
#include "services/voice/deepseek_chat.h"
#include "services/voice/deepseek_config.h"
#include "services/voice/eluma_voice_controller.h"

namespace companion {
namespace {

// Must stay equal to the word used in rule files, where conditions name this flag.
const QString kFirstTime = QStringLiteral("first_time");

// Character "c1" and rule "potion" give "narr_once_c1_potion". The key is stored, so a changed
// format would no longer find old marks and `once` rules would play again.
QString onceKey(const QString& characterId, const QString& ruleId) {
    return QStringLiteral("narr_once_") + characterId + '_' + ruleId;
}

QString seenKey(const QString& characterId) { return QStringLiteral("narr_seen_") + characterId; }

// Used for log lines; the names must follow the enum's declaration order.
QString triggerName(NarrationTrigger trigger) {
    static const char* names[] = {"gameEnter", "levelUp",      "setComplete", "lowPotion",
                                  "lowHp",     "nearbyPlayer", "dungeonBlocked", "idle"};
    return QStringLiteral("NarrationTrigger.") + QLatin1String(names[static_cast<int>(trigger)]);
}

bool configured() { return DeepseekConfig::hasInstance() && DeepseekConfig::instance().enabled(); }

QString languageName(const QString& lang) {
    if (lang == QLatin1String("ko")) return QStringLiteral("한국어");
    if (lang == QLatin1String("ja")) return QStringLiteral("일본어");
    if (lang == QLatin1String("zh")) return QStringLiteral("중국어(간체)");
    return QStringLiteral("영어");
}

QString copyExample(const QString& lang) {
    if (lang == QLatin1String("ko"))
        return QStringLiteral(R"({"display_text":"HP 물약이 얼마 남지 않았습니다. 위험하니 지금 보충하세요.","speech_text":"물약이 얼마 없어. 지금 채워 두자."})");
    if (lang == QLatin1String("ja"))
        return QStringLiteral(R"({"display_text":"HPポーションが残りわずかです。危険なので今すぐ補充してください。","speech_text":"ポーションが少ないよ。今のうちに補充しよう。"})");
    if (lang == QLatin1String("zh"))
        return QStringLiteral(R"({"display_text":"HP药水快用完了。很危险，请现在补充。","speech_text":"药水不多了，现在补充吧。"})");
    return QStringLiteral(R"({"display_text":"Your HP potions are running low. It is risky, so stock up now.","speech_text":"Low on potions. Stock up now."})");
}

// The example is appended after arg() has run, so its text takes no part in the placeholder
// replacement.
QString copySystemPrompt(const QString& lang) {
    const QString target = languageName(lang);
    return QStringLiteral(
               "너는 virnak 게임의 다정한 음성 비서 eluma 야. 아래 [초안]으로 JSON 객체 하나를 만들어라. 필드는 display_text 와 "
               "speech_text 두 개다. display_text 는 자막이다: 초안의 모든 문장, 안내, 사실을 빠짐없이 정중하고 분명하게 다시 "
               "써라. 초안에 없는 사실(레벨, HP, 물약 수)은 지어내지 마라. speech_text 는 초안의 핵심을 담은 짧고 다정한 반말 "
               "한 문장이다. 두 필드 모두 %1 로만 써라(플레이어 이름 같은 고유명사는 예외). 마크다운, 이모지, 머리말, JSON 밖의 "
               "글은 쓰지 마라. 예: ")
               .arg(target) +
           copyExample(lang);
}

}  // namespace

// ---- speech of one line ----

QCoro::Task<QString> NarrationVoice::speak(ElumaVoiceController& voice, NarrationChannel channel, QString text) {
    // pump() takes bubble jobs out of the queue itself before it would call this, so there they do
    // count as delivered.
    if (channel == NarrationChannel::bubble) {
        core::diagLog(QStringLiteral("Narration: bubble 채널(미구현) skip — ") + text);
        co_return QStringLiteral("bubble-skip");
    }
    // The status text steers pump(): "skip:active" means try the same job again later,
    // "skip:ttsfail" means drop it.
    const ElumaVoiceState state = voice.state().value();
    if (state != ElumaVoiceState::idle) {
        const QString name = elumaVoiceStateName(state);
        core::diagLog(QStringLiteral("Narration: eluma active(%1) — 발화 보류").arg(name));
        co_return QStringLiteral("skip:active(%1)").arg(name);
    }
    core::diagLog(QStringLiteral("Narration: 발화 → ") + text);
    const bool played = co_await voice.speak(text, std::nullopt, true);
    co_return played ? QStringLiteral("spoke") : QStringLiteral("skip:ttsfail");
}

// ---- rules ----

NarrationController::NarrationController(Dependencies dependencies) : d_(std::move(dependencies)) {}

QCoro::Task<QString> NarrationController::speakLine(QString text) {
    return NarrationVoice::speak(d_.voice, NarrationChannel::voice, std::move(text));
}

// Indexed by the enum's declaration order, so a new trigger needs an entry at the same position
// here and in timeToLiveMs(). Low HP comes first with 6000, idle last with 500.
int NarrationController::basePriority(NarrationTrigger trigger) {
    static const int priorities[] = {2000, 3000, 3000, 5000, 6000, 1000, 4000, 500};
    return priorities[static_cast<int>(trigger)];
}

// How long a line may wait before it is dropped as stale: 8 s for low HP, which soon no longer
// fits the situation, and 25 s for a level-up.
int NarrationController::timeToLiveMs(NarrationTrigger trigger) {
    static const int seconds[] = {25, 25, 25, 10, 8, 12, 25, 25};
    return seconds[static_cast<int>(trigger)] * 1000;
}

// Separate names keep staging rules out of a normal run's cache, and the other way round.
QString NarrationController::cachePath() const {
    return QDir(d_.cacheDir).filePath(d_.staging ? QStringLiteral("narration-staging.json") : QStringLiteral("narration.json"));
}

// Loads the asset on first use. A failed open is remembered as an empty set of version 0, so it is
// not tried again and any newer set can replace it. The reference shows whatever rule set is
// current, so take copies before suspending.
const NarrationConfig& NarrationController::config() {
    if (config_) return *config_;
    QFile asset(d_.assetPath);
    if (!asset.open(QIODevice::ReadOnly)) {
        core::diagLog(QStringLiteral("Narration: yaml 로드 실패 ") + asset.errorString());
        config_ = NarrationConfig{};
        return *config_;
    }
    config_ = NarrationConfig::parse(base::readAtMost(asset, kMaxRemoteBytes).value_or(QByteArray()));
    // Problems in the asset are only logged and its usable rules stay in force; cached and
    // downloaded sets go through acceptable(), which refuses them on any warning.
    for (const QString& warning : config_->warnings) core::diagLog(QStringLiteral("Narration: yaml 경고 — ") + warning);
    return *config_;
}

// The text is moved into the task, so the worker owns its bytes and uses nothing of the
// controller.
QCoro::Task<NarrationConfig> NarrationController::parsedOnAWorker(QByteArray text) {
    QFuture<NarrationConfig> future =
        QtConcurrent::run(&base::workerPool(), [text = std::move(text)] { return NarrationConfig::parse(text); });
    co_return co_await future;
}

bool NarrationController::acceptable(const NarrationConfig& candidate, const QString& source) {
    if (!candidate.warnings.isEmpty()) {
        // The first problem, cut short: a warning may quote a whole node of the document.
        core::diagLog(QStringLiteral("Narration: %1 규칙 거부(경고 %2개) — %3")
                          .arg(source)
                          .arg(candidate.warnings.size())
                          .arg(candidate.warnings.first().left(200)));
        return false;
    }
    // Only a strictly higher version replaces the current rules: with 5 active, another 5 is
    // turned down and 6 is taken. An empty set is refused whatever its version.
    return !candidate.rules.empty() && candidate.version > config().version;
}

// Applies rule sets in order: the asset, then the cache, then the server. Each later one must have
// a higher version than the one in force, so an old cache cannot displace a newer asset.
QCoro::Task<> NarrationController::initOta() {
    const base::LifetimeGuard guard = lifetime_.guard();
    config();
    QFile cache(cachePath());
    if (cache.open(QIODevice::ReadOnly) && cache.size() <= kMaxRemoteBytes) {
        // Checked as a download is: a set cached by an earlier run may not pass today's checks.
        const NarrationConfig cached = co_await parsedOnAWorker(cache.readAll());
        // The controller may be gone after the wait, so the guard is asked before any member is
        // used.
        if (!guard) co_return;
        if (acceptable(cached, QStringLiteral("로컬 캐시"))) {
            config_ = cached;
            core::diagLog(QStringLiteral("Narration: 로컬 캐시 규칙 적용 v%1").arg(cached.version));
        }
    }
    co_await revalidateFromRemote();
}

// Whatever fails on the way, be it the address check, the fetch, the parsing or the acceptance,
// ends the update and leaves the current rules in force.
QCoro::Task<> NarrationController::revalidateFromRemote() {
    const base::LifetimeGuard guard = lifetime_.guard();
    if (const QString problem = core::webHostProblem(d_.webBaseUrl); !problem.isEmpty()) {
        core::diagLog("Narration: remote rules unavailable: " + problem);
        co_return;
    }
    QUrl url = d_.webBaseUrl;
    url.setPath(url.path() + (d_.staging ? QStringLiteral("/config/narration-staging.json") : QStringLiteral("/config/narration.json")));
    core::FetchRequest request{url, core::FetchKind::narrationRules};
    const core::FetchResult answer = co_await core::boundedFetch(d_.network, d_.scheduler, std::move(request));
    if (!guard || !answer.ok()) co_return;
    const QByteArray& body = answer.body;
    const NarrationConfig remote = co_await parsedOnAWorker(body);
    if (!guard || !acceptable(remote, QStringLiteral("서버"))) co_return;
    // The rules take effect before the cache is written, so a folder that cannot be written only
    // costs the next run its cached copy.
    config_ = remote;
    QDir().mkpath(d_.cacheDir);
    QSaveFile file(cachePath());  // written whole or not at all
    if (file.open(QIODevice::WriteOnly)) {
        file.write(body);
        file.commit();
    }
    core::diagLog(QStringLiteral("Narration: 서버 규칙 적용 v%1 (%2개)").arg(remote.version).arg(remote.rules.size()));
}

// ---- events ----

QCoro::Task<> NarrationController::onGameEnter(QString characterId, NarrationGame& game) {
    // Clears what belongs to the previous character. Cooldowns are keyed by rule id alone and
    // would otherwise carry over; the flag cache can stay because its keys contain the character
    // id. Entering again with the same character keeps queue and cooldowns.
    if (characterId_ && *characterId_ != characterId) {
        queue_.clear();
        queuedIds_.clear();
        lastFired_.clear();
        idleTicks_ = 0;
        d_.bubble.hide();
        core::diagLog(QStringLiteral("Narration: 캐릭터 전환(%1→%2) — 큐·cooldown·자막 리셋").arg(*characterId_, characterId));
    }
    // Both must be set before other events count: dispatchStored() drops anything that arrives
    // earlier.
    entered_ = true;
    characterId_ = characterId;
    startIdleWatch();
    co_await dispatch(NarrationTrigger::gameEnter, &game, characterId, {});
}

void NarrationController::onLevelUp(NarrationGame& game) { dispatchStored(NarrationTrigger::levelUp, game); }
void NarrationController::onSetComplete(NarrationGame& game, const QString& setId) {
    // The set's id becomes the value "set", which conditions can compare and lines can insert as
    // "{set}".
    dispatchStored(NarrationTrigger::setComplete, game, {{QStringLiteral("set"), setId}});
}
void NarrationController::onLowPotion(NarrationGame& game) { dispatchStored(NarrationTrigger::lowPotion, game); }
void NarrationController::onLowHp(NarrationGame& game) { dispatchStored(NarrationTrigger::lowHp, game); }
void NarrationController::onNearbyPlayer(NarrationGame& game) { dispatchStored(NarrationTrigger::nearbyPlayer, game); }
void NarrationController::onDungeonBlocked(NarrationGame& game, int requiredLevel) {
    dispatchStored(NarrationTrigger::dungeonBlocked, game,
                   {{QStringLiteral("required_level"), static_cast<qint64>(requiredLevel)}});
}

// An event before the first game entry is logged and dropped, not kept for later. The dispatch is
// started without being awaited, so the caller returns at its first suspension.
void NarrationController::dispatchStored(NarrationTrigger trigger, NarrationGame& game, QMap<QString, NarrationValue> extra) {
    if (!entered_ || !characterId_) {
        core::diagLog(QStringLiteral("Narration: ") + triggerName(trigger) + QStringLiteral(" skip — container 미보관(게임 입장 전)"));
        return;
    }
    dispatch(trigger, &game, *characterId_, std::move(extra));
}

// Answers from the cache, or reads the preference once and caches it. Gives false when the
// controller went away during the read.
QCoro::Task<bool> NarrationController::flag(QString key) {
    if (const auto known = flags_.constFind(key); known != flags_.constEnd()) co_return *known;
    const base::LifetimeGuard guard = lifetime_.guard();
    const std::optional<QString> stored = co_await d_.preferences.read(key);
    if (!guard) co_return false;
    const bool value = core::stored::flag(stored);
    // setFlag() may have run during the read; the older stored value must not overwrite its true.
    if (!flags_.contains(key)) flags_.insert(key, value);
    co_return flags_.value(key);
}

// The cache is set first, so suppressed() sees the mark at once, whenever the write completes.
void NarrationController::setFlag(const QString& key) {
    flags_.insert(key, true);
    d_.preferences.write(key, QStringLiteral("true"));
}

// Relies on dispatch() having loaded the marks of `once` rules, because a key missing from the
// cache reads as false. Whole seconds are compared: with a cooldown of 30, 29999 ms counts as 29
// and still suppresses, 30000 ms does not.
bool NarrationController::suppressed(const NarrationRule& rule, const QString& characterId) {
    if (rule.once && flags_.value(onceKey(characterId, rule.id))) return true;
    if (rule.cooldownSec > 0) {
        const auto fired = lastFired_.constFind(rule.id);
        if (fired != lastFired_.constEnd() && (d_.clock.monotonicMs() - *fired) / 1000 < rule.cooldownSec) return true;
    }
    return false;
}

// Runs on delivery, so the cooldown starts when the line was spoken or shown, not when the rule
// was chosen. It lives in memory only, while the `once` mark is stored.
void NarrationController::markFired(const NarrationRule& rule, const QString& characterId) {
    lastFired_.insert(rule.id, d_.clock.monotonicMs());
    if (rule.once) setFlag(onceKey(characterId, rule.id));
}

QCoro::Task<> NarrationController::dispatch(NarrationTrigger trigger, NarrationGame* game, QString characterId,
                                            QMap<QString, NarrationValue> extra) {
    const base::LifetimeGuard guard = lifetime_.guard();
    // A copy, as the rule set may be replaced while the flags are read.
    const std::vector<NarrationRule> rules = config().rulesFor(trigger);
    const bool firstTime = !co_await flag(seenKey(characterId));
    // Loads every `once` mark up front, because the choice below must run without suspending.
    for (const NarrationRule& rule : rules)
        if (rule.once) co_await flag(onceKey(characterId, rule.id));
    if (!guard) co_return;
    // The game may have gone while the preferences were read.
    if (d_.activeGame && d_.activeGame() != game) co_return;
    NarrationContext context = game->buildNarrationContext();
    if (firstTime) context.flags.insert(kFirstTime);
    if (voiceMicDenied()) context.flags.insert(QStringLiteral("no_microphone_permission"));
    // The event's own values win over the game's values of the same name.
    context = context.withValues(extra);

    // The rules come sorted by priority, so the first match is the highest; a suppressed rule
    // makes way for the next one.
    const auto chosen = std::find_if(rules.begin(), rules.end(), [&](const NarrationRule& rule) {
        return rule.conditionsMet(context) && !suppressed(rule, characterId);
    });
    // When the chosen rule already waits in the queue the event ends here, and rules of lower
    // priority are not tried.
    if (chosen == rules.end() || queuedIds_.contains(chosen->id)) co_return;
    const NarrationRule rule = *chosen;
    const std::optional<NarrationFill> fill = fillChosenRule(rule, context);
    if (!fill) {
        core::diagLog(QStringLiteral("Narration: 줄 길이 초과 — 규칙 거부 ") + rule.id);
        co_return;
    }
    for (const QString& id : fill->refused) core::diagLog(QStringLiteral("Narration: 줄 길이 초과 — 규칙 거부 ") + id);
    // Goals are set right away and do not wait for the line to be spoken.
    for (const NarrationRuleFill& part : fill->goals) {
        game->setPlayerGoal(*part.goal, part.note);
        core::diagLog(QStringLiteral("Narration: set_goal → ") + *part.goal +
                      (part.note ? QStringLiteral(" (") + *part.note + ')' : QString()));
    }
    const QString& line = fill->line;
    // The character counts as seen only when a game-entry rule is committed. If its line expires
    // unheard, the next entry is a first time again.
    const bool markSeen = trigger == NarrationTrigger::gameEnter && context.flags.contains(kFirstTime);
    // Captures copies of the rule and the id, since it runs from pump() after this coroutine may
    // have ended.
    auto commit = [this, rule, characterId, markSeen] {
        markFired(rule, characterId);
        if (markSeen) setFlag(seenKey(characterId));
    };
    if (line.isEmpty()) {
        // Without a line there is nothing to deliver, so the rule counts as used at once.
        commit();
    } else {
        queuedIds_.insert(rule.id);
        const std::int64_t now = d_.clock.monotonicMs();
        Job job;
        job.ruleId = rule.id;
        job.text = line;
        job.channel = rule.channel;
        job.polish = rule.polish;
        // A level-up rule with priority 50 gets 3000 + 50 = 3050. The clamp keeps a rule's own
        // number from lifting it past a trigger 1000 higher, though an idle rule can reach 1499
        // and pass a nearby player's 1000.
        job.priority = basePriority(trigger) + std::clamp(rule.priority, -999, 999);
        job.createdAt = now;
        job.expiresAt = now + timeToLiveMs(trigger);
        job.onCommit = commit;
        queue_.push_back(std::move(job));
    }
    // Not awaited. If a pump is already running this returns at once, and that loop finds the new
    // job on its next turn.
    pump();
}

// A denied microphone matters only while the assistant is switched on.
bool NarrationController::voiceMicDenied() const {
    return d_.voice.micPermission().value() == MicPermissionState::denied && d_.voiceAssistantEnabled.value();
}

// ---- the queue ----

void NarrationController::removeJob(std::size_t index) {
    // The id must leave together with its job, or dispatch() would take the rule as still queued
    // and refuse it from then on.
    queuedIds_.remove(queue_[index].ruleId);
    queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(index));
}

// The one loop that delivers lines; pumping_ keeps a second from starting, so two lines are not
// spoken at once. Each turn drops expired jobs, sorts again and takes the front, so an urgent line
// that arrived during a wait overtakes those still queued.
QCoro::Task<> NarrationController::pump() {
    if (pumping_) co_return;
    pumping_ = true;
    const base::LifetimeGuard guard = lifetime_.guard();
    while (!queue_.empty()) {
        const std::int64_t now = d_.clock.monotonicMs();
        // Runs backwards so that an erased entry does not shift those still to be checked.
        for (std::size_t i = queue_.size(); i-- > 0;) {
            if (queue_[i].expiresAt < now) {
                core::diagLog(QStringLiteral("Narration: 큐 만료 폐기 %1(TTL)").arg(queue_[i].ruleId));
                removeJob(i);
            }
        }
        if (queue_.empty()) break;
        std::stable_sort(queue_.begin(), queue_.end(), [](const Job& a, const Job& b) {
            // Equal priorities go in order of creation, the oldest first.
            return a.priority != b.priority ? a.priority > b.priority : a.createdAt < b.createdAt;
        });
        // Identifies the job across waits, during which references into the queue may become
        // invalid.
        const QString id = queue_.front().ruleId;
        const QString language = d_.voice.resolvedLang();
        QString display;
        QString speech;
        if (queue_.front().polish) {
            // The result is kept on the job, so later turns spent waiting for the sheet or the
            // voice do not ask for it again.
            if (!queue_.front().copy) {
                const std::optional<NarrationCopy> copy = co_await polishNarrationCopy(queue_.front().text, language);
                if (!guard) co_return;
                // A change of character may have cleared the queue during the request; the answer
                // then belongs to no job and is discarded.
                if (queue_.empty() || queue_.front().ruleId != id) continue;
                queue_.front().copy = copy;
                if (!copy) {
                    // Dropped without a commit, so the rule sets no mark or cooldown and may fire
                    // at the next event.
                    removeJob(0);
                    core::diagLog(QStringLiteral("Narration: copy 생성 불가(%1) — 폐기 %2").arg(language, id));
                    continue;
                }
            }
            display = queue_.front().copy->display;
            speech = queue_.front().copy->speech;
        } else if (language == QLatin1String("ko")) {
            // Korean lines go out as the rule has them; for other languages an unpolished line is
            // translated first.
            display = speech = queue_.front().text;
        } else {
            if (!queue_.front().translated) {
                const std::optional<QString> translated = co_await translateNarration(queue_.front().text, language);
                if (!guard) co_return;
                if (queue_.empty() || queue_.front().ruleId != id) continue;
                if (!translated || translated->isEmpty()) {
                    removeJob(0);
                    core::diagLog(QStringLiteral("Narration: 번역 불가(%1) — 폐기 %2").arg(language, id));
                    continue;
                }
                queue_.front().translated = translated;
            }
            display = speech = *queue_.front().translated;
        }
        // Time spent on the request counts towards the time to live, so the limit is checked again
        // before anything is shown.
        if (queue_.front().expiresAt < d_.clock.monotonicMs()) {
            removeJob(0);
            core::diagLog(QStringLiteral("Narration: polish 후 만료 폐기 %1(TTL)").arg(id));
            continue;
        }
        // An open sheet holds back only a subtitle not yet shown. The wait ends in a new turn, so
        // expiry and order are judged afresh.
        if (!queue_.front().shown && d_.sheetOpen && d_.sheetOpen()) {
            co_await base::sleep(d_.scheduler, kWaitMs);
            if (!guard) co_return;
            continue;
        }
        // The mark keeps later turns, while the voice is busy, from showing the subtitle anew and
        // restarting its time.
        if (!queue_.front().shown) {
            d_.bubble.show(display);
            queue_.front().shown = true;
        }
        const NarrationChannel channel = queue_.front().channel;
        if (channel == NarrationChannel::bubble) {
            // Copied out first, because removing the job destroys the one it holds.
            auto commit = queue_.front().onCommit;
            removeJob(0);
            commit();
            core::diagLog(QStringLiteral("Narration: 자막(bubble) %1 → %2").arg(id, display));
            continue;
        }
        // The job stays queued while the voice is busy and can still expire or be overtaken.
        if (d_.voice.state().value() != ElumaVoiceState::idle) {
            co_await base::sleep(d_.scheduler, kWaitMs);
            if (!guard) co_return;
            continue;
        }
        const std::int64_t createdAt = queue_.front().createdAt;
        const QString status = co_await NarrationVoice::speak(d_.voice, channel, speech);
        if (!guard) co_return;
        // Searched by id, because the queue may have changed while the line was spoken.
        const auto index = std::find_if(queue_.begin(), queue_.end(), [&](const Job& job) { return job.ruleId == id; });
        // The voice became busy between the check above and the call, so the job stays for another
        // try.
        if (status.startsWith(QLatin1String("skip:active"))) {
            co_await base::sleep(d_.scheduler, kWaitMs);
            if (!guard) co_return;
            continue;
        }
        // The job was removed while it was spoken, as on a change of character, so its rule is not
        // marked.
        if (index == queue_.end()) continue;
        const std::size_t at = static_cast<std::size_t>(index - queue_.begin());
        if (status == QLatin1String("spoke")) {
            auto commit = queue_[at].onCommit;
            removeJob(at);
            commit();
            core::diagLog(QStringLiteral("Narration: 발화 성공 %1 (대기 %2ms) → %3")
                              .arg(id).arg(d_.clock.monotonicMs() - createdAt).arg(speech));
        } else {
            // Failed speech drops the job without a commit: no cooldown starts and no mark is
            // stored.
            removeJob(at);
            core::diagLog(QStringLiteral("Narration: 발화 실패 %1 → %2 (규칙 미소비)").arg(id, status));
        }
    }
    pumping_ = false;
}

// ---- polish and translation ----

QCoro::Task<std::optional<NarrationCopy>> NarrationController::polishNarrationCopy(QString line, QString language) {
    // Korean can fall back on the rule's own line for both subtitle and speech; for another
    // language there is nothing to show, and pump() drops the job.
    const auto fallback = [&]() -> std::optional<NarrationCopy> {
        if (language == QLatin1String("ko")) return NarrationCopy{line, line};
        return std::nullopt;
    };
    if (!configured()) co_return fallback();
    const Json messages = Json::array({{{"role", "system"}, {"content", copySystemPrompt(language).toStdString()}},
                                       {{"role", "user"}, {"content", ("[초안] " + line).toStdString()}}});
    const ChatOptions options{true, QStringLiteral("narr-copy"), 6000};
    const std::optional<QString> reply = co_await deepseekChat(400, messages, 0.3, options);
    const std::optional<NarrationCopy> copy = parseNarrationCopy(reply);
    if (copy) {
        // Both texts must be in the wanted language; if one is not, the whole copy is given up for
        // the fallback.
        if (narrationTextMatchesLang(copy->display, language) && narrationTextMatchesLang(copy->speech, language)) {
            core::diagLog(QStringLiteral("Narration: copy → ") + copy->toString());
            co_return copy;
        }
        core::diagLog(QStringLiteral("Narration: copy 언어 불일치(%1) — 폐기 후 폴백/재시도").arg(language));
    }
    core::diagLog(QStringLiteral("Narration: copy 생성/파싱/언어 실패 — 폴백(%1)").arg(language));
    co_return fallback();
}

// Gives none when the chat service is not configured or the reply is blank, and pump() then drops
// the line rather than speak it untranslated.
QCoro::Task<std::optional<QString>> NarrationController::translateNarration(QString line, QString language) {
    if (!configured()) co_return std::nullopt;
    const QString target = language == QLatin1String("ja")   ? QStringLiteral("Japanese")
                           : language == QLatin1String("zh") ? QStringLiteral("Simplified Chinese")
                                                             : QStringLiteral("English");
    const QString system =
        QStringLiteral("You are Eluma, the friendly voice assistant of the game Virnak. Translate the given line into ") +
        target +
        QStringLiteral(". Keep the meaning and every fact (numbers, place names, goals, names) exact, adding and omitting "
                       "nothing, in a warm, friendly, casual spoken tone. Output ONLY the translation — no quotes, no "
                       "emoji, no markdown, no preamble.");
    const Json messages = Json::array({{{"role", "system"}, {"content", system.toStdString()}},
                                       {{"role", "user"}, {"content", line.toStdString()}}});
    const ChatOptions options{false, QString(), 6000};
    const std::optional<QString> reply = co_await deepseekChat(200, messages, 0.3, options);
    if (reply && !reply->trimmed().isEmpty()) {
        core::diagLog(QStringLiteral("Narration: 번역(%1) → %2").arg(language, reply->trimmed()));
        co_return reply->trimmed();
    }
    core::diagLog(QStringLiteral("Narration: 번역 실패(%1) — 스킵").arg(language));
    co_return std::nullopt;
}

// ---- the idle watch ----

void NarrationController::startIdleWatch() {
    // Called at every game entry; a running watch keeps its timer and its count.
    if (idleTimer_.isActive()) return;
    idleTicks_ = 0;
    idleTimer_.startPeriodic(d_.scheduler, kIdleTickMs, [this] { idleTick(); });
}

void NarrationController::stopIdleWatch() {
    idleTimer_.cancel();
    idleTicks_ = 0;
}

void NarrationController::idleTick() {
    NarrationGame* game = d_.activeGame ? d_.activeGame() : nullptr;
    // With no game left the watch ends itself, and the next game entry starts it again.
    if (game == nullptr || !entered_ || !characterId_) return stopIdleWatch();
    // Quiet means that the voice is idle, no subtitle is up, no sheet is open and nothing is
    // queued. One tick that finds otherwise starts the count over.
    const bool quiet = d_.voice.state().value() == ElumaVoiceState::idle && !d_.bubble.current().value() &&
                       !(d_.sheetOpen && d_.sheetOpen()) && queue_.empty();
    if (!quiet) {
        idleTicks_ = 0;
        return;
    }
    // Needs 20 s of unbroken quiet, counted in ticks. The reset below makes the next idle event
    // wait as long again, whether or not a rule answered this one.
    if (++idleTicks_ * kIdleTickMs < 20000) return;
    idleTicks_ = 0;
    dispatch(NarrationTrigger::idle, game, *characterId_, {});
}

}  // namespace companion
