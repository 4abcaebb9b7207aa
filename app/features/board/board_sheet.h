#pragma once

#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include "base/lifetime.h"
#include "features/board/board_deps.h"
#include "l10n/localized_text.h"
#include "ui/navigator.h"

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace board {

/// The board's entry: the categories as chips and the posts of the chosen one, page by page; a row
/// opens the post, the pen the write view; the list loads again when either reports a change.
class BoardSheet : public QWidget {
public:
    BoardSheet(l10n::Lang lang, BoardDeps deps, QWidget* parent = nullptr);

    /// Opens the sheet; completes when it closes.
    static QCoro::Task<> show(ui::Navigator& navigator, l10n::Lang lang, BoardDeps deps);

    QCoro::Task<> firstLoad();
    QCoro::Task<> reload();
    QCoro::Task<> loadMore();
    void chooseCategory(const QString& id);
    QCoro::Task<> openPost(social::BoardPost post);
    QCoro::Task<> write();

    const QList<social::BoardCategory>& categories() const { return categories_; }
    const QString& selectedId() const { return selectedId_; }
    const QList<social::BoardPost>& posts() const { return posts_; }
    bool loading() const { return loading_; }
    bool hasMore() const { return hasMore_; }
    const QString& errorText() const { return error_; }
    QScrollArea* list() const { return scroll_; }

    QSize sizeHint() const override;

private:
    void rebuild();

    l10n::Lang lang_;
    BoardDeps deps_;
    QList<social::BoardCategory> categories_;
    QString selectedId_;
    QList<social::BoardPost> posts_;
    QString cursor_;
    bool loading_ = false;
    bool loadingMore_ = false;
    bool hasMore_ = true;
    QString error_;
    int generation_ = 0;
    QHBoxLayout* chips_;
    QScrollArea* scroll_;
    QVBoxLayout* rows_;
    base::Lifetime lifetime_;
};

}  // namespace board
