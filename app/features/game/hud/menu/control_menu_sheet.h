#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <vector>

#include "base/subscription.h"
#include "base/value_notifier.h"
#include "features/game/hud/menu/control_menu_host.h"
#include "l10n/localized_text.h"
#include "ui/navigator.h"

class QScrollArea;
class QVBoxLayout;

namespace game {
class IsoHuntGame;
}

namespace hud {

class ControlMenuRootPage;

/// The control menu's content in its game panel: the menu's own page stack, which starts with the
/// list; the overhead-display, animation and About pages open on it and return to the list, where the
/// list is shown as it was left. A back request (Escape) returns to the list, and on the list closes
/// the menu; focus moves stay inside the menu.
class ControlMenuSheet : public QWidget {
public:
    ControlMenuSheet(game::IsoHuntGame& game, QWidget* hostContext, ControlMenuHost host, QWidget* parent = nullptr);

    /// The menu's own navigator (none once it has gone).
    ui::Navigator* pages() const { return navigatorKey_.currentState(); }
    ControlMenuRootPage* rootPage() const { return root_; }

    /// Push a page onto the menu's navigator; an empty result when it does not exist.
    ui::RouteResult openVisualOptions();
    ui::RouteResult openAnimation();
    ui::RouteResult openAbout();
    /// Starts closing the whole menu: pops its panel from the navigator holding it.
    void closeMenu();
    /// One back request: one page back, or the menu closes on the list.
    void back();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;

private:
    ui::RouteResult push(QWidget* page, const QString& name);
    std::function<void()> pageBack();

    game::IsoHuntGame& game_;
    ControlMenuHost host_;
    ui::NavigatorKey navigatorKey_;
    ControlMenuRootPage* root_ = nullptr;
};

/// The list of the control menu: the ways out of the game, the sheets within reach, and the switches
/// of the game screen. Entries that lead to another sheet close the menu first.
class ControlMenuRootPage : public QWidget {
public:
    struct Actions {
        std::function<void()> onClose;
        std::function<void()> onOpenAbout;
        std::function<void()> onOpenAnimation;
        std::function<void()> onOpenVisualOptions;
    };

    ControlMenuRootPage(game::IsoHuntGame& game, QWidget* hostContext, const ControlMenuHost& host, Actions actions,
                        l10n::Lang lang, QWidget* parent = nullptr);

    /// The scrolled list (its position is kept while pages are open above it).
    QScrollArea* list() const { return scroll_; }

private:
    void build(const ControlMenuHost& host);
    void addRow(QWidget* row, bool divider = true);
    QWidget* padPositionGroup();
    QWidget* switchRow(const QString& key, char16_t icon, const l10n::LocalizedText& title,
                       const l10n::LocalizedText& subtitle, base::ValueNotifier<bool>& notifier);
    /// Close, then, on a later turn, open the target on the host screen while it is still there.
    void closeThenOpen(std::function<void(QWidget* host)> opener);
    /// Close, then run the follow-up at once.
    void closeThenFollow(const std::function<void()>& followUp);

    game::IsoHuntGame& game_;
    QPointer<QWidget> hostContext_;
    Actions actions_;
    l10n::Lang lang_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    std::vector<base::Subscription> subscriptions_;
};

/// Opens the control menu as a game panel over `context` (a side panel on wide or landscape screens,
/// else a bottom sheet half the available height, at most 440); completes when the menu closes.
QCoro::Task<> showControlMenuSheet(QWidget* context, game::IsoHuntGame& game, ControlMenuHost host = {});

}  // namespace hud
