// The one-sheet-at-a-time rule of the sheets the game asks for.
#include "features/game/game_page.h"
#include "features/game/hud/voice_ui_registry.h"
#include "ui/frame.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace game {

void GamePage::openExclusiveSheet(GameSheetOpener opener) {
    if (!opener) return;
    hud::VoiceUiRegistry::closeTop();
    ui::Frame::addPostFrameCallback([this, guard = lifetime_.guard(), opener = std::move(opener)] {
        if (guard && game_) trackSheet(opener);
    });
}

QCoro::Task<> GamePage::trackSheet(GameSheetOpener opener) {
    return trackShown([this, opener = std::move(opener)] { return opener(this, *game_); });
}

QCoro::Task<> GamePage::trackShown(std::function<QCoro::Task<>()> show) {
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (!navigator) co_return;
    const int depthBefore = navigator->depth();
    // The sheet's own route, known once the opener has pushed it: the closer pops that route only.
    const ui::Route* sheetRoute = nullptr;
    QPointer<ui::Navigator> nav(navigator);
    const base::LifetimeGuard guard = lifetime_.guard();
    QCoro::Task<> shown = show();
    if (nav && nav->depth() > depthBefore) sheetRoute = nav->top();
    std::function<void()> complete = hud::VoiceUiRegistry::track([nav, guard, sheetRoute] {
        if (!guard || !nav || !sheetRoute) return;
        for (int i = nav->depth() - 1; i > 0; --i) {
            if (nav->routeAt(i) != sheetRoute) continue;
            // Routes above the sheet (its own dialogs) go with it.
            while (nav->depth() - 1 >= i)
                if (!nav->pop()) break;
            return;
        }
    });
    co_await std::move(shown);
    complete();
}

}  // namespace game
