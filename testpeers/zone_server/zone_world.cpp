/*
 * Runs a small game world for the clients of a test peer. The constructor hooks the world to the
 * peer's commands and departures, and start() fills it with monsters and wandering players and
 * sets off the step timer. HELLO makes a hunter; the session's later lines act on that hunter at
 * once, while movement, monster attacks, deaths and respawns happen in the timed steps. Each step
 * ends with a snapshot to every hunter. When a session leaves, its stock and progress are kept
 * under the character id, and the next join of that character picks them up.
 */
#include "zone_world.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "monster_sites.h"
#include "snapshot_writer.h"
#include "zone_tuning.h"

namespace zonepeer {

namespace {

constexpr double kWalkSpeed = tuning::kWalkSpeed;  // cm/s
constexpr double kStepSeconds = ZoneWorld::kStepMs / 1000.0;
constexpr double kAttackRange = tuning::kAttackRangeCm;
constexpr double kSkillRange = 450.0;
constexpr double kAggroRange = 600.0;
constexpr int kFirstMonsterId = 2101;
// These numbers go out in snapshots and EVENT lines, so they are part of what the client reads,
// not just internal labels.
constexpr int kDeathState = 4, kIdleState = 0, kWalkState = 1, kAttackState = 2, kHitState = 3;

QString tag() {
    return QStringLiteral("zone_server");
}

double distance(QPointF a, QPointF b) {
    return QLineF(a, b).length();
}

/// What a hunter arrives with: a few potions of each kind, the first weapon, one battery for the first
/// quest, two supply crates and the scatter burst.
TownStock starterStock() {
    TownStock stock;
    stock.hpPotions = 3;
    stock.runPotions = stock.aspdPotions = stock.critPotions = 2;
    stock.materials.insert(QStringLiteral("container_recovered_supply"), 2);
    stock.stackables.insert(QStringLiteral("s1_weapon"), 1);
    stock.weapon = QStringLiteral("s1_weapon");
    stock.materials.insert(QStringLiteral("material_broken_battery"), 1);
    stock.learnedSkills << QStringLiteral("skill_scatter_burst");
    return stock;
}

}  // namespace

ZoneWorld::ZoneWorld(ZoneTestPeer& peer, base::Scheduler& scheduler, std::uint32_t seed, ZoneWorldLayout layout)
    : peer_(peer), scheduler_(scheduler), random_(seed), layout_(layout), tick_(layout.firstTick) {
    peer_.setWelcomeTail(tuning::welcomeTail());
    // The peer may outlive the world (or get a newer world's handlers): these then do nothing.
    const base::LifetimeGuard alive = lifetime_.guard();
    peer_.setCommandHandler([this, alive](const PeerClient& c, const QStringList& t) {
        if (alive) onCommand(c, t);
    });
    peer_.setLeaveHandler([this, alive](const PeerClient& c) {
        if (alive) onLeave(c);
    });
}

// Both ends are included, and low must not exceed high. Each call takes from the one seeded
// engine, so adding, dropping or reordering a roll changes all later outcomes for the same seed.
int ZoneWorld::roll(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
}

QPointF ZoneWorld::clampToWorld(QPointF p) const {
    return {std::clamp(p.x(), layout_.minCm, layout_.maxCm), std::clamp(p.y(), layout_.minCm, layout_.maxCm)};
}

// A monster without a box, as in a spread layout or after placeMonster, is held back by the
// world's border alone.
QPointF ZoneWorld::clampToHome(const Monster& m, QPointF p) const {
    p = clampToWorld(p);
    if (!m.box) return p;
    return {std::clamp(p.x(), m.box->left(), m.box->right()),
            std::clamp(p.y(), m.box->top(), m.box->bottom())};
}

void ZoneWorld::start() {
    // Filled only when the layout gives no spread. The loop below reads it by monster index, so it
    // needs an entry for each monster.
    std::vector<MonsterSite> sites;
    if (!layout_.monsterSpread)
        sites = pointOfInterestSites(layout_.monsterCount, layout_.maxMonsterLevel, random_);
    const int spread = static_cast<int>(layout_.monsterSpread.value_or(0));
    for (int i = 0; i < layout_.monsterCount; ++i) {
        Monster m;
        m.id = kFirstMonsterId + i;
        if (layout_.monsterSpread) {
            // With a spread, homes are drawn from a square around the spawn point; a home past the
            // world's edge is pulled back onto it.
            m.home = clampToWorld(layout_.spawn + QPointF(roll(-spread, spread), roll(-spread, spread)));
            m.level = roll(std::max(1, layout_.minMonsterLevel), std::max(1, layout_.maxMonsterLevel));
        } else {
            m.home = clampToWorld(sites[i].home);
            m.box = sites[i].box;
            m.level = sites[i].level;
        }
        m.position = m.home;
        m.archetype = roll(0, 40);
        // Bosses guard the farther zones only.
        m.boss = i % 13 == 12 && m.level >= 3;
        // Depends on the boss flag just set: a boss starts from 400 instead of the layout's base,
        // and both kinds add the same amount per level. Only every thirteenth monster (index 12,
        // 25 and so on) can be a boss.
        m.maxHp = m.hp = (m.boss ? 400 : layout_.monsterBaseHp) + layout_.monsterHpPerLevel * m.level;
        monsters_.push_back(m);
    }
    const int wanderSpread = static_cast<int>(layout_.wandererSpread);
    for (int i = 0; i < layout_.wandererCount; ++i) {
        Wanderer w;
        // Wanderers are shown to clients among the players under these ids but are not in
        // hunters_, so hunterBySid does not find them and a trade request to one is answered
        // "offline".
        w.sid = 900000 + i;
        w.name = QStringLiteral("Wanderer%1").arg(i + 1);
        // Starting with the target at its own position makes the first step draw a real one.
        w.position = w.target =
            clampToWorld(layout_.spawn + QPointF(roll(-wanderSpread, wanderSpread), roll(-wanderSpread, wanderSpread)));
        w.level = roll(1, 30);
        wanderers_.push_back(w);
    }
    base::logLine(tag(), QStringLiteral("world started with %1 monsters and %2 wandering players")
                             .arg(monsters_.size())
                             .arg(wanderers_.size()));
    // Nothing moves and no snapshot is sent before this, although commands are already handled
    // from construction on.
    stepTimer_.startPeriodic(scheduler_, kStepMs, [this] { step(); });
}

// The pointer leads into hunters_, so it must not be kept across a join or a leave, which change
// that list.
ZoneWorld::Hunter* ZoneWorld::hunterOf(const PeerClient& client) {
    for (Hunter& h : hunters_)
        if (h.client.sid == client.sid) return &h;
    return nullptr;
}

void ZoneWorld::join(const PeerClient& client) {
    Hunter h;
    h.client = client;
    h.position = layout_.spawn;
    // As long as this counts down, nearestHunter passes the hunter over, so monsters leave a
    // newcomer alone for 50 steps.
    h.shieldSteps = 50;
    // A character comes back with what it had when it left; only its first session gets the starter stock.
    const auto kept = kept_.constFind(client.characterId);
    if (kept == kept_.cend()) {
        h.stock = starterStock();
    } else {
        h.stock = kept->stock;
        h.xp = kept->xp;
        h.level = kept->level;
        h.kills = kept->kills;
        h.deaths = kept->deaths;
        h.bestStreak = kept->bestStreak;
    }
    // Hit points are not among the kept values: a returning character starts with full health for
    // its level.
    h.hp = h.maxHp = tuning::maxHpAt(h.level);
    hunters_.push_back(h);
    base::logLine(tag(), QStringLiteral("%1 joined as session %2").arg(client.name).arg(client.sid));
    // The list now holds its own copy, and that one has to be used: sendInv raises the revision in
    // the hunter it is given, and a change to the local h would be lost.
    sendProg(hunters_.back(), 0);
    sendInv(hunters_.back());
    peer_.sendLine(desk_.questListLine(), client);
    peer_.sendLine(desk_.exchangeListLine(), client);
}

void ZoneWorld::onLeave(const PeerClient& client) {
    Hunter* h = hunterOf(client);
    if (!h) return;
    // Runs while the hunter is still listed, so that trade and party partners can be found and
    // told.
    releaseHunter(*h);
    h = hunterOf(client);  // releasing may have sent lines, never changed the list; read it again anyway
    if (!h) return;
    // The current streak, mana and running potions are not saved and end with the session. The
    // character id is the key because the next session has a different sid.
    kept_.insert(h->client.characterId, Kept{h->stock, h->xp, h->level, h->kills, h->deaths, h->bestStreak});
    reportProgress(*h);
    std::erase_if(hunters_, [&](const Hunter& o) { return o.client.sid == client.sid; });
    base::logLine(tag(), QStringLiteral("session %1 left").arg(client.sid));
}

// A hunter who is present comes first, because a character that has come back still has an entry
// from its last departure, which may be out of date. No value means the character has never been
// here, or is known by another id.
std::optional<TownStock> ZoneWorld::stockOf(const QString& characterId) const {
    for (const Hunter& h : hunters_)
        if (h.client.characterId == characterId) return h.stock;
    const auto kept = kept_.constFind(characterId);
    if (kept == kept_.cend()) return std::nullopt;
    return kept->stock;
}

std::vector<ZoneWorld::MonsterSiteView> ZoneWorld::monsterSites() const {
    std::vector<MonsterSiteView> views;
    for (const Monster& m : monsters_) views.push_back({m.id, m.home, m.level});
    return views;
}

// The lines are split at spaces, so a space in a name would shift the tokens after it, and an
// empty name would leave one out. "Ann Lee" goes out as "Ann_Lee".
QString ZoneWorld::nameField(const QString& name) {
    return name.isEmpty() ? QStringLiteral("-") : QString(name).replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString ZoneWorld::accountField(const QString& accountId) {
    return accountId.isEmpty() ? QStringLiteral("-") : accountId;
}

// The snapshot's appearance code: bit 0 the character's look from HELLO (female when set); the bits
// above it name a full gear set, which nobody in this world wears.
int ZoneWorld::appearanceOf(const Hunter& h) const {
    return h.client.appearance & 1;
}

// Apart from HELLO, a command from a session without a hunter is dropped. Lines with too few
// tokens mostly match no branch and have no effect.
void ZoneWorld::onCommand(const PeerClient& client, const QStringList& t) {
    const QString& kind = t.first();
    if (kind == QLatin1String("HELLO")) return join(client);
    Hunter* h = hunterOf(client);
    if (!h) return;
    if (kind == QLatin1String("INPUT") && t.size() >= 4) {
        // Read before the new input is stored, since only the change between moving and standing
        // is logged. The position itself changes later, in stepHunter.
        const bool wasMoving = h->inputX != 0 || h->inputY != 0;
        h->inputX = t[2].toInt();
        h->inputY = t[3].toInt();
        // Each start and stop is logged with the position, so that a script can tell a player moved.
        if (const bool moving = h->inputX != 0 || h->inputY != 0; moving != wasMoving)
            base::logLine(tag(), QStringLiteral("session %1 %2 at %3 %4")
                                     .arg(h->client.sid)
                                     .arg(moving ? QStringLiteral("starts moving") : QStringLiteral("stops"))
                                     .arg(h->position.x(), 0, 'f', 0)
                                     .arg(h->position.y(), 0, 'f', 0));
    } else if (kind == QLatin1String("ATTACK")) {
        attack(*h, kAttackRange, 8, 20);
    } else if (kind == QLatin1String("AUTO") && t.size() >= 2) {
        onAuto(*h, t);
    } else if (kind == QLatin1String("SKILL") && t.size() >= 3) {
        useSkill(*h, t[2]);
    } else if (kind == QLatin1String("PROGREQ")) {
        sendProg(*h, 0);
    } else if (kind == QLatin1String("INVREQ")) {
        sendInv(*h);
    } else if (kind == QLatin1String("WHOIS") && t.size() >= 2) {
        // The game-server user behind a session, from its enter ticket; "-" for a session not here.
        const Hunter* other = hunterBySid(t[1].toLongLong());
        peer_.sendLine(QStringLiteral("WHOIS %1 %2 %3")
                           .arg(t[1].toLongLong())
                           .arg(other ? accountField(other->client.accountId) : QStringLiteral("-"),
                                other ? nameField(other->client.name) : QStringLiteral("-")),
                       client);
    } else if (kind == QLatin1String("USEITEM") && t.size() >= 3) {
        useItem(*h, t);
    } else if (kind == QLatin1String("OPENBOX") && t.size() >= 3) {
        openBox(*h, t);
    } else if ((kind == QLatin1String("QUEST") || kind == QLatin1String("EXCHANGE")) && t.size() >= 3) {
        // The desk is handed only the stock, so the level and whether a trade is open are copied
        // into it right before each call.
        h->stock.level = h->level;
        h->stock.trading = h->tradePeerSid != 0;
        const QString answer = kind == QLatin1String("QUEST") ? desk_.turnIn(t, h->stock) : desk_.exchange(t, h->stock);
        peer_.sendLine(answer, h->client);
        // Only an answer whose third word is "1" is followed by a new inventory.
        if (answer.section(QLatin1Char(' '), 2, 2) == QLatin1String("1")) sendInv(*h);
    } else if (kind.startsWith(QLatin1Char('P'))) {
        onPartyCommand(*h, t);
    } else if (kind.startsWith(QLatin1Char('T'))) {
        onTradeCommand(*h, t);
    } else if (kind == QLatin1String("CHAT") && t.size() >= 2) {
        const QString text = t.mid(1).join(QLatin1Char(' ')).trimmed();
        if (text.isEmpty()) return;
        // The session id is filled in first and the three texts together in a single call, so a
        // "%2" typed into a chat message is not taken for a placeholder.
        broadcast(QStringLiteral("CHAT %1 %2 %3 %4")
                      .arg(h->client.sid)
                      .arg(accountField(h->client.accountId), nameField(h->client.name), text));
    } else if (kind == QLatin1String("DMBUBBLE") && t.size() >= 3 && !t[1].isEmpty()) {
        // A direct message shows over its sender for the two players of the conversation.
        const QString text = t.mid(2).join(QLatin1Char(' ')).trimmed();
        if (text.isEmpty()) return;
        const QString line = QStringLiteral("DMBUBBLE %1 %2 %3 %4")
                                 .arg(h->client.sid)
                                 .arg(accountField(h->client.accountId), nameField(h->client.name), text);
        // The sender gets its own line back first, and the loop then skips it. The recipient is
        // matched by account id, so each session of that account gets the line, and nobody does if
        // the account is not here.
        peer_.sendLine(line, h->client);
        for (const Hunter& other : hunters_)
            if (other.client.sid != h->client.sid && other.client.accountId == t[1])
                peer_.sendLine(line, other.client);
    }
}

// The swing shows even when no monster is in range. A hunter without hit points is turned away
// before its state changes, since stepHunter relies on the death state staying put.
void ZoneWorld::attack(Hunter& h, double range, int minDamage, int maxDamage) {
    if (h.hp <= 0) return;
    h.state = kAttackState;
    Monster* m = nearestMonster(h.position, range);
    if (m) strike(h, *m, minDamage, maxDamage);
}

void ZoneWorld::strike(Hunter& h, Monster& m, int minDamage, int maxDamage) {
    // The chance is 10 %, or 15 % while a crit potion lasts.
    const bool crit = roll(1, 100) <= 10 + (h.critTicks > 0 ? tuning::kCritPotionPct : 0);
    // The level bonus is added before a crit doubles the sum. At level 5 a plain ATTACK deals 8 to
    // 20 plus 8, so 16 to 28, and a crit 32 to 56.
    const int damage = roll(minDamage, maxDamage) + (h.level - 1) * tuning::kAttackPerLevel;
    hit(h, m, damage * (crit ? 2 : 1), crit);
}

void ZoneWorld::useSkill(Hunter& h, const QString& skillId) {
    if (h.mp < 20) {
        peer_.sendLine(QStringLiteral("SKILLRES %1 0 no_mp").arg(skillId), h.client);
        return;
    }
    // Mana comes back at one point per step, so a cast is regained after 20 steps.
    h.mp -= 20;
    peer_.sendLine(QStringLiteral("SKILLRES %1 1 ok").arg(skillId), h.client);
    broadcast(QStringLiteral("SKILLFX %1 %2 %3 %4")
                  .arg(h.client.sid + 1000000)
                  .arg(skillId)
                  .arg(static_cast<int>(h.position.x()))
                  .arg(static_cast<int>(h.position.y())));
    // Hits each living monster in range with its own roll; neither the level bonus nor a crit
    // applies to skills.
    for (Monster& m : monsters_)
        if (m.hp > 0 && distance(m.position, h.position) <= kSkillRange) hit(h, m, roll(15, 30), false);
}

// The monster must still be alive, which the callers check. Hitting a dead one would run kill
// again and pay out its experience a second time.
void ZoneWorld::hit(Hunter& h, Monster& m, int damage, bool crit) {
    h.targetMobId = m.id;
    // Stopping at exactly 0 matters, because 0 is how the rest of the code recognises a dead
    // monster.
    m.hp = std::max(0, m.hp - damage);
    m.state = kHitState;
    // The crit mark shares the number with the state: a plain hit sends 3, a crit 3 | 0x80 = 131.
    broadcast(QStringLiteral("EVENT %1 %2").arg(m.id).arg(kHitState | (crit ? 0x80 : 0)));
    if (m.hp == 0) kill(h, m);
}

void ZoneWorld::kill(Hunter& h, Monster& m) {
    m.state = kDeathState;
    m.respawnSteps = 100;
    broadcast(QStringLiteral("EVENT %1 %2").arg(m.id).arg(kDeathState));
    // A level 4 monster gives 800, a boss of that level 2800.
    const int gained = 200 * m.level + (m.boss ? 2000 : 0);
    ++h.kills;
    // The streak is raised inside the call, so the best value already takes this kill into
    // account.
    h.bestStreak = std::max(h.bestStreak, ++h.streak);
    gainXp(h, gained);
    if (roll(1, 3) == 1) {
        // One drop in eight is a supply crate.
        const int pick = roll(0, 7);
        const QString item = pick == 0   ? QStringLiteral("container_recovered_supply")
                             : pick % 2 ? QStringLiteral("material_broken_battery")
                                        : QStringLiteral("material_scrap_part");
        ++h.stock.materials[item];
        peer_.sendLine(QStringLiteral("DROP %1 1").arg(item), h.client);
        sendInv(h);
    }
    base::logLine(
        tag(),
        QStringLiteral("session %1 killed monster %2 (+%3 xp)").arg(h.client.sid).arg(m.id).arg(gained));
}

void ZoneWorld::sendProg(const Hunter& h, int gained) {
    peer_.sendLine(QStringLiteral("PROG 0 %1 %2 %3 %4 %5 %6 %7")
                       .arg(gained)
                       .arg(h.xp)
                       .arg(h.level)
                       .arg(h.kills)
                       .arg(h.deaths)
                       .arg(h.streak)
                       .arg(h.bestStreak),
                   h.client);
}

void ZoneWorld::sendInv(Hunter& h) {
    // The revision grows with every inventory sent.
    peer_.sendLine(inventoryLine(h.stock, ++h.invRevision), h.client);
}

void ZoneWorld::broadcast(const QString& line) {
    for (const Hunter& h : hunters_) peer_.sendLine(line, h.client);
}

// Dead monsters are passed over, and a tie goes to the one earlier in the list. Null means nothing
// alive is in range.
ZoneWorld::Monster* ZoneWorld::nearestMonster(const QPointF& at, double range) {
    Monster* best = nullptr;
    for (Monster& m : monsters_)
        if (m.hp > 0 && distance(m.position, at) <= range &&
            (!best || distance(m.position, at) < distance(best->position, at)))
            best = &m;
    return best;
}

// The dead and the shielded are no prey. stepMonster asks this each step, so a hunter who enters a
// safe zone is dropped at once, even in the middle of a fight.
ZoneWorld::Hunter* ZoneWorld::nearestHunter(const QPointF& at, double range) {
    Hunter* best = nullptr;
    // On the main map's own layout nothing attacks a hunter standing in a safe zone.
    const bool safeZones = !layout_.monsterSpread;
    for (Hunter& h : hunters_)
        if (h.hp > 0 && h.shieldSteps == 0 && distance(h.position, at) <= range &&
            !(safeZones && inSafeZone(h.position)) &&
            (!best || distance(h.position, at) < distance(best->position, at)))
            best = &h;
    return best;
}

// Silent clients go first because their leave handler erases from hunters_, which must not happen
// during the loops below. Monsters move before hunters, so a hunter brought to 0 is marked dead in
// the same step, and the snapshots come last to show everyone the finished step.
void ZoneWorld::step() {
    // Sessions that stopped their keep-alive are gone (the leave handler releases their hunters).
    peer_.dropSilentClients();
    tick_ += kTicksPerStep;
    for (Monster& m : monsters_) stepMonster(m);
    for (Hunter& h : hunters_) stepHunter(h);
    for (Wanderer& w : wanderers_) stepWanderer(w);
    for (const Hunter& h : hunters_) sendSnapshot(h);
}

void ZoneWorld::stepWanderer(Wanderer& w) {
    // Less than one step from the target counts as arrived, so a wanderer does not swing back and
    // forth across it.
    if (distance(w.position, w.target) < kWalkSpeed * kStepSeconds) {
        const int spread = static_cast<int>(layout_.wandererSpread);
        w.target = clampToWorld(layout_.spawn + QPointF(roll(-spread, spread), roll(-spread, spread)));
    }
    const QPointF toward = w.target - w.position;
    const double length = std::hypot(toward.x(), toward.y());
    // The new target can fall on the present position, and the test avoids dividing by that zero
    // length.
    w.velocity = length > 0 ? toward * (kWalkSpeed / length) : QPointF();
    w.position = clampToWorld(w.position + w.velocity * kStepSeconds);
}

void ZoneWorld::stepMonster(Monster& m) {
    if (m.hp == 0) {
        // kill sets 100, so the monster stands at its home again with full health on the hundredth
        // step after its death.
        if (--m.respawnSteps > 0) return;
        m.hp = m.maxHp;
        m.position = m.home;
        m.state = 5;  // respawn
        return;
    }
    Hunter* prey = nearestHunter(m.position, kAggroRange);
    // In reach the monster stops and strikes instead of moving. Its pause between blows counts
    // down only here, so it stands still while the monster is chasing.
    if (prey && distance(prey->position, m.position) <= tuning::kMonsterReachCm) {
        m.velocity = {};
        m.state = kAttackState;
        if (--m.cooldownSteps <= 0) {
            m.cooldownSteps = 25;
            // A level 5 monster takes 8 hit points. Reaching 0 is only recorded; stepHunter does
            // the rest of the dying.
            prey->hp = std::max(0, prey->hp - (3 + m.level));
            peer_.sendLine(QStringLiteral("EVENT 0 %1").arg(kHitState), prey->client);
        }
        return;
    }
    // A pinned monster still strikes whoever comes within reach, but it neither chases nor
    // wanders.
    if (m.pinned) {
        m.velocity = {};
        m.state = kIdleState;
        return;
    }
    if (prey) {
        const QLineF towards(m.position, prey->position);
        // The length cannot be zero, since prey within reach was dealt with above. The chase runs
        // at 150 cm/s, half a hunter's walking speed.
        m.velocity = QPointF(towards.dx(), towards.dy()) / towards.length() * 150.0;
    } else if (roll(1, 40) == 1) {
        // On average every fortieth step brings a new heading, and about a third of those are a
        // halt. In between the old velocity carries on, also after prey is lost.
        m.velocity = roll(0, 2) == 0 ? QPointF() : QPointF(roll(-120, 120), roll(-120, 120));
    }
    // The box limits the chase as well, so a monster stops at its edge however close the prey is.
    m.position = clampToHome(m, m.position + m.velocity * kStepSeconds);
    m.state = m.velocity.isNull() ? kIdleState : kWalkState;
}

void ZoneWorld::stepHunter(Hunter& h) {
    h.shieldSteps = std::max(0, h.shieldSteps - 1);
    if (h.hp == 0) {
        // The death state serves as the mark that this death has been counted, so the counter goes
        // up once and the later steps only run down the 50 until the respawn.
        if (h.state != kDeathState) {
            h.state = kDeathState;
            h.respawnSteps = 50;
            ++h.deaths;
            h.streak = 0;
            sendProg(h, 0);
        } else if (--h.respawnSteps <= 0) {
            h.hp = h.maxHp;
            h.position = layout_.spawn;
            h.attackCooldownSteps = 0;
            // The same protection as after joining, so monsters near the spawn point cannot strike
            // at once.
            h.shieldSteps = 50;
            h.state = kIdleState;
        }
        return;
    }
    h.mp = std::min(h.maxMp, h.mp + 1);
    // The potions are timed in ticks, whereas the shield, cooldown and respawn counters go down by
    // one per step.
    for (int* ticks : {&h.runTicks, &h.aspdTicks, &h.critTicks}) *ticks = std::max(0, *ticks - kTicksPerStep);
    h.attackCooldownSteps = std::max(0, h.attackCooldownSteps - 1);
    const QPointF input(h.inputX, h.inputY);
    const double length = std::hypot(input.x(), input.y());
    // Hunting on its own is tried only without movement input, so a player's keys take over at
    // once. A true result ends the step here.
    if (length == 0 && stepAutoHunt(h)) return;
    const double speed = h.runTicks > 0 ? tuning::kRunSpeed : kWalkSpeed;
    // Dividing by the length makes the speed the same in all directions: an input of 3 and 4 has
    // length 5 and gives 180 and 240 cm/s, together 300.
    h.velocity = length > 0 ? input / length * speed : QPointF();
    h.position = clampToWorld(h.position + h.velocity * kStepSeconds);
    // The attack state lasts while the hunter stands still, and the first movement replaces it
    // with walking.
    if (h.state != kAttackState || length > 0) h.state = length > 0 ? kWalkState : kIdleState;
}

std::vector<ZoneWorld::HunterView> ZoneWorld::hunters() const {
    std::vector<HunterView> views;
    for (const Hunter& h : hunters_) views.push_back({h.client.sid, h.position, h.hp, h.kills, h.level, h.autoHunt});
    return views;
}

std::vector<ZoneWorld::MonsterView> ZoneWorld::monsters() const {
    std::vector<MonsterView> views;
    for (const Monster& m : monsters_) views.push_back({m.id, m.position, m.hp, m.maxHp});
    return views;
}

// The home moves along with the monster, so it also respawns at the new place. Health and level
// stay as they are, and an unknown id gives false.
bool ZoneWorld::placeMonster(int id, QPointF position) {
    for (Monster& m : monsters_) {
        if (m.id != id) continue;
        m.home = m.position = clampToWorld(position);
        m.box.reset();
        m.velocity = {};
        m.pinned = true;
        return true;
    }
    return false;
}

void ZoneWorld::sendSnapshot(const Hunter& h) {
    constexpr double kViewRange = 2500.0;
    // Collected first because the writer needs the number of monsters before the first one is
    // written. Beyond 99 the rest are left out by list order, not by distance.
    std::vector<const Monster*> near;
    for (const Monster& m : monsters_)
        if (distance(m.position, h.position) <= kViewRange && near.size() < 99) near.push_back(&m);
    SnapshotWriter::Own own;
    own.tick = tick_;
    own.position = h.position;
    own.velocity = h.velocity;
    own.state = h.state;
    own.autopilot = h.autoHunt;
    own.running = h.runTicks > 0 && !h.velocity.isNull();
    own.hp = h.hp;
    own.maxHp = h.maxHp;
    own.targetMobId = h.targetMobId;
    // The shield is counted in steps but sent in ticks, like the potion times below.
    own.shieldTicks = h.shieldSteps * kTicksPerStep;
    own.mp = h.mp;
    own.maxMp = h.maxMp;
    own.runPotionTicks = h.runTicks;
    own.aspdPotionTicks = h.aspdTicks;
    own.critPotionTicks = h.critTicks;
    SnapshotWriter w(own, static_cast<int>(near.size()));
    for (const Monster* m : near)
        w.mob({m->id, m->position, m->velocity, m->state, m->boss, m->hp, m->maxHp, m->level, m->archetype});
    // Other hunters are sent whatever their distance and take their places first. Wanderers must
    // be in view and share what is left of the 99, so 98 other hunters leave room for one.
    std::vector<const Hunter*> others;
    for (const Hunter& o : hunters_)
        if (o.client.sid != h.client.sid && others.size() < 99) others.push_back(&o);
    std::vector<const Wanderer*> wanderers;
    for (const Wanderer& o : wanderers_)
        if (others.size() + wanderers.size() < 99 && distance(o.position, h.position) <= kViewRange)
            wanderers.push_back(&o);
    // The announced number has to match the two loops that follow, which is why both lists are
    // complete before it.
    w.beginPlayers(static_cast<int>(others.size() + wanderers.size()));
    for (const Hunter* o : others)
        w.player({static_cast<std::uint64_t>(o->client.sid), o->position, o->velocity, o->state, o->level,
                  appearanceOf(*o), 0, o->hp, o->maxHp, o->client.name});
    for (const Wanderer* o : wanderers)
        w.player({static_cast<std::uint64_t>(o->sid), o->position, o->velocity, kWalkState, o->level, 0, 0, 300,
                  300, o->name});
    // The count must agree with the two npc calls below, which place one on each side of the spawn
    // point, 300 cm away.
    w.beginNpcs(2);
    w.npc({1, layout_.spawn + QPointF(-300, 0), 0, 2, 1});
    w.npc({2, layout_.spawn + QPointF(300, 0), 1, 6, 2});
    peer_.sendBytes(w.bytes(), h.client);
}

// Null means the session has no hunter here. Callers store the sid and search again each time, so
// a partner who has left shows up as null and not as a dangling pointer.
ZoneWorld::Hunter* ZoneWorld::hunterBySid(std::int64_t sid) {
    for (Hunter& h : hunters_)
        if (h.client.sid == sid) return &h;
    return nullptr;
}

}  // namespace zonepeer
