#pragma once

#include <QAbstractListModel>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>
#include <vector>

#include "l10n/localized_text.h"

class QLabel;
class QListView;

namespace sheets {

/// How a rank number is drawn: gold, silver and bronze for the podium, grey below it; the podium
/// (and a missing rank, 0 or less) in the larger size.
struct RankBadgeStyle {
    QColor colour;
    int pixelSize = 14;
    bool operator==(const RankBadgeStyle&) const = default;
};
RankBadgeStyle rankBadgeStyle(std::int64_t rank);

/// Leaderboard rows: a rank badge, a name ("—" when empty) and an amber value at the right.
class RankRowsModel : public QAbstractListModel {
public:
    struct Row {
        std::int64_t rank = 0;
        QString name;
        QString value;
    };
    enum Role { rankRole = Qt::UserRole + 1, valueRole };

    using QAbstractListModel::QAbstractListModel;
    void setRows(std::vector<Row> rows);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Row> rows_;
};

/// Highest level the speedrun tab lists, whatever the server reports: the entries run from it down.
inline constexpr int kMaxListedLevel = 10000;
/// Lowest level the speedrun tab lists.
inline constexpr int kLowestSpeedrunLevel = 100;

/// The level entries from the top level down to 100. Only the count is kept; each entry's text is
/// made when a view asks for it, so a high top level costs nothing until it is scrolled to.
class LevelListModel : public QAbstractListModel {
public:
    explicit LevelListModel(l10n::Lang lang, QObject* parent = nullptr) : QAbstractListModel(parent), lang_(lang) {}
    /// Lists top, top - 1, ..., 100 (top capped at kMaxListedLevel); nothing below 100.
    void setTopLevel(std::int64_t top);
    int levelAt(int row) const { return top_ - row; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    l10n::Lang lang_;
    int top_ = 0;
};

/// Paints one RankRowsModel row with a thin separator below it.
class RankRowDelegate : public QStyledItemDelegate {
public:
    explicit RankRowDelegate(l10n::Lang lang, QObject* parent = nullptr) : QStyledItemDelegate(parent), lang_(lang) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    l10n::Lang lang_;
};

/// Paints one level entry: a leading icon, the text and a chevron.
class LevelRowDelegate : public QStyledItemDelegate {
public:
    explicit LevelRowDelegate(l10n::Lang lang, QObject* parent = nullptr) : QStyledItemDelegate(parent), lang_(lang) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    l10n::Lang lang_;
};

/// A list view drawn on the sheet's own surface.
QListView* makeLeaderboardList(QAbstractItemModel* model, QStyledItemDelegate* delegate, QWidget* parent);

/// One request's place on screen: a progress indicator while it runs, the error view with its
/// retry after a failure, a hint when there is nothing to list, else the content.
class LoadView : public QStackedWidget {
public:
    LoadView(l10n::Lang lang, std::function<void()> retry, QWidget* content, QWidget* parent = nullptr);
    void showProgress();
    void showError();
    void showHint(const QString& text);
    void showContent();
    /// The page on show: "progress", "error", "hint" or "content".
    QString shownName() const;

private:
    QWidget* progress_;
    QWidget* error_;
    QLabel* hint_;
    QWidget* content_;
};

}  // namespace sheets
