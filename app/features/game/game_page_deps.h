#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "features/game/hud/menu/control_menu_host.h"
#include "l10n/localized_text.h"
#include "nakama/session.h"
#include "state/game_server_replies.h"
#include "state/version_gate.h"
#include "ui/provider.h"

namespace state {
class CharacterRepository;
class ControlSettingsRepository;
class ExpeditionRepository;
}  // namespace state
namespace social {
class ChatController;
class PartyController;
}  // namespace social
namespace zone {
class ZoneSessionController;
}  // namespace zone
namespace game {
struct GameNarrationHooks;
}  // namespace game

namespace game {

class IsoHuntGame;

/// Builds one widget over the game view for a game, in the page's display language (parented to
/// `parent`, which it fills); none leaves the slot empty. Where the widget shows nothing it must let
/// pointer events through to the game view below.
using GameOverlayBuilder = std::function<QWidget*(IsoHuntGame& game, l10n::Lang lang, QWidget* parent)>;

/// The widgets the game page stacks over its game view. "hud" and "trade" are the game's overlays
/// (the trade window shown while a trade is open); the vignette and the read-only-dungeon overlay
/// cover the whole view above them. A slot without a builder shows nothing.
struct GameOverlayBuilders {
    GameOverlayBuilder hud;
    GameOverlayBuilder trade;
    GameOverlayBuilder hpVignette;
    GameOverlayBuilder dungeonReadOnly;
};

/// Opens one sheet over the game from `context`; completes when the sheet closes.
using GameSheetOpener = std::function<QCoro::Task<>(QWidget* context, IsoHuntGame& game)>;

/// The sheets the game asks for through its hooks; an absent opener opens nothing.
struct GameSheetOpeners {
    GameSheetOpener autoCombat;
    GameSheetOpener controlMenu;
    GameSheetOpener groupChat;
    GameSheetOpener gear;
    GameSheetOpener potion;
    GameSheetOpener soundSettings;
    GameSheetOpener lvUpStats;
    GameSheetOpener fullMap;
    std::function<QCoro::Task<>(QWidget* context, IsoHuntGame& game, int catalogId, int npcId)> npc;
    /// The reason a player is reported for ("spam", "abuse", "inappropriate", "other"), none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context)> reportReason;
    std::function<QCoro::Task<>(QWidget* context, state::ExpeditionReport report)> expeditionReport;
};

/// What the companion does for the game page; each absent hook does nothing.
struct GamePageCompanionHooks {
    /// Stops a listening companion without transcribing.
    std::function<void()> cancelListening;
    /// Clears the subtitle on screen.
    std::function<void()> hideNarrationBubble;
    /// The display language code the companion narrates in when she has none of her own.
    std::function<void(const QString& languageCode)> setUiLanguageCode;
    /// The game-enter narration for a character.
    std::function<void(const QString& characterId, IsoHuntGame& game)> onGameEnter;
    /// The narration of a dungeon the character is too low for.
    std::function<void(IsoHuntGame& game, int requiredLevel)> onDungeonBlocked;
    /// The narration triggers the page gives its game when it makes it.
    std::function<GameNarrationHooks(IsoHuntGame& game)> narration;
    /// The game the companion drives and narrates: `gameStarted` once the page's game exists,
    /// `gameEnding` just before it goes.
    std::function<void(IsoHuntGame& game)> gameStarted;
    std::function<void(IsoHuntGame& game)> gameEnding;
    /// Whether the speech recogniser and the speech synthesizer are loaded (the game's memory report).
    std::function<bool()> speechRecognizerLoaded;
    std::function<bool()> speechSynthesizerLoaded;
};

/// Everything the game page reaches outside itself. Repositories and the session are read at the
/// moment of each use (they change with the sign-in state); the controllers live as long as the run.
struct GamePageDeps {
    base::Clock* clock = nullptr;
    base::Scheduler* scheduler = nullptr;
    std::shared_ptr<zone::ZoneSessionController> zone;
    std::shared_ptr<social::PartyController> party;
    std::shared_ptr<social::ChatController> chat;

    std::function<std::shared_ptr<const state::CharacterRepository>()> characterRepository;
    std::function<std::shared_ptr<const state::ExpeditionRepository>()> expeditionRepository;
    std::function<std::shared_ptr<const state::ControlSettingsRepository>(const QString& characterId)>
        controlSettingsRepository;
    std::function<std::optional<nakama::Session>()> session;
    /// Refreshes the game-server session when it expires soon; failures are logged, never thrown.
    std::function<QCoro::Task<>()> ensureFresh;
    /// The version gate's current status, none while no check has ended.
    std::function<std::optional<version::VersionGateStatus>()> versionGateStatus;
    /// Marks the zone's wire protocol as refused (the update-required screen follows).
    std::function<void()> rejectWireProtocol;
    /// Replaces the routed pages with a location's page.
    std::function<void(const QString& location)> go;
    /// Shows the staging notice (nothing in production).
    std::function<void(QWidget* context)> showStagingToast;
    /// Marks the character list's automatic entry of this run as used.
    std::function<void()> markAutoEntered;
    /// The game view's backend (tests without OpenGL pick raster).
    bool rasterView = false;

    GameOverlayBuilders overlays;
    GameSheetOpeners sheets;
    GamePageCompanionHooks companion;
};

/// The widgets the running client stacks over the game view: the HUD, the trade window, the
/// low-health vignette and the read-only-dungeon overlay.
GameOverlayBuilders hostedOverlays();

/// The sheets the running client opens from the game (gear, potions, the control menu, chat, ...).
GameSheetOpeners hostedSheetOpeners();

/// What the control menu opens outside the HUD (sheets, the account, the log-out road), on the run's
/// providers of the root shell holding `context`; nothing outside one.
hud::ControlMenuHost controlMenuHost(QWidget* context);

/// Opens the group chat over the root shell holding `context`; its "AI" tab opens the AI guide for the
/// live game.
QCoro::Task<> showGroupChatWithAiGuide(QWidget* context);

/// The game page's dependencies on the run's providers.
extern const ui::Provider<std::shared_ptr<GamePageDeps>> gamePageDepsProvider;

}  // namespace game
