#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <vector>

#include "base/clock.h"
#include "base/subscription.h"
#include "features/game/hud/hud_host_actions.h"
#include "l10n/localized_text.h"

class QLabel;
class QVBoxLayout;

namespace game {
class IsoHuntGame;
}

namespace hud {

class HudIconButton;
class HudProgressBar;
class HudStatusChip;
class PartyBuffChip;
class PlayerBlock;
class StatBar;
class ZoomHudButton;

/// The line of effective combat stats under the player's title, rebuilt every 200 ms while shown.
class StatHudLine : public QWidget {
public:
    static constexpr int kRefreshMs = 200;

    StatHudLine(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent = nullptr);
    QString statsText() const;
    QString titleText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    /// Scales the stats text down until it fits on one line.
    void fitStats();

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
    QLabel* title_;
    QLabel* setBadge_;
    QLabel* stats_;
    base::ScopedTimer timer_;
};

/// The top bar: the player's status block (expanded or collapsed by a tap) with the buff row under
/// it on the left, and the Guide, Map, Chat, Board and Menu buttons with Zoom under them on the right.
class TopBar : public QWidget {
public:
    TopBar(game::IsoHuntGame& game, l10n::Lang lang, HudHostActions actions, QWidget* parent = nullptr);
    ~TopBar() override;

    /// The player column's width for a bar width: 252 expanded, 210 collapsed, never more than the
    /// bar width minus 240, never below 0.
    static int playerColumnWidth(int barWidth, bool expanded);

    PlayerBlock* playerBlock() const { return block_; }
    HudIconButton* menuButton() const { return menu_; }
    ZoomHudButton* zoomButton() const { return zoom_; }
    QWidget* buffRow() const { return buffRow_; }
    /// Lays the bar out for its width and returns its height.
    int relayout(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildButtons();
    void rebuildBlock();
    void rebuildBuffs();
    void refreshMenuBadge();
    QWidget* buildExpanded();
    QWidget* buildCollapsed();
    /// Shows the game's HP, MP and experience through the block's bars now and whenever they change.
    void followBars(const std::function<void()>& hp, const std::function<void()>& mp,
                    const std::function<void()>& xp);
    void open(const std::function<void()>& action, const std::function<void()>& fallback);

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
    HudHostActions actions_;
    QWidget* column_;
    PlayerBlock* block_ = nullptr;
    bool expanded_ = false;  // the form the block was built with
    bool relayingOut_ = false;
    QWidget* buffRow_;
    std::vector<PartyBuffChip*> chips_;
    std::vector<QWidget*> buttons_;
    HudIconButton* menu_ = nullptr;
    ZoomHudButton* zoom_ = nullptr;
    std::vector<base::Subscription> subscriptions_;
    std::vector<base::Subscription> blockSubscriptions_;
};

}  // namespace hud
