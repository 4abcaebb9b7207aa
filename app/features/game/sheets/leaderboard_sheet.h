#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <vector>

#include "base/lifetime.h"
#include "base/value_notifier.h"
#include "features/game/sheets/leaderboard_requests.h"
#include "l10n/localized_text.h"

class QListView;
class QStackedWidget;

namespace ui {
class Button;
class Navigator;
}  // namespace ui

namespace sheets {

class LevelListModel;
class LoadView;
class RankRowsModel;

/// A leaderboard request as its views show it: running, failed, or done with its rows.
template <typename Row>
struct LeaderboardLoad {
    enum class Phase { running, failed, done };
    Phase phase = Phase::running;
    std::vector<Row> rows;
    bool operator==(const LeaderboardLoad&) const = default;
};
using TopLevelLoad = LeaderboardLoad<LevelRow>;
using SpeedrunLoad = LeaderboardLoad<SpeedRow>;

/// The characters with the highest levels, from the shared top-level request.
class TopLevelTab : public QWidget {
public:
    TopLevelTab(base::ValueNotifier<TopLevelLoad>& load, std::function<void()> retry, l10n::Lang lang,
                QWidget* parent = nullptr);
    LoadView* loadView() const { return view_; }
    QListView* list() const { return list_; }

private:
    void show(const TopLevelLoad& load);

    l10n::Lang lang_;
    RankRowsModel* model_;
    QListView* list_;
    LoadView* view_;
    base::Subscription subscription_;
};

/// The fastest characters to one level, with a back arrow to the level list. Makes its own request.
class SpeedrunDetail : public QWidget {
public:
    SpeedrunDetail(LeaderboardServer server, int level, l10n::Lang lang, std::function<void()> onBack,
                   QWidget* parent = nullptr);
    int level() const { return level_; }
    LoadView* loadView() const { return view_; }
    QListView* list() const { return list_; }
    /// Starts the request again (the error view's retry).
    void reload();

private:
    QCoro::Task<> load();
    void show(const SpeedrunLoad& load);

    LeaderboardServer server_;
    int level_;
    l10n::Lang lang_;
    RankRowsModel* model_;
    QListView* list_;
    LoadView* view_;
    base::Lifetime requests_;
};

/// The levels from the top level down to 100 (from the shared top-level request), and the speedrun
/// detail of the level chosen.
class SpeedrunTab : public QWidget {
public:
    SpeedrunTab(base::ValueNotifier<TopLevelLoad>& load, std::function<void()> retry, LeaderboardServer server,
                l10n::Lang lang, QWidget* parent = nullptr);
    LoadView* loadView() const { return view_; }
    QListView* levels() const { return levels_; }
    LevelListModel* levelModel() const { return model_; }
    /// The detail on show, none while the level list shows.
    SpeedrunDetail* detail() const { return detail_; }
    void select(int level);
    void clearSelection();

private:
    void show(const TopLevelLoad& load);

    LeaderboardServer server_;
    l10n::Lang lang_;
    QStackedWidget* pages_;
    LevelListModel* model_;
    QListView* levels_;
    LoadView* view_;
    SpeedrunDetail* detail_ = nullptr;
    base::Subscription subscription_;
};

/// Compares characters across the game: the Top Level and Speedrun tabs, both fed by one top-level
/// request made when the sheet opens. Nothing is kept between openings; it never touches the game.
class LeaderboardSheet : public QWidget {
public:
    LeaderboardSheet(LeaderboardServer server, l10n::Lang lang, QWidget* parent = nullptr);

    /// Opens the sheet over the navigator's screen; completes when it closes.
    static QCoro::Task<> show(ui::Navigator& navigator, l10n::Lang lang, LeaderboardServer server);

    const base::ValueNotifier<TopLevelLoad>& topLevel() const { return top_; }
    /// Replaces the top-level request with a new one; both tabs follow it.
    void retryTop();
    void selectTab(int index);
    int currentTab() const;
    TopLevelTab* topLevelTab() const { return topTab_; }
    SpeedrunTab* speedrunTab() const { return speedTab_; }

    /// The sheet takes all the height its route allows.
    QSize sizeHint() const override { return {640, 4000}; }

private:
    QCoro::Task<> loadTop();
    QWidget* buildHeader();
    QWidget* buildTabBar();

    LeaderboardServer server_;
    l10n::Lang lang_;
    base::ValueNotifier<TopLevelLoad> top_;
    base::Lifetime topRequest_;
    QStackedWidget* tabs_ = nullptr;
    TopLevelTab* topTab_ = nullptr;
    SpeedrunTab* speedTab_ = nullptr;
    std::vector<ui::Button*> tabButtons_;
};

}  // namespace sheets
