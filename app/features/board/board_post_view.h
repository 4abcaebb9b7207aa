#pragma once

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/lifetime.h"
#include "features/board/board_deps.h"
#include "l10n/localized_text.h"
#include "ui/navigator.h"

class QLabel;
class QVBoxLayout;

namespace ui {
class Button;
class TextField;
}  // namespace ui

namespace board {

/// The comments as shown: top-level ones in the server's order, each followed by its replies; a
/// reply to a reply or to a missing comment is left out.
QList<social::BoardComment> commentTree(const QList<social::BoardComment>& comments);

/// The page of one post: the post, its comments with one level of replies and the compose bar.
class BoardPostView : public QWidget {
public:
    static constexpr int kCommentMax = 1000;

    BoardPostView(l10n::Lang lang, BoardDeps deps, social::BoardPost post, QWidget* parent = nullptr);

    /// Pushes the page; true when the post or its comments were changed.
    static QCoro::Task<bool> show(ui::Navigator& navigator, l10n::Lang lang, BoardDeps deps, social::BoardPost post);

    QCoro::Task<> load();
    QCoro::Task<> submit();
    void answer(const social::BoardComment& comment);
    void edit(const social::BoardComment& comment);
    void cancelMode();
    QCoro::Task<> deleteComment(social::BoardComment comment);
    QCoro::Task<> deletePost();
    QCoro::Task<> editPost();

    bool changed() const { return changed_; }
    const QList<social::BoardComment>& comments() const { return comments_; }
    const QString& errorText() const { return error_; }
    ui::TextField* input() const { return input_; }

private:
    void rebuild();
    void close();

    l10n::Lang lang_;
    BoardDeps deps_;
    social::BoardPost post_;
    QList<social::BoardComment> comments_;
    bool loading_ = true;
    bool busy_ = false;
    bool changed_ = false;
    QString error_;
    std::optional<social::BoardComment> answering_;
    std::optional<social::BoardComment> editing_;
    QWidget* topBarOwn_;
    QVBoxLayout* content_;
    QLabel* mode_;
    QWidget* modeLine_;
    ui::TextField* input_;
    ui::Button* send_;
    base::Lifetime lifetime_;
};

}  // namespace board
