#pragma once

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/lifetime.h"
#include "features/board/board_deps.h"
#include "l10n/localized_text.h"
#include "ui/navigator.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace ui {
class Button;
class TextField;
}  // namespace ui

namespace board {

/// The editor of a new post (with its category) or of an existing post's title and text.
class BoardWriteView : public QWidget {
public:
    static constexpr int kTitleMax = 100;
    static constexpr int kBodyMax = 5000;

    BoardWriteView(l10n::Lang lang, BoardDeps deps, QList<social::BoardCategory> categories, QString categoryId,
                   std::optional<social::BoardPost> editPost, QWidget* parent = nullptr);

    /// Pushes the editor; true after a save, none when it was closed otherwise.
    static QCoro::Task<std::optional<bool>> show(ui::Navigator& navigator, l10n::Lang lang, BoardDeps deps,
                                                 QList<social::BoardCategory> categories, QString categoryId,
                                                 std::optional<social::BoardPost> editPost = std::nullopt);

    QCoro::Task<> save();
    bool saving() const { return saving_; }

private:
    void setError(const QString& text);

    l10n::Lang lang_;
    BoardDeps deps_;
    std::optional<social::BoardPost> editPost_;
    QString categoryId_;
    QComboBox* category_ = nullptr;
    ui::TextField* title_;
    QPlainTextEdit* body_;
    QLabel* bodyCounter_;
    QLabel* error_;
    ui::Button* post_;
    bool saving_ = false;
    base::Lifetime lifetime_;
};

}  // namespace board
