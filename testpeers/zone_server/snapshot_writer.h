/*
 * Builds one snapshot in a growing byte array. The call order is the wire order: constructor,
 * mob() for each announced mob, beginPlayers() and its players, beginNpcs() and its npcs, then
 * bytes(). Each count goes out ahead of its records and is not checked against them, so the caller
 * must keep the two equal.
 */
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <cstdint>

namespace zonepeer {

/// Writes the binary snapshot datagram the zone server sends (big-endian), section by section.
class SnapshotWriter {
public:
    struct Own {
        std::uint32_t tick = 0;
        QPointF position, velocity;
        int state = 0;
        bool autopilot = false, running = false;
        int hp = 0, maxHp = 0, targetMobId = 0, shieldTicks = 0, mp = 0, maxMp = 0;
        int runPotionTicks = 0, aspdPotionTicks = 0, critPotionTicks = 0;
    };
    struct Mob {
        int id = 0;
        QPointF position, velocity;
        int state = 0;
        bool boss = false;
        int hp = 0, maxHp = 0, level = 1, archetype = 0;
    };
    struct Player {
        std::uint64_t sid = 0;
        QPointF position, velocity;
        int state = 0, level = 1, appearance = 0, facing = 0, hp = 0, maxHp = 0;
        QString name;
    };
    struct Npc {
        int id = 0;
        QPointF position;
        int state = 0, facing = 0, kind = 0;
    };

    explicit SnapshotWriter(const Own& own, int mobCount);
    void mob(const Mob& m);
    void beginPlayers(int count) { u8(count); }
    void player(const Player& p);
    void beginNpcs(int count) { u8(count); }
    void npc(const Npc& n);
    const QByteArray& bytes() const { return data_; }

private:
    // Only the low eight bits are kept, so 300 is written as 44.
    void u8(int v) { data_.append(static_cast<char>(v & 0xFF)); }
    // The high byte goes first. Negative values come out in two's complement: -2 is written as FF
    // FE.
    void u16(int v) {
        u8(v >> 8);
        u8(v);
    }
    // Fractions are cut toward zero, so -12.7 is sent as -12.
    void vec(QPointF p) {
        u16(static_cast<int>(p.x()));
        u16(static_cast<int>(p.y()));
    }
    QByteArray data_;
};

}  // namespace zonepeer
