#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "protocol/item_counts.h"

namespace zone {

/// The own character's inventory from an INV line. The default value stands for "not received yet".
struct InventoryState {
    int hpPotions = 0;
    int runPotions = 0;
    int aspdPotions = 0;
    int critPotions = 0;
    ItemCounts stackables;
    std::optional<QString> weapon, armor, accessory, cloak, gloves, legs, helmet, boots;
    ItemCounts materials;
    ItemCounts setEnhanceLevels;
    QSet<QString> completedQuests;
    QSet<QString> learnedSkills;
    bool ready = false;
    int revision = 0;

    /// The set id worn in full: weapon, armor and accessory share one.
    std::optional<QString> fullSetId() const;
    /// How many of the eight slots hold exactly `itemId`.
    int equippedCount(const QString& itemId) const;
    bool operator==(const InventoryState&) const = default;
};

struct DropEvent {
    QString itemId;
    int count = 0;
    bool operator==(const DropEvent&) const = default;
};

/// status 1 success to `level`, 2 failure that used the materials, else a refusal named by `code`.
struct EnhanceEvent {
    int level = 0;
    int status = 0;
    QString code;
    bool operator==(const EnhanceEvent&) const = default;
};

/// status 1 a completed exchange done `times` times, else a refusal named by `code`.
struct ExchangeEvent {
    int status = 0;
    QString code;
    int times = 0;
    bool operator==(const ExchangeEvent&) const = default;
};

/// The answer to OPENBOX; `seq` is the number the request carried.
struct BoxOpenEvent {
    int seq = 0;
    bool ok = false;
    QString reason;
    ItemCounts items;
    bool operator==(const BoxOpenEvent&) const = default;
};

/// status 1 a completed quest.
struct QuestEvent {
    QString questId;
    int status = 0;
    QString code;
    bool operator==(const QuestEvent&) const = default;
};

/// One town-character exchange on offer.
struct NpcExchangeWire {
    QString id;
    QString inItem;
    int inCount = 0;
    QString outItem;
    int outCount = 0;
    bool operator==(const NpcExchangeWire&) const = default;
};

struct QuestItemWire {
    QString itemId;
    int count = 0;
    bool operator==(const QuestItemWire&) const = default;
};

/// One quest on offer.
struct QuestWire {
    QString id;
    int minLevel = 0;
    QString reqItem;
    int reqCount = 0;
    QString rewardItem;
    int rewardCount = 0;
    QList<QuestItemWire> requires_;  // "requires" is a C++ keyword
    QList<QuestItemWire> rewards;
    int giverKind = 0;  // 0: every town character offers it
    QStringList skillIds;

    QList<QuestItemWire> requireList() const;
    QList<QuestItemWire> rewardList() const;
    bool isSkillQuest() const { return !skillIds.isEmpty(); }
    bool operator==(const QuestWire&) const = default;
};

/// The exchange and quest lists, as published to the session's list notifiers.
struct ExchangeListMessage {
    QList<NpcExchangeWire> entries;
    bool operator==(const ExchangeListMessage&) const = default;
};
struct QuestListMessage {
    QList<QuestWire> entries;
    bool operator==(const QuestListMessage&) const = default;
};

}  // namespace zone
