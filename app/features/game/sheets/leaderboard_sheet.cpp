/*
 * Shows the leaderboard sheet with a top-level tab and a speedrun tab. The sheet owns one shared
 * load state, top_, which both tabs listen to, so a single request fills both and a retry from
 * either restarts it for both. The speedrun tab uses that result only to decide which levels to
 * list; clicking a level opens a detail page that runs its own request. Each load moves through
 * running, failed or done, and the show() methods translate that phase into a LoadView state.
 * Guards drop answers whose request has been replaced.
 */
#include "features/game/sheets/leaderboard_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "features/game/sheets/leaderboard_texts.h"
#include "features/game/sheets/leaderboard_views.h"
#include "features/game/sheets/sheet_kit.h"
#include "ui/button.h"
#include "ui/navigator.h"

namespace sheets {

namespace kit = sheet_kit;

namespace {

constexpr double kSheetHeightFactor = 0.82;
const QColor kDivider(255, 255, 255, 26);

QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // The color is written with its alpha, here "#1affffff", because the default name() format
    // leaves alpha out and would give a solid white line.
    line->setStyleSheet(QStringLiteral("background: %1;").arg(kDivider.name(QColor::HexArgb)));
    return line;
}

template <typename Row>
LeaderboardLoad<Row> loadOf(const nakama::Result<std::vector<Row>>& result) {
    using Load = LeaderboardLoad<Row>;
    // Only the phase is passed on; the failure's own message is dropped here, so the views show
    // the same error state whatever the cause.
    if (!result) return Load{Load::Phase::failed, {}};
    return Load{Load::Phase::done, *result};
}

}  // namespace

// --- Top Level ------------------------------------------------------------------------------------

TopLevelTab::TopLevelTab(base::ValueNotifier<TopLevelLoad>& load, std::function<void()> retry, l10n::Lang lang,
                         QWidget* parent)
    : QWidget(parent), lang_(lang) {
    setObjectName(QStringLiteral("leaderboard-top-tab"));
    model_ = new RankRowsModel(this);
    list_ = makeLeaderboardList(model_, new RankRowDelegate(lang, this), this);
    list_->setObjectName(QStringLiteral("leaderboard-top-list"));
    view_ = new LoadView(lang, std::move(retry), list_, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view_);
    subscription_ = load.listen(
        [this](const TopLevelLoad& value) { show(value); });
    // Draws the value already held, so the tab has a state before the next change arrives. This
    // must come after view_ and model_ are created, as show() uses both.
    show(load.value());
}

// Running and failed return before the model is touched, so rows from an earlier load stay in it
// until a new non-empty result replaces them.
void TopLevelTab::show(const TopLevelLoad& load) {
    switch (load.phase) {
    case TopLevelLoad::Phase::running: view_->showProgress(); return;
    case TopLevelLoad::Phase::failed: view_->showError(); return;
    case TopLevelLoad::Phase::done: break;
    }
    if (load.rows.empty()) {
        view_->showHint(leaderboard_texts::kNoRecords.in(lang_));
        return;
    }
    std::vector<RankRowsModel::Row> rows;
    rows.reserve(load.rows.size());
    for (const LevelRow& row : load.rows)
        rows.push_back({row.rank, row.name, QStringLiteral("Lv ") + QString::number(row.level)});
    // The model is refilled before the list is revealed, so rows of an earlier load don't
    // reappear.
    model_->setRows(std::move(rows));
    view_->showContent();
}

// --- Speedrun detail ------------------------------------------------------------------------------

SpeedrunDetail::SpeedrunDetail(LeaderboardServer server, int level, l10n::Lang lang, std::function<void()> onBack,
                               QWidget* parent)
    : QWidget(parent), server_(std::move(server)), level_(level), lang_(lang) {
    setObjectName(QStringLiteral("speedrun-detail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(8, 4, 16, 4);
    auto* back = kit::iconButton(kit::kIconBack, kit::kBack.in(lang), this);
    back->setObjectName(QStringLiteral("speedrun-back"));
    // An empty onBack leaves the arrow without effect. The callback given by SpeedrunTab discards
    // this very widget, so nothing here may rely on the detail after it runs.
    connect(back, &QAbstractButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack) onBack();
    });
    header->addWidget(back);
    auto* title = kit::label(leaderboard_texts::detailTitle(level, lang), kit::kText, kit::font(lang, 16, QFont::Bold), this);
    title->setObjectName(QStringLiteral("speedrun-title"));
    header->addWidget(title, 1);
    column->addLayout(header);
    column->addWidget(divider(this));
    model_ = new RankRowsModel(this);
    list_ = makeLeaderboardList(model_, new RankRowDelegate(lang, this), this);
    list_->setObjectName(QStringLiteral("speedrun-list"));
    view_ = new LoadView(lang, [this] { reload(); }, list_, this);
    column->addWidget(view_, 1);
    // Comes last because the coroutine runs at once up to its first wait and calls show(), which
    // needs view_ to exist.
    reload();
}

