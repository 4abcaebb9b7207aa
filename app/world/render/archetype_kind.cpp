/*
 * Answers questions about a monster kind from one constant table, whose row number is the kind's
 * numeric value. A raw index is first turned into a kind by archetypeFromIndex, which bounds it;
 * the lookups then index the table without a check of their own. The row order therefore has to
 * match the enum, and a new kind needs its row at the same place.
 */
#include "world/render/archetype_kind.h"

#include <array>

namespace game {

namespace {
// An array with fewer initialisers than kinds still compiles and leaves null names at its end, so
// the row count has to be kept in step by hand. The two sheet columns may name another kind's
// sheet: a boss bastion shows "sentinel", a regular sentinel shows "bastion", and gemma shows
// "piston" either way.
struct ArchetypeRow {
    const char* name;
    const char* display;
    const char* regularSheet;
    const char* bossSheet;
};

// clang-format off
constexpr std::array<ArchetypeRow, kArchetypeCount> kRows = {{
    {"crusher", "Crusher", "crusher", "crusher"},   {"pulse", "Pulse", "pulse", "pulse"},
    {"skitter", "Skitter", "skitter", "skitter"},   {"recon", "Recon", "recon", "recon"},
    {"swarm", "Swarm", "swarm", "swarm"},           {"bastion", "Bastion", "bastion", "sentinel"},
    {"stalker", "Stalker", "stalker", "stalker"},   {"glitch", "Glitch", "glitch", "glitch"},
    {"scrap", "Scrap", "scrap", "scrap"},           {"daemon", "Daemon", "daemon", "daemon"},
    {"sentinel", "Sentinel", "bastion", "sentinel"}, {"overlord", "Overlord", "overlord", "overlord"},
    {"morak", "Morak", "morak", "morak"},           {"zorak", "Zorak", "zorak", "zorak"},
    {"rook", "Rook", "rook", "rook"},               {"riot", "Riot", "riot", "riot"},
    {"xbot", "Xbot", "xbot", "xbot"},               {"mira", "Mira", "mira", "mira"},
    {"inferno", "Inferno", "inferno", "inferno"},   {"biBot", "BiBot", "bibot", "bibot"},
    {"chassis", "Chassis", "chassis", "chassis"},   {"verdant", "Verdant", "verdant", "verdant"},
    {"titan", "Titan", "titan", "titan"},           {"mecha", "Mecha", "mecha", "mecha"},
    {"riff", "Riff", "riff", "riff"},               {"cleaver", "Cleaver", "cleaver", "cleaver"},
    {"dummy", "Dummy", "dummy", "dummy"},           {"raider", "Raider", "raider", "raider"},
    {"reaper", "Reaper", "reaper", "reaper"},       {"husk", "Husk", "husk", "husk"},
    {"siphon", "Siphon", "siphon", "siphon"},       {"yaku", "Yaku", "yaku", "yaku"},
    {"bulwark", "Bulwark", "bulwark", "bulwark"},   {"slag", "Slag", "slag", "slag"},
    {"hazard", "Hazard", "hazard", "hazard"},       {"azure", "Azure", "azure", "azure"},
    {"piston", "Piston", "piston", "piston"},       {"ivory", "Ivory", "ivory", "ivory"},
    {"slim", "Slim", "slim", "slim"},               {"warden", "Warden", "warden", "warden"},
    {"gemma", "Gemma", "piston", "piston"},
}};
// clang-format on

const ArchetypeRow& rowOf(ArchetypeKind kind) { return kRows[static_cast<std::size_t>(kind)]; }
}  // namespace

// The range is tested before the cast because rowOf relies on it: 40 gives the last row, gemma,
// while -1 and 41 both give crusher.
ArchetypeKind archetypeFromIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kArchetypeCount)) return ArchetypeKind::crusher;
    return static_cast<ArchetypeKind>(index);
}

QString archetypeName(ArchetypeKind kind) { return QString::fromLatin1(rowOf(kind).name); }

QString archetypeToString(ArchetypeKind kind) { return QStringLiteral("ArchetypeKind.") + archetypeName(kind); }

QString archetypeDisplayName(ArchetypeKind kind) { return QString::fromLatin1(rowOf(kind).display); }

const QStringList& kAllArchetypeWireNames() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid. Entries come from the display column: index 19 reads "BiBot", not "biBot".
    static const QStringList names = [] {
        QStringList list;
        for (const ArchetypeRow& row : kRows) list << QString::fromLatin1(row.display);
        return list;
    }();
    return names;
}

QString archetypeSheetName(ArchetypeKind kind, bool boss) {
    return QString::fromLatin1(boss ? rowOf(kind).bossSheet : rowOf(kind).regularSheet);
}

}  // namespace game
