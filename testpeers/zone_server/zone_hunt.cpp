// Hunting the world runs for a hunter (AUTO): it walks to the nearest monster within its leash of the
// anchor, attacks it at the hunter's attack speed and walks back to the anchor when none is left; and
// the experience hunting earns, with the levels it reaches reported to the game server.
#include <QLineF>
#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "zone_tuning.h"
#include "zone_world.h"

namespace zonepeer {

namespace {

constexpr double kDefaultLeashCm = 600;  // "AUTO 1" without an anchor hunts this far around the hunter
constexpr double kMaxLeashCm = 2000;
constexpr double kArriveCm = 30;
constexpr double kReachCm = tuning::kAttackRangeCm;
// Actor states of the snapshot.
constexpr int kHuntIdle = 0, kHuntWalk = 1, kHuntAttack = 2;

double between(QPointF a, QPointF b) {
    return QLineF(a, b).length();
}

}  // namespace

void ZoneWorld::onAuto(Hunter& h, const QStringList& t) {
    if (t[1] != QLatin1String("1")) {
        h.autoHunt = false;
        return;
    }
    h.autoHunt = true;
    if (t.size() >= 5) {
        h.huntAnchor = clampToWorld(QPointF(t[2].toDouble(), t[3].toDouble()));
        h.huntLeashCm = std::clamp(t[4].toDouble(), 0.0, kMaxLeashCm);
    } else {
        h.huntAnchor = h.position;
        h.huntLeashCm = kDefaultLeashCm;
    }
}

bool ZoneWorld::stepAutoHunt(Hunter& h) {
    if (!h.autoHunt) return false;
    Monster* target = nullptr;
    for (Monster& m : monsters_) {
        if (m.hp <= 0 || between(m.position, h.huntAnchor) > h.huntLeashCm + kReachCm) continue;
        if (!target || between(m.position, h.position) < between(target->position, h.position)) target = &m;
    }
    if (target && between(target->position, h.position) <= kReachCm * 0.9) {
        h.velocity = {};
        if (h.attackCooldownSteps == 0) {
            h.state = kHuntAttack;
            h.attackCooldownSteps = static_cast<int>(
                std::ceil(double(tuning::attackCooldownTicks(h.aspdTicks > 0)) / kTicksPerStep));
            strike(h, *target, 8, 20);
        }
        return true;
    }
    const QPointF goal = target ? target->position : h.huntAnchor;
    const double left = between(goal, h.position);
    if (!target && left <= kArriveCm) {
        h.velocity = {};
        if (h.state != kHuntAttack) h.state = kHuntIdle;
        return true;
    }
    const double speed = h.runTicks > 0 ? tuning::kRunSpeed : tuning::kWalkSpeed;
    const QPointF direction = (goal - h.position) / left;
    h.velocity = direction * speed;
    h.position = clampToWorld(h.position + direction * std::min(left, speed * kStepMs / 1000.0));
    h.state = kHuntWalk;
    return true;
}

void ZoneWorld::gainXp(Hunter& h, int gained) {
    h.xp += gained;
    const int before = h.level;
    h.level = std::max(h.level, tuning::levelForXp(h.xp));
    if (h.level != before) {
        // The new maximum comes with the level; what was lost stays lost.
        h.hp += tuning::maxHpAt(h.level) - h.maxHp;
        h.maxHp = tuning::maxHpAt(h.level);
        base::logLine(QStringLiteral("zone_server"),
                      QStringLiteral("session %1 reached level %2").arg(h.client.sid).arg(h.level));
        reportProgress(h);
    }
    sendProg(h, gained);
}

void ZoneWorld::reportProgress(const Hunter& h) {
    if (!progressSink_ || h.client.accountId.isEmpty()) return;
    progressSink_({h.client.accountId, h.client.characterId, h.level, h.xp});
}

}  // namespace zonepeer
