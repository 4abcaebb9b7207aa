/*
 * Plays the server's part in equipping and enhancing: onCommand takes a split command, changes the
 * maps and returns the reply lines, which the caller has to send. A test may also fill the maps
 * directly and then send inv() itself. Each inv() raises the revision by one, so a client can tell
 * a new inventory from the last.
 */
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace sheets_test {

/// The zone server's gear desk: the character's items, worn slots, materials and set levels.
struct GearDesk {
    QMap<QString, int> items;
    QMap<QString, QString> worn;  // slot -> item
    QMap<QString, int> materials;
    QMap<QString, int> levels;
    int revision = 1;

    static QString csv(const QMap<QString, int>& m) {
        QStringList parts;
        for (auto it = m.begin(); it != m.end(); ++it) parts << it.key() + ":" + QString::number(it.value());
        // The dash keeps an empty field in place, so the fields after it don't shift.
        return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char(','));
    }
    QString slot(const char* name) const { return worn.value(QLatin1String(name), QStringLiteral("-")); }
    QString inv() {
        return QStringLiteral("INV 3 1 0 %1 %2 %3 %4 0 %5 %6 %7 %8 %9 %10 %11 %12")
            .arg(csv(items), slot("weapon"), slot("armor"), slot("accessory"), slot("cloak"), slot("gloves"),
                 slot("legs"), slot("helmet"), slot("boots"), csv(materials), csv(levels))
            .arg(++revision);
    }
    /// Answers one command; the lines to send back.
    QStringList onCommand(const QStringList& t) {
        const QString& kind = t.first();
        if (kind == QLatin1String("EQUIP")) {
            const QString id = t.value(2);
            // The slot is what follows the first underscore: "s1_weapon" fills "weapon".
            worn[id.section('_', 1)] = id;
            return {inv()};
        }
        if (kind == QLatin1String("UNEQUIP")) {
            worn.remove(t.value(2));
            return {inv()};
        }
        if (kind == QLatin1String("ENHANCE")) {
            const QString set = t.value(2);
            // The price is checked whole before anything is taken, so a refusal changes nothing.
            if (materials.value("material_scrap_part") < 5 || materials.value("material_broken_battery") < 2)
                return {QStringLiteral("ENH %1 %2 0 need_material").arg(set).arg(levels.value(set))};
            materials["material_scrap_part"] -= 5;
            materials["material_broken_battery"] -= 2;
            levels[set] += 1;
            return {QStringLiteral("ENH %1 %2 1").arg(set).arg(levels.value(set)), inv()};
        }
        return {};
    }
};

}  // namespace sheets_test