void SpeedrunDetail::reload() {
    // Invalidating first cuts off the request still under way, so its late answer can't overwrite
    // the newer one. Done after load(), it would cut off the new request as well.
    requests_.invalidate();
    load();
}

QCoro::Task<> SpeedrunDetail::load() {
    const base::LifetimeGuard guard = requests_.guard();
    show(SpeedrunLoad{});
    const auto result = co_await fetchSpeedrun(server_, level_);
    // Tested before any member is used again: while the request was pending, a retry may have
    // replaced it or the back arrow may have discarded this widget.
    if (!guard) co_return;
    show(loadOf(result));
}

void SpeedrunDetail::show(const SpeedrunLoad& load) {
    switch (load.phase) {
    case SpeedrunLoad::Phase::running: view_->showProgress(); return;
    case SpeedrunLoad::Phase::failed: view_->showError(); return;
    case SpeedrunLoad::Phase::done: break;
    }
    // A successful answer without rows gets a hint instead of a blank list.
    if (load.rows.empty()) {
        view_->showHint(leaderboard_texts::kNoRecords.in(lang_));
        return;
    }
    std::vector<RankRowsModel::Row> rows;
    rows.reserve(load.rows.size());
    const QString code = l10n::langCode(lang_);
    for (const SpeedRow& row : load.rows) rows.push_back({row.rank, row.name, formatElapsed(row.elapsedMs, code)});
    model_->setRows(std::move(rows));
    view_->showContent();
}

// --- Speedrun -------------------------------------------------------------------------------------

SpeedrunTab::SpeedrunTab(base::ValueNotifier<TopLevelLoad>& load, std::function<void()> retry,
                         LeaderboardServer server, l10n::Lang lang, QWidget* parent)
    : QWidget(parent), server_(std::move(server)), lang_(lang) {
    setObjectName(QStringLiteral("leaderboard-speedrun-tab"));
    model_ = new LevelListModel(lang, this);
    levels_ = makeLeaderboardList(model_, new LevelRowDelegate(lang, this), this);
    levels_->setObjectName(QStringLiteral("leaderboard-levels"));
    connect(levels_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { select(model_->levelAt(index.row())); });
    view_ = new LoadView(lang, std::move(retry), levels_, this);
    // The stack holds the level list as its base page and, while a level is open, one detail page
    // on top.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(view_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pages_);
    subscription_ = load.listen(
        [this](const TopLevelLoad& value) { show(value); });
    show(load.value());
}

// Changes only the level list inside view_ and leaves pages_ alone, so a detail that is open stays
// in front when the shared load changes.
void SpeedrunTab::show(const TopLevelLoad& load) {
    switch (load.phase) {
    case TopLevelLoad::Phase::running: view_->showProgress(); return;
    case TopLevelLoad::Phase::failed: view_->showError(); return;
    case TopLevelLoad::Phase::done: break;
    }
    // Takes the first row as the highest level, which relies on the server sending the rows in
    // descending order; an empty answer counts as level 0. The model has to be updated before
    // rowCount() is read, since that count decides between the hint and the list.
    model_->setTopLevel(load.rows.empty() ? 0 : load.rows.front().level);
    if (model_->rowCount() == 0) {
        view_->showHint(leaderboard_texts::kNoLevel100.in(lang_));
        return;
    }
    view_->showContent();
}

void SpeedrunTab::select(int level) {
    // Removes a detail that is still open, so details don't pile up in the stack and detail_
    // refers to the one in use.
    clearSelection();
    // The constructor already starts the request for this level, so no separate load call is
    // needed.
    detail_ = new SpeedrunDetail(server_, level, lang_, [this] { clearSelection(); }, pages_);
    pages_->addWidget(detail_);
    pages_->setCurrentWidget(detail_);
}

void SpeedrunTab::clearSelection() {
    if (!detail_) return;
    pages_->setCurrentWidget(view_);
    // removeWidget() takes the page out of the stack but doesn't delete it, so the deletion has to
    // be requested separately.
    pages_->removeWidget(detail_);
    // The back arrow that asked for this is inside the detail: delete it after the click returns.
    detail_->deleteLater();
    // With the pointer cleared, a second call stops at the check above instead of removing the
    // same page again.
    detail_ = nullptr;
}

