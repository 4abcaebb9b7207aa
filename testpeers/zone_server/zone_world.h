#pragma once

#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "base/clock.h"
#include "base/lifetime.h"
#include "town_desk.h"
#include "zone_test_peer.h"

namespace zonepeer {

/// Where the world lies and what lives in it. The defaults make the world of local play: it lies on
/// the client's main map (its ground spans |x - y| <= 19200 and |x + y| <= 19200 cm), hunters join in
/// the town's safe zone and the monsters live in the map's hunting sub-zones, never in a safe zone;
/// tests may make it smaller, put the monsters around the spawn and make them quick to kill.
struct ZoneWorldLayout {
    QPointF spawn{20, -1186};  // cm, where hunters join and respawn
    double minCm = -9000;      // bounds of both axes
    double maxCm = 9000;
    int monsterCount = 40;
    /// Without a spread the monsters live in the hunting sub-zones with levels fitting each; with one
    /// they start within this many cm of the spawn on each axis, at levels from 1 to the maximum.
    std::optional<double> monsterSpread;
    int monsterBaseHp = 60;       // a regular monster's HP before its level adds to it
    int monsterHpPerLevel = 12;   // HP each level adds
    int minMonsterLevel = 1;      // with a spread, no monster is below this level
    int maxMonsterLevel = 10;     // no monster is above this level
    int wandererCount = 0;        // scripted players with no client that walk about near the spawn
    double wandererSpread = 1200; // they stay within this many cm of the spawn on each axis
    std::uint32_t firstTick = 0;  // the server tick of the first step (a later time of the day)
};

/// A character's progression as the world reports it to the game server, which keeps it (the
/// character list and the leaderboards read it there).
struct ProgressReport {
    QString accountId;
    QString characterId;
    int level = 1;
    std::int64_t totalXp = 0;
};

/// A small authoritative world for local play: monsters of several archetypes wander and fight
/// the hunters near them; hunters move by INPUT, attack and use skills; kills give experience,
/// drops fill the inventory. Everything follows from the seed and the clients' commands.
class ZoneWorld {
public:
    static constexpr std::int64_t kStepMs = 60;  // about 16.7 snapshots per second
    static constexpr int kTicksPerStep = 2;      // server ticks of 1/30 s

    ZoneWorld(ZoneTestPeer& peer, base::Scheduler& scheduler, std::uint32_t seed, ZoneWorldLayout layout = {});
    /// Spawns the monsters and starts the step timer.
    void start();
    std::size_t monsterCount() const { return monsters_.size(); }
    /// Hears every level a character reaches and its experience when it leaves (characters of a
    /// session without an account are not reported).
    void setProgressSink(std::function<void(const ProgressReport&)> sink) { progressSink_ = std::move(sink); }

    /// What a test may read of the world.
    struct HunterView {
        std::int64_t sid = 0;
        QPointF position;
        int hp = 0;
        int kills = 0;
        int level = 1;
        bool autoHunt = false;  // the world hunts for it (AUTO)
    };
    struct MonsterView {
        int id = 0;
        QPointF position;
        int hp = 0;
        int maxHp = 0;
    };
    std::vector<HunterView> hunters() const;
    std::vector<MonsterView> monsters() const;
    /// Puts a monster somewhere and keeps it there (a test's target); false for an unknown id.
    bool placeMonster(int id, QPointF position);
    /// The town characters' quests and recipes; a test may change them before hunters join.
    TownDesk& townDesk() { return desk_; }
    /// The stock a character holds now, in the world or kept since it left; none for a character
    /// never seen.
    std::optional<TownStock> stockOf(const QString& characterId) const;
    /// The monsters' levels and where they live, for a test to read.
    struct MonsterSiteView {
        int id = 0;
        QPointF home;
        int level = 1;
    };
    std::vector<MonsterSiteView> monsterSites() const;

private:
    struct Monster {
        int id = 0;
        QPointF position, velocity, home;
        int state = 0;  // ActorState index
        int hp = 0, maxHp = 0, level = 1, archetype = 0;
        bool boss = false;
        int cooldownSteps = 0, respawnSteps = 0;
        bool pinned = false;
        std::optional<QRectF> box;  // the hunting sub-zone it never leaves
    };
    /// One side of an open trade: what it offers and whether it confirmed.
    struct TradeOffer {
        QMap<QString, int> gear, potions;
        bool ready = false;
    };
    /// What a character keeps between its sessions.
    struct Kept {
        TownStock stock;
        int xp = 0, level = 1, kills = 0, deaths = 0, bestStreak = 0;
    };
    struct Hunter {
        PeerClient client;
        QPointF position, velocity;
        int inputX = 0, inputY = 0;
        int state = 0;
        int hp = 300, maxHp = 300, mp = 100, maxMp = 100;
        int xp = 0, level = 1, kills = 0, deaths = 0, streak = 0, bestStreak = 0;
        int targetMobId = 0, respawnSteps = 0, shieldSteps = 0;
        // Hunting run by the world: on, its anchor and leash, and the steps until its next attack.
        bool autoHunt = false;
        QPointF huntAnchor;
        double huntLeashCm = 0;
        int attackCooldownSteps = 0;
        int runTicks = 0, aspdTicks = 0, critTicks = 0;  // potion effects left
        TownStock stock;  // potions, gear, materials, quests and skills
        int invRevision = 0;
        QString partyId;
        std::int64_t tradePeerSid = 0, tradeId = 0;
        TradeOffer offer;
    };
    /// A trade request waiting for its answer.
    struct TradeRequest {
        std::int64_t fromSid = 0, toSid = 0, atMs = 0;
    };
    /// A party invitation waiting for its answer.
    struct PartyInvitation {
        std::int64_t fromSid = 0, toSid = 0;
        QString partyId;
    };

