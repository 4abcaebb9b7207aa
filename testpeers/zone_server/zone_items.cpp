// Items a hunter uses in the world: potions (USEITEM) and supply crates (OPENBOX).
#include <QStringList>
#include <algorithm>
#include <vector>

#include "zone_tuning.h"
#include "zone_world.h"

namespace zonepeer {

namespace {

const QString kCrate = QStringLiteral("container_recovered_supply");

/// What a supply crate may hold: an item and the range of its count. A crate gives two of them.
struct CrateItem {
    const char* id;
    int low, high;
};
constexpr CrateItem kCrateItems[] = {
    {"potion_hp", 2, 5},
    {"potion_run", 1, 2},
    {"potion_atkspeed", 1, 2},
    {"potion_crit", 1, 2},
    {"material_scrap_part", 1, 3},
    {"material_broken_battery", 1, 3},
    {"material_damaged_circuit_board", 1, 2},
    {"material_data_fragment", 1, 1},
};

}  // namespace

void ZoneWorld::useItem(Hunter& h, const QStringList& t) {
    const QString& id = t[2];
    int* count = potionCountOf(h.stock, id);
    // Nothing for an unknown item, a dead hunter or a potion all offered in an open trade.
    if (!count || h.hp <= 0 || *count <= h.offer.potions.value(id)) return;
    --*count;
    if (id == QLatin1String("potion_hp"))
        h.hp = std::min(h.maxHp, h.hp + 150);
    else if (id == QLatin1String("potion_run"))
        h.runTicks = tuning::kPotionTicks;
    else if (id == QLatin1String("potion_atkspeed"))
        h.aspdTicks = tuning::kPotionTicks;
    else  // crit potions stack: each adds its time to what is left
        h.critTicks = std::min(h.critTicks + tuning::kPotionTicks, 0xFFFF);
    sendInv(h);
}

void ZoneWorld::openBox(Hunter& h, const QStringList& t) {
    const QString& seq = t[1];
    const QString& id = t[2];
    const auto refuse = [&](const char* reason) {
        peer_.sendLine(QStringLiteral("BOXRES %1 %2 fail %3 -").arg(seq, id, QLatin1String(reason)), h.client);
    };
    if (id != kCrate) return refuse("unknown_container");
    if (h.tradePeerSid != 0) return refuse("trading");
    if (h.stock.materials.value(id) < 1) return refuse("need_container");
    if (--h.stock.materials[id] <= 0) h.stock.materials.remove(id);
    std::vector<CrateItem> items(std::begin(kCrateItems), std::end(kCrateItems));
    std::shuffle(items.begin(), items.end(), random_);
    QStringList got;
    for (std::size_t i = 0; i < 2; ++i) {
        const int count = roll(items[i].low, items[i].high);
        giveItem(h.stock, QLatin1String(items[i].id), count);
        got << QStringLiteral("%1:%2").arg(QLatin1String(items[i].id)).arg(count);
    }
    peer_.sendLine(QStringLiteral("BOXRES %1 %2 ok ok %3").arg(seq, id, got.join(QLatin1Char(','))), h.client);
    sendInv(h);
}

}  // namespace zonepeer
