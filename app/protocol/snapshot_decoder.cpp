#include "protocol/snapshot_decoder.h"

#include <QHash>
#include <QtEndian>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "protocol/zone_tokens.h"

namespace zone {

namespace {

constexpr std::uint8_t kMagic = 0xA1;
constexpr qsizetype kFixedSize = 42;
constexpr qsizetype kMobRecordSize = 17;
constexpr qsizetype kPlayerHeadSize = 25;
constexpr qsizetype kNpcRecordSize = 12;

/// Big-endian reads over a buffer whose bounds the caller has checked, each a plain load and a swap.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& bytes)
        : data_(reinterpret_cast<const std::uint8_t*>(bytes.constData())), size_(bytes.size()) {}
    qsizetype size() const { return size_; }
    std::uint8_t u8(qsizetype at) const { return data_[at]; }
    std::uint16_t u16(qsizetype at) const { return qFromBigEndian<std::uint16_t>(data_ + at); }
    std::int16_t i16(qsizetype at) const { return qFromBigEndian<std::int16_t>(data_ + at); }
    std::uint32_t u32(qsizetype at) const { return qFromBigEndian<std::uint32_t>(data_ + at); }
    std::uint64_t u64(qsizetype at) const { return qFromBigEndian<std::uint64_t>(data_ + at); }
    QPointF vec(qsizetype at) const { return QPointF(i16(at), i16(at + 2)); }
    const char* chars(qsizetype at) const { return reinterpret_cast<const char*>(data_ + at); }

private:
    const std::uint8_t* data_;
    qsizetype size_;
};

/// Whether the `length` bytes at `a` and at `b` are the same. Names are short: a few word loads,
/// the last one overlapping the one before, cost less than a library call.
bool sameBytes(const char* a, const char* b, qsizetype length) {
    auto word = [](const char* at) {
        std::uint64_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    if (length < 8) {
        for (qsizetype i = 0; i < length; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    for (qsizetype i = 0; i < length - 8; i += 8)
        if (word(a + i) != word(b + i)) return false;
    return word(a + length - 8) == word(b + length - 8);
}

/// A player name's bytes as text: malformed sequences are replaced, and the name cut as every stream's.
QString nameText(const char* utf8, qsizetype length) {
    return tokens::cutToPlayerName(QString::fromUtf8(utf8, length));
}

/// Player names decoded on this thread, each kept until the process ends and handed out as a view of
/// its text. A view carries no shared data, so its copies cost no atomic reference count; the text
/// it points at is never freed or changed, so a view stays valid wherever the name goes.
class KeptNames {
public:
    static KeptNames& forThisThread() {
        // Never destroyed: views may outlive the thread and static destruction.
        thread_local KeptNames* names = new KeptNames;
        return *names;
    }

    /// The name decoded from `utf8`; an ordinary string once the thread keeps as many as it may.
    QString text(const char* utf8, qsizetype length) {
        const QByteArray key = QByteArray::fromRawData(utf8, length);
        auto it = texts_.constFind(key);
        if (it == texts_.constEnd()) {
            QString text = nameText(utf8, length);
            if (texts_.size() >= SnapshotDecoder::kKeptNames) return text;
            it = texts_.insert(QByteArray(utf8, length), std::move(text));
        }
        return QString::fromRawData(it->constData(), it->size());
    }

private:
    QHash<QByteArray, QString> texts_;
};

ActorState actorState(int value) {
    return static_cast<ActorState>(value);
}

/// A record at its defaults for `id`, built in place at the end of `records`.
template <typename Key, typename Record>
Record& newRecord(std::vector<std::pair<Key, Record>>& records, Key id) {
    return records.emplace_back(std::piecewise_construct, std::forward_as_tuple(id), std::forward_as_tuple())
        .second;
}

void readSelf(const ByteReader& r, EntityState& s) {
    s.position = r.vec(5);
    s.velocity = r.vec(9);
    const std::uint8_t flags = r.u8(13);
    s.state = actorState(flags & 0x07);
    s.autopilot = (flags & 0x08) != 0;
    s.running = (flags & 0x10) != 0;
    s.hp = r.u16(14);
    s.maxHp = r.u16(16);
    s.targetMobId = r.u16(18);
    s.shieldTicks = r.u8(20);
    s.runPotionTicks = r.u16(21);
    s.aspdPotionTicks = r.u16(23);
    s.critPotionTicks = r.u16(25);
    s.mp = r.u16(27);
    s.maxMp = r.u16(29);
    s.atkBuffTicks = r.u16(31);
    s.critBuffTicks = r.u16(33);
    s.defBuffTicks = r.u16(35);
    s.healCooldownTicks = r.u16(37);
    s.hasteBuffTicks = r.u16(39);
}

void readMob(const ByteReader& r, qsizetype at, EntityState& m) {
    m.position = r.vec(at + 2);
    m.velocity = r.vec(at + 6);
    const std::uint8_t flags = r.u8(at + 10);
    m.state = actorState(flags & 0x07);
    m.boss = (flags & 0x08) != 0;
    m.hp = r.u16(at + 11);
    m.maxHp = r.u16(at + 13);
    m.level = r.u8(at + 15);
    m.archetype = r.u8(at + 16);
}

void readPlayer(const ByteReader& r, qsizetype at, EntityState& p) {
    p.position = r.vec(at + 8);
    p.velocity = r.vec(at + 12);
    p.state = actorState(r.u8(at + 16) & 0x07);
    p.level = r.u8(at + 17);
    p.appearance = r.u8(at + 18);
    p.facing = r.u8(at + 19) & 0x0F;
    p.hp = r.u16(at + 20);
    p.maxHp = r.u16(at + 22);
}

NpcSnap readNpc(const ByteReader& r, qsizetype at) {
    NpcSnap n;
    n.position = r.vec(at + 2);
    n.velocity = r.vec(at + 6);
    const std::uint8_t flags = r.u8(at + 10);
    n.state = static_cast<NpcState>(flags & 0x07);
    n.facing = (flags >> 3) & 0x07;
    n.kind = r.u8(at + 11);
    return n;
}

using MobRecords = std::vector<std::pair<std::uint16_t, EntityState>>;
using NpcRecords = std::vector<std::pair<std::uint16_t, NpcSnap>>;

MobRecords readMobs(const ByteReader& r, qsizetype& offset) {
    MobRecords mobs;
    const int count = r.u8(41);
    mobs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count && offset + kMobRecordSize <= r.size(); ++i, offset += kMobRecordSize)
        if ((r.u8(offset + 10) & 0x07) < kActorStateCount) readMob(r, offset, newRecord(mobs, r.u16(offset)));
    return mobs;
}

NpcRecords readNpcs(const ByteReader& r, qsizetype& offset) {
    NpcRecords npcs;
    if (offset >= r.size()) return npcs;
    const int count = r.u8(offset++);
    npcs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count && offset + kNpcRecordSize <= r.size(); ++i, offset += kNpcRecordSize)
        if ((r.u8(offset + 10) & 0x07) < kNpcStateCount) npcs.emplace_back(r.u16(offset), readNpc(r, offset));
    return npcs;
}

}  // namespace

std::optional<Snapshot> decodeSnapBinary(const QByteArray& bytes, const QDateTime& receivedAt) {
    SnapshotDecoder decoder(false);
    return decoder.decode(bytes, receivedAt);
}

const QString& SnapshotDecoder::name(std::size_t index, const char* utf8, qsizetype length) {
    if (index < names_.size()) {
        const CachedName& cached = names_[index];
        if (cached.length == length && sameBytes(cached.utf8.data(), utf8, length)) return cached.text;
    }
    return keepName(index, utf8, length);
}

const QString& SnapshotDecoder::keepName(std::size_t index, const char* utf8, qsizetype length) {
    if (index >= names_.size()) names_.resize(index + 1);
    CachedName& cached = names_[index];
    cached.length = static_cast<std::uint8_t>(length);
    std::memcpy(cached.utf8.data(), utf8, static_cast<std::size_t>(length));
    cached.text = length == 0 ? QString() : KeptNames::forThisThread().text(utf8, length);
    return cached.text;
}

SnapshotDecoder::PlayerRecords SnapshotDecoder::readPlayers(const QByteArray& bytes, qsizetype& offset) {
    const ByteReader r(bytes);
    PlayerRecords players;
    if (offset >= r.size()) return players;
    const int count = r.u8(offset++);
    players.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count && offset + kPlayerHeadSize <= r.size(); ++i) {
        const qsizetype nameLength = r.u8(offset + 24);
        if (offset + kPlayerHeadSize + nameLength > r.size()) break;
        if ((r.u8(offset + 16) & 0x07) < kActorStateCount) {
            const char* utf8 = r.chars(offset + kPlayerHeadSize);
            EntityState& p = newRecord(players, r.u64(offset));
            if (cacheNames_)
                p.name = name(static_cast<std::size_t>(i), utf8, nameLength);
            else if (nameLength > 0)
                p.name = nameText(utf8, nameLength);
            readPlayer(r, offset, p);
        }
        offset += kPlayerHeadSize + nameLength;
    }
    return players;
}

std::optional<Snapshot> SnapshotDecoder::decode(const QByteArray& bytes, const QDateTime& receivedAt) {
    const ByteReader r(bytes);
    if (r.size() < kFixedSize || r.u8(0) != kMagic) return std::nullopt;
    if ((r.u8(13) & 0x07) >= kActorStateCount) return std::nullopt;
    std::optional<Snapshot> result(std::in_place);
    Snapshot& snap = *result;
    snap.tick = r.u32(1);
    readSelf(r, snap.self);
    qsizetype offset = kFixedSize;
    snap.mobs = IdMap<std::uint16_t, EntityState>::fromRecords(readMobs(r, offset));
    snap.players = IdMap<std::uint64_t, EntityState>::fromRecords(readPlayers(bytes, offset));
    snap.npcs = IdMap<std::uint16_t, NpcSnap>::fromRecords(readNpcs(r, offset));
    snap.receivedAt = receivedAt;
    return result;
}

}  // namespace zone