    /// A scripted player: walks from point to point near the spawn, seen by every hunter.
    struct Wanderer {
        std::int64_t sid = 0;
        QString name;
        QPointF position, velocity, target;
        int level = 1;
    };

    void stepWanderer(Wanderer& w);
    void onCommand(const PeerClient& client, const QStringList& tokens);
    void onLeave(const PeerClient& client);
    Hunter* hunterOf(const PeerClient& client);
    void join(const PeerClient& client);
    void step();
    void stepHunter(Hunter& h);
    void stepMonster(Monster& m);
    Monster* nearestMonster(const QPointF& at, double range);
    Hunter* nearestHunter(const QPointF& at, double range);
    void attack(Hunter& h, double range, int minDamage, int maxDamage);
    /// One blow at a monster: a critical hit more likely while a crit potion lasts.
    void strike(Hunter& h, Monster& m, int minDamage, int maxDamage);
    void onAuto(Hunter& h, const QStringList& tokens);
    /// Moves and attacks for a hunter whose hunting the world runs; false when it is not on.
    bool stepAutoHunt(Hunter& h);
    void useItem(Hunter& h, const QStringList& tokens);
    void openBox(Hunter& h, const QStringList& tokens);
    void gainXp(Hunter& h, int gained);
    void reportProgress(const Hunter& h);
    void hit(Hunter& h, Monster& m, int damage, bool crit);
    void kill(Hunter& h, Monster& m);
    void useSkill(Hunter& h, const QString& skillId);
    void sendProg(const Hunter& h, int gained);
    void sendInv(Hunter& h);
    Hunter* hunterBySid(std::int64_t sid);
    void onPartyCommand(Hunter& h, const QStringList& tokens);
    void setParty(Hunter& h, const QString& partyId, bool created);
    void leaveParty(Hunter& h);
    void endLead();
    void onTradeCommand(Hunter& h, const QStringList& tokens);
    void requestTrade(Hunter& h, std::int64_t otherSid);
    void acceptTrade(Hunter& h, std::int64_t requesterSid);
    void setOffer(Hunter& h, const QStringList& tokens);
    void setReady(Hunter& h, bool ready);
    void closeTrade(Hunter& h, const QString& tresLine, const QString& partnerTresLine);
    bool offerHeld(const Hunter& h) const;
    void completeTrade(Hunter& a, Hunter& b);
    void sendTradeUpdate(const Hunter& h);
    /// Ends everything a hunter leaving the world takes part in: its trade, requests, invitations,
    /// party and lead.
    void releaseHunter(Hunter& h);
    void sendPartyMembers(const QString& partyId);
    void sendLeadState(const Hunter& to, const QString& state);
    std::vector<Hunter*> partyOf(const QString& partyId);
    void sendSnapshot(const Hunter& h);
    void broadcast(const QString& line);
    int roll(int low, int high);
    QPointF clampToWorld(QPointF p) const;
    QPointF clampToHome(const Monster& m, QPointF p) const;
    /// A line field naming a player: spaces become "_", the empty text "-".
    static QString nameField(const QString& name);
    static QString accountField(const QString& accountId);
    int appearanceOf(const Hunter& h) const;
    /// The world's time: its steps so far.
    std::int64_t worldMs() const { return static_cast<std::int64_t>(tick_) / kTicksPerStep * kStepMs; }

    ZoneTestPeer& peer_;
    base::Scheduler& scheduler_;
    std::mt19937 random_;
    ZoneWorldLayout layout_;
    base::ScopedTimer stepTimer_;
    std::uint32_t tick_ = 0;
    std::vector<Monster> monsters_;
    std::vector<Hunter> hunters_;
    std::vector<Wanderer> wanderers_;
    TownDesk desk_;
    /// The leader of each party: its creator, until a promotion or its leaving.
    QMap<QString, std::int64_t> partyLeaders_;
    std::vector<PartyInvitation> invitations_;
    std::vector<TradeRequest> tradeRequests_;
    std::int64_t tradeSeq_ = 0;
    /// Every character's stock and progress as it left the world, kept for its next session.
    QMap<QString, Kept> kept_;
    /// The one lead of the world: its id, leader, party and range in cm (id 0: none).
    struct Lead {
        std::int64_t id = 0;
        std::int64_t leaderSid = 0;
        QString partyId;
        int rangeCm = 300;
    } lead_;
    std::int64_t leadSeq_ = 0;
    std::function<void(const ProgressReport&)> progressSink_;
    base::Lifetime lifetime_;
};

}  // namespace zonepeer
