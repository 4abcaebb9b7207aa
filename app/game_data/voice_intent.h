#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace game {

/// What the companion asks the game to do; the game object's voice executor carries it out.
enum class VoiceAction {
    move,
    hunt,
    stop,
    potion,
    equip,
    unequip,
    autoCombat,
    autoPotion,
    openMenu,
    closeUi,
    volumeDown,
    volumeUp,
    muteToggle,
    unknown,
};

/// One action of a spoken command. Parsed from the companion's reply or built by her local fast
/// path; fields an action does not use keep their defaults.
struct VoiceIntent {
    VoiceAction action = VoiceAction::unknown;
    std::optional<QString> location{};     // landmark id (move, hunt)
    std::optional<double> directionDeg{};  // screen clock angle in [0, 360), 0 up, clockwise (move)
    std::optional<QString> menuTarget{};   // one of kMenuTargets (open menu)
    std::optional<int> huntHpPotionPct{};  // hunt
    std::optional<int> retreatHpPct{};     // hunt
    std::optional<QString> potionId{};     // "potion_hp", "potion_run", "potion_atkspeed", "potion_crit"
    int count = 1;                         // 1..99 for potion intents, else 1
    std::optional<QString> gearId{};       // one gear piece id (equip one piece)
    std::optional<QString> setId{};        // "s1", "s2" or "s3" (equip a whole set)
    std::optional<QString> slot{};         // "weapon", "armor" or "accessory" (unequip)
    std::optional<QString> mode{};         // "off", "magnetic" or "auto_hunt" (auto combat)
    QStringList potions{};                 // auto potion: lower-case keys of the reply
    bool enable = true;                    // auto potion: switch on (true) or off
    QString say{};                         // one line to speak, possibly empty
    QStringList errors{};                  // unknown: one line explaining what was not recognised

    bool operator==(const VoiceIntent&) const = default;
};

/// The companion's classified reply: a command with its intents, or a spoken reply.
struct VoiceAssistantResult {
    QString route = QStringLiteral("unknown");  // "command", "explain", "chat" or "unknown"
    std::vector<VoiceIntent> intents{};         // only for "command"
    QString reply{};                            // only for "explain" and "chat"

    bool operator==(const VoiceAssistantResult&) const = default;
};

struct PotionKey {
    const char* key;
    const char* potionId;
};
inline constexpr std::array<PotionKey, 4> kVoicePotionKeys{{
    {"hp", "potion_hp"},
    {"run", "potion_run"},
    {"atkspeed", "potion_atkspeed"},
    {"crit", "potion_crit"},
}};

struct GearSet {
    const char* id;
    const char* koName;
    const char* effect;  // the full-set effect
};
inline constexpr std::array<GearSet, 3> kVoiceGearSets{{
    {"s1", "벡터(공격형)", "풀세트 ATK+30"},
    {"s2", "퀀텀(체력형)", "풀세트 HP+300"},
    {"s3", "크롬(균형형)", "풀세트 ATK+15·HP+150"},
}};

struct GearPiece {
    const char* id;
    const char* koName;
};
inline constexpr std::array<GearPiece, 9> kVoiceGearPieces{{
    {"s1_weapon", "벡터 블레이드"},
    {"s1_armor", "벡터 프레임"},
    {"s1_accessory", "벡터 코어"},
    {"s2_weapon", "퀀텀 블레이드"},
    {"s2_armor", "퀀텀 프레임"},
    {"s2_accessory", "퀀텀 코어"},
    {"s3_weapon", "크롬 블레이드"},
    {"s3_armor", "크롬 프레임"},
    {"s3_accessory", "크롬 코어"},
}};

inline constexpr std::array<const char*, 11> kMenuTargets{
    "menu", "chat",  "groupchat",  "inventory",  "potion", "potionbar",
    "map",  "sound", "autocombat", "controlset", "debug",
};

}  // namespace game
