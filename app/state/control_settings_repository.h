#pragma once

#include <QPointF>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "game_data/ai_memory.h"
#include "game_data/auto_combat_mode.h"
#include "game_data/auto_combat_session.h"
#include "game_data/auto_potion.h"
#include "game_data/control_pad_placement.h"
#include "game_data/party_hud_mode.h"
#include "nakama/nakama_client.h"
#include "state/settings_write_queue.h"

namespace state {

/// A player's control and HUD settings on the game server (collection "settings", owner-only),
/// for one session and one character. Per-character settings live under "name:characterId",
/// account-wide ones under their bare name. Loads give none and saves do nothing when the session
/// has expired, the object is missing or anything fails; nothing is cached.
class ControlSettingsRepository {
public:
    ControlSettingsRepository(nakama::NakamaClient& client, nakama::Session session, const base::Clock& clock,
                              QString characterId, std::shared_ptr<SettingsWriteQueue> writes);

    const QString& characterId() const { return context_.characterId; }

    QCoro::Task<std::optional<bool>> loadAutoSetupHintDone() const;
    QCoro::Task<> saveAutoSetupHintDone() const;
    QCoro::Task<std::optional<game::AutoPotionSettings>> loadAutoPotion() const;
    QCoro::Task<> saveAutoPotion(game::AutoPotionSettings settings) const;
    QCoro::Task<std::optional<QString>> loadQuickSlots() const;
    QCoro::Task<> saveQuickSlots(QString slotsCsv) const;
    QCoro::Task<std::optional<bool>> loadAttackVisual() const;
    QCoro::Task<> saveAttackVisual(bool enabled) const;
    QCoro::Task<std::optional<int>> loadLookAheadStrength() const;
    QCoro::Task<> saveLookAheadStrength(int strength) const;
    QCoro::Task<std::optional<hud::PartyHudDensity>> loadPartyHudDensity() const;
    QCoro::Task<> savePartyHudDensity(hud::PartyHudDensity density) const;
    QCoro::Task<std::optional<bool>> loadPathRouteVisible() const;
    QCoro::Task<> savePathRouteVisible(bool visible) const;
    QCoro::Task<std::optional<game::AiMemory>> loadAiMemory() const;
    QCoro::Task<> saveAiMemory(game::AiMemory memory) const;
    /// Falls back to the three older auto-combat objects and, when any of them exists, writes the
    /// session they make under "auto_combat_session" once.
    QCoro::Task<std::optional<game::AutoCombatSession>> loadAutoCombatSession() const;
    QCoro::Task<> saveAutoCombatSession(game::AutoCombatSession session) const;
    QCoro::Task<std::optional<hud::ControlPadPlacement>> loadPlacement() const;
    QCoro::Task<> savePlacement(hud::ControlPadPlacement placement) const;
    // The older auto-combat objects, read only by loadAutoCombatSession.
    QCoro::Task<std::optional<hud::AutoCombatMode>> loadAutoCombatMode() const;
    QCoro::Task<std::optional<int>> loadHuntMoveRange() const;
    QCoro::Task<std::optional<QPointF>> loadHuntHere() const;

    struct Context {
        nakama::NakamaClient* client;
        nakama::Session session;
        const base::Clock* clock;
        QString characterId;
        std::shared_ptr<SettingsWriteQueue> writes;
    };

private:
    QString _autoSetupHintKeyC() const;
    QString _autoPotionKeyC() const;
    QString _quickSlotsKeyC() const;
    QString _aiMemoryKeyC() const;
    QString _autoCombatSessionKeyC() const;
    QString _autoCombatKeyC() const;
    QString _huntMoveRangeKeyC() const;
    QString _huntHereKeyC() const;

    Context context_;
};

}  // namespace state