// --- Sheet ----------------------------------------------------------------------------------------

LeaderboardSheet::LeaderboardSheet(LeaderboardServer server, l10n::Lang lang, QWidget* parent)
    : QWidget(parent), server_(std::move(server)), lang_(lang) {
    setObjectName(QStringLiteral("leaderboardSheet"));
    ui::setRouteSurface(this, QColor::fromRgba(0xF21A1D24), 16);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(buildTabBar());
    column->addWidget(divider(this));
    tabs_ = new QStackedWidget(this);
    // Both tabs receive this same callback, so an error in either one restarts the single shared
    // request.
    const auto retry = [this] { retryTop(); };
    topTab_ = new TopLevelTab(top_, retry, lang, tabs_);
    speedTab_ = new SpeedrunTab(top_, retry, server_, lang, tabs_);
    tabs_->addWidget(topTab_);
    tabs_->addWidget(speedTab_);
    column->addWidget(tabs_, 1);
    // Needs both tabs_ and the buttons from buildTabBar(), since it switches the page and recolors
    // the buttons together.
    selectTab(0);
    // Started after both tabs are listening to top_, so each of them sees the load from its
    // beginning.
    loadTop();
}

QWidget* LeaderboardSheet::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 8, 4);
    row->addWidget(kit::icon(kit::kIconLeaderboard, 22, kit::kAmber, header));
    auto* title = kit::label(leaderboard_texts::kTitle.in(lang_), kit::kText, kit::font(lang_, 18, QFont::Bold), header);
    title->setObjectName(QStringLiteral("leaderboard-title"));
    row->addWidget(title, 1);
    auto* close = kit::iconButton(kit::kIconClose, kit::kClose.in(lang_), header);
    close->setObjectName(QStringLiteral("leaderboard-close"));
    connect(close, &QAbstractButton::clicked, this, [this] { kit::closeRoute(this); });
    row->addWidget(close);
    return header;
}

QWidget* LeaderboardSheet::buildTabBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 6);
    row->setSpacing(8);
    const l10n::LocalizedText* labels[] = {&leaderboard_texts::kTopLevelTab, &leaderboard_texts::kSpeedrunTab};
    const char* names[] = {"leaderboard-tab-top", "leaderboard-tab-speedrun"};
    for (int i = 0; i < 2; ++i) {
        auto* tab = new ui::Button(labels[i]->in(lang_), ui::Button::Style::text, 0, bar);
        tab->setObjectName(QLatin1String(names[i]));
        tab->setFixedHeight(40);
        // The index i must match the order in which the tabs are added to tabs_ in the
        // constructor: 0 is the top list, 1 the speedruns. tabs_ isn't created yet at this point,
        // which is fine because it is used only on a click.
        connect(tab, &QAbstractButton::clicked, this, [this, i] { selectTab(i); });
        row->addWidget(tab, 1);
        tabButtons_.push_back(tab);
    }
    return bar;
}

void LeaderboardSheet::selectTab(int index) {
    tabs_->setCurrentIndex(index);
    for (int i = 0; i < int(tabButtons_.size()); ++i) {
        const bool selected = i == index;
        // Each button is recolored on every switch, which also resets the one selected before. The
        // chosen tab gets a faint amber fill, alpha 40 of 255 or about 16 percent.
        tabButtons_[std::size_t(i)]->setColors(selected ? QColor(255, 193, 7, 40) : QColor(Qt::transparent),
                                               selected ? kit::kAmber : kit::kDimText);
    }
}

int LeaderboardSheet::currentTab() const { return tabs_->currentIndex(); }

// Invalidates before loading for the same reason as SpeedrunDetail::reload(): an older answer must
// not replace the newer state in top_.
void LeaderboardSheet::retryTop() {
    topRequest_.invalidate();
    loadTop();
}

QCoro::Task<> LeaderboardSheet::loadTop() {
    const base::LifetimeGuard guard = topRequest_.guard();
    top_.setValue(TopLevelLoad{});
    const auto result = co_await fetchTopLevel(server_);
    // A stale answer ends here without notifying the tabs; the request that replaced it sets the
    // value itself.
    if (!guard) co_return;
    top_.setValue(loadOf(result));
}

QCoro::Task<> LeaderboardSheet::show(ui::Navigator& navigator, l10n::Lang lang, LeaderboardServer server) {
    // The sheet is constructed before the navigator is called, so its first request is already
    // under way when the route opens. This coroutine finishes once the navigator's task does.
    co_await navigator.showModalBottomSheet(new LeaderboardSheet(std::move(server), lang),
                                            QStringLiteral("leaderboardSheet"), kSheetHeightFactor);
}

}  // namespace sheets
