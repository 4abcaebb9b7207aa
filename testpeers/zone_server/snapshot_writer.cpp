/*
 * Packs the snapshot's fields into bytes in a fixed order, with no padding or field tags, so a
 * reader depends on the exact order and width of each write. The constructor writes the header and
 * the receiver's own state and ends with the mob count, which the mob records must follow.
 */
#include "snapshot_writer.h"

#include <algorithm>

namespace zonepeer {

SnapshotWriter::SnapshotWriter(const Own& own, int mobCount) {
    u8(0xA1);
    u16(static_cast<int>(own.tick >> 16));
    u16(static_cast<int>(own.tick & 0xFFFF));
    vec(own.position);
    vec(own.velocity);
    // State takes the low three bits and the flags the next two: state 2 while running gives 0x12.
    u8((own.state & 0x07) | (own.autopilot ? 0x08 : 0) | (own.running ? 0x10 : 0));
    u16(own.hp);
    u16(own.maxHp);
    u16(own.targetMobId);
    u8(own.shieldTicks);
    // Capping makes a long potion read as 65535; without it, 65537 ticks would wrap to 1.
    u16(std::min(own.runPotionTicks, 0xFFFF));
    u16(std::min(own.aspdPotionTicks, 0xFFFF));
    u16(std::min(own.critPotionTicks, 0xFFFF));
    u16(own.mp);
    u16(own.maxMp);
    for (int i = 0; i < 5; ++i) u16(0);  // buffs and the heal cooldown
    u8(mobCount);
}

void SnapshotWriter::mob(const Mob& m) {
    u16(m.id);
    vec(m.position);
    vec(m.velocity);
    u8((m.state & 0x07) | (m.boss ? 0x08 : 0));
    u16(m.hp);
    u16(m.maxHp);
    u8(m.level);
    u8(m.archetype);
}

void SnapshotWriter::player(const Player& p) {
    for (int shift = 56; shift >= 0; shift -= 8) u8(static_cast<int>(p.sid >> shift));
    vec(p.position);
    vec(p.velocity);
    u8(p.state & 0x07);
    u8(p.level);
    u8(p.appearance);
    u8(p.facing & 0x0F);
    u16(p.hp);
    u16(p.maxHp);
    // The cut is made after the conversion because the length byte counts UTF-8 bytes, not
    // characters.
    const QByteArray name = p.name.toUtf8().left(255);
    u8(static_cast<int>(name.size()));
    data_.append(name);
}

void SnapshotWriter::npc(const Npc& n) {
    u16(n.id);
    vec(n.position);
    vec(QPointF());
    // Facing sits in bits 3 to 5, so state 1 with facing 5 gives 0x29.
    u8((n.state & 0x07) | ((n.facing & 0x07) << 3));
    u8(n.kind);
}

}  // namespace zonepeer
