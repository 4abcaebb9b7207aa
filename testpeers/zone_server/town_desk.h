#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace zonepeer {

/// What the town characters count of one character: potions, gear, materials, completed quests,
/// learned skills, the level and whether a trade is open.
struct TownStock {
    int hpPotions = 0, runPotions = 0, aspdPotions = 0, critPotions = 0;
    QMap<QString, int> stackables;  // gear
    std::optional<QString> weapon;
    QMap<QString, int> materials;
    QStringList completedQuests;
    QStringList learnedSkills;
    int level = 1;
    bool trading = false;
};

struct TownItem {
    QString id;
    int count = 0;
};

/// A quest on offer: `giver` is the town character's catalog id, 0 for every character; a quest with
/// skills is turned in with one of them.
struct TownQuest {
    QString id;
    int minLevel = 1;
    QList<TownItem> requires_;
    QList<TownItem> rewards;
    int giver = 0;
    QStringList skills;
};

struct TownRecipe {
    QString id;
    QString inItem;
    int inCount = 1;
    QString outItem;
    int outCount = 1;
};

/// The town characters' desk of the zone peer: its quest list and exchange recipes, and the judgement
/// of QUEST and EXCHANGE requests against a character's stock, answered with the zone's result lines.
/// A forced refusal word makes every request fail with it (failure injection).
class TownDesk {
public:
    /// The peer's own quests, the client's exchange recipes; the world's town characters by entity id: 1 is
    /// Oskel, 2 Jackie.
    TownDesk();

    QList<TownQuest> quests;
    QList<TownRecipe> recipes;
    QMap<int, int> npcCatalogIds;  // entity id -> catalog id
    std::optional<QString> forcedRefusal;

    /// "QUESTLIST" and the quests; "EXLIST" and the recipes.
    QString questListLine() const;
    QString exchangeListLine() const;

    /// Judges "QUEST seq questId npcId [skillId]": the QUESTRES line. A success takes the required items,
    /// gives the rewards and records the quest and the chosen skill.
    QString turnIn(const QStringList& tokens, TownStock& stock) const;
    /// Judges "EXCHANGE seq exchangeId count": the EXCH line. A success runs the recipe `count` times.
    QString exchange(const QStringList& tokens, TownStock& stock) const;
};

/// The count of a potion in a stock; none for an id that is no potion.
int* potionCountOf(TownStock& stock, const QString& id);
/// Adds `count` of an item: a potion to its count, a material, crate or key item to the materials,
/// anything else to the gear.
void giveItem(TownStock& stock, const QString& id, qint64 count);

/// The INV line of a stock with the given revision (above 0).
QString inventoryLine(const TownStock& stock, int revision);

}  // namespace zonepeer
