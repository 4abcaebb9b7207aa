/*
 * Presents a form that creates a post or edits an existing one, and tells the caller whether it
 * was saved. show() builds the form, pushes it as a page and waits; the optional post decides
 * between the two modes for as long as the view lives. save() checks the fields, sends them and,
 * on success, pops the page with true, which show() hands back. A failed save leaves the page open
 * with its text intact and an error line below the body.
 */
#include "features/board/board_write_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "features/board/board_texts.h"
#include "features/board/social_error_texts.h"
#include "features/board/social_widgets.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/text_field.h"

namespace board {

namespace {

using social_widgets::plainLabel;
const QColor kWriteAccent(0x6C, 0x8C, 0xFF);
const QColor kWriteError(0xFF, 0x8A, 0x8A);
// Bare declarations that each user wraps in its own type selector. Without a selector Qt would
// also apply them to child widgets, such as the scroll bars of the body.
const QString kFieldStyle = QStringLiteral("background: #20242E; color: white; border: none; border-radius: 8px; padding: 8px;");

}  // namespace

// When a post is given, its own category wins over the categoryId argument and no category box is
// made, so editing cannot move a post to another category.
BoardWriteView::BoardWriteView(l10n::Lang lang, BoardDeps deps, QList<social::BoardCategory> categories,
                               QString categoryId, std::optional<social::BoardPost> editPost, QWidget* parent)
    : QWidget(parent), lang_(lang), deps_(std::move(deps)), editPost_(std::move(editPost)) {
    setObjectName(QStringLiteral("boardWriteView"));
    // A plain child widget does not paint a background by default; this flag makes it fill itself
    // with the Window colour set below.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x14, 0x17, 0x20));
    setPalette(palette);
    categoryId_ = editPost_ ? editPost_->categoryId : categoryId;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);
    auto* bar = new QHBoxLayout();
    auto* close = new ui::Button(QString(), ui::Button::Style::text, ui::Icons::close, this);
    close->setObjectName(QStringLiteral("writeClose"));
    close->setColors(Qt::transparent, Qt::white);
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (auto* navigator = ui::Navigator::of(this)) navigator->pop();
    });
    bar->addWidget(close);
    bar->addWidget(plainLabel((editPost_ ? board_texts::kEditPost : board_texts::kNewPost).in(lang), this, 18, Qt::white, true), 1);
    post_ = new ui::Button(board_texts::kPost.in(lang), ui::Button::Style::text, 0, this);
    post_->setObjectName(QStringLiteral("writePost"));
    post_->setColors(Qt::transparent, kWriteAccent);
    QFont postFont = post_->font();
    postFont.setBold(true);
    post_->setFont(postFont);
    connect(post_, &QAbstractButton::clicked, this, [this] { save(); });
    bar->addWidget(post_);
    column->addLayout(bar);

    if (!editPost_) {
        category_ = new QComboBox(this);
        category_->setObjectName(QStringLiteral("writeCategory"));
        category_->setStyleSheet(QStringLiteral("QComboBox { ") + kFieldStyle + QStringLiteral(" }"));
        for (const social::BoardCategory& category : categories) category_->addItem(category.name, category.id);
        category_->setCurrentIndex(std::max(0, category_->findData(categoryId_)));
        connect(category_, &QComboBox::currentIndexChanged, this, [this](int index) {
            // Qt reports index -1 when nothing is selected; the last valid id is then kept.
            if (index >= 0) categoryId_ = category_->itemData(index).toString();
        });
        column->addWidget(category_);
    }

    title_ = new ui::TextField(this);
    title_->setObjectName(QStringLiteral("writeTitle"));
    title_->setMaxLength(kTitleMax);
    title_->setPlaceholderText(board_texts::kTitle.in(lang));
    title_->setStyleSheet(QStringLiteral("QLineEdit { ") + kFieldStyle + QStringLiteral(" }"));
    if (editPost_) title_->setText(editPost_->title);
    column->addWidget(title_);
    auto* titleCounter = plainLabel(QString(), this, 11, QColor(0xA0, 0xA3, 0xB4));
    titleCounter->setAlignment(Qt::AlignRight);
    const auto countTitle = [this, titleCounter] {
        titleCounter->setText(QStringLiteral("%1/%2").arg(title_->text().size()).arg(kTitleMax));
    };
    // Called once by hand because the title of an edited post was set before the signal is
    // connected.
    countTitle();
    connect(title_, &QLineEdit::textChanged, titleCounter, countTitle);
    column->addWidget(titleCounter);

    body_ = new QPlainTextEdit(this);
    body_->setObjectName(QStringLiteral("writeBody"));
    body_->setPlaceholderText(board_texts::kContent.in(lang));
    body_->setStyleSheet(QStringLiteral("QPlainTextEdit { ") + kFieldStyle + QStringLiteral(" }"));
    if (editPost_) body_->setPlainText(editPost_->body);
    column->addWidget(body_, 1);
    bodyCounter_ = plainLabel(QString(), this, 11, QColor(0xA0, 0xA3, 0xB4));
    bodyCounter_->setAlignment(Qt::AlignRight);
    // Cutting calls setPlainText(), which emits textChanged and, once connected, runs this again
    // inside itself. The text is then exactly kBodyMax long, so the nested run only updates the
    // counter. The cut removes the end of the text, even when the new input went into the middle.
    const auto limitBody = [this] {
        // Input past the limit is refused: the text is cut back to it.
        const QString text = body_->toPlainText();
        if (text.size() > kBodyMax) {
            QTextCursor cursor = body_->textCursor();
            const int position = cursor.position();
            body_->setPlainText(text.left(kBodyMax));
            // setPlainText() puts the cursor at the start, so the old position is restored, but no
            // further than the new end: kBodyMax + 5 becomes kBodyMax.
            cursor.setPosition(std::min(position, kBodyMax));
            body_->setTextCursor(cursor);
        }
        bodyCounter_->setText(QStringLiteral("%1/%2").arg(body_->toPlainText().size()).arg(kBodyMax));
    };
    limitBody();
    connect(body_, &QPlainTextEdit::textChanged, this, limitBody);
    column->addWidget(bodyCounter_);

    error_ = plainLabel(QString(), this, 12, kWriteError);
    error_->setObjectName(QStringLiteral("writeError"));
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);
}

// An empty text hides the label, so it takes up no room in the column.
void BoardWriteView::setError(const QString& text) {
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

// The checks run before saving_ is set, so their early returns have nothing to undo. While saving_
// is set, another tap on the button is ignored.
QCoro::Task<> BoardWriteView::save() {
    if (saving_) co_return;
    const auto guard = lifetime_.guard();
    const auto repository = deps_.repository ? deps_.repository() : std::nullopt;
    if (!repository) {
        setError(social_error_texts::kSignIn.in(lang_));
        co_return;
    }
    // The trimmed copies are both checked and sent, so a title made only of spaces counts as
    // empty.
    const QString title = title_->text().trimmed();
    const QString body = body_->toPlainText().trimmed();
    if (title.isEmpty() || body.isEmpty()) {
        setError(board_texts::kTitleAndContent.in(lang_));
        co_return;
    }
    saving_ = true;
    post_->setBusy(true);  // a spinner stands in for the action until the request ends
    setError({});
    nakama::Result<social::BoardPost> result = nakama::Failure::malformed({});
    if (editPost_) {
        // An update is addressed by the stored category and key of the post, and no author name
        // goes with it.
        result = co_await repository->postUpdate(editPost_->categoryId, editPost_->key, title, body);
    } else {
        // A missing or empty name is passed on as nullopt rather than as an empty string.
        const QString author = deps_.characterName ? deps_.characterName() : QString();
        // The arguments are locals: temporaries inside a co_await expression are not safe with every compiler.
        const std::optional<QString> authorName = author.isEmpty() ? std::nullopt : std::optional<QString>(author);
        QCoro::Task<nakama::Result<social::BoardPost>> creating =
            repository->postCreate(categoryId_, title, body, authorName);
        result = co_await std::move(creating);
    }
    // The view may be gone after the wait, so no member may be touched before this test.
    if (!guard) co_return;
    if (result) {
        if (auto* navigator = ui::Navigator::of(this)) navigator->pop(QVariant(true));
        co_return;
    }
    setError(social_error_texts::writeError(result.failure().text(), lang_));
    saving_ = false;
    post_->setBusy(false);
}

QCoro::Task<std::optional<bool>> BoardWriteView::show(ui::Navigator& navigator, l10n::Lang lang, BoardDeps deps,
                                                      QList<social::BoardCategory> categories, QString categoryId,
                                                      std::optional<social::BoardPost> editPost) {
    auto* view = new BoardWriteView(lang, std::move(deps), std::move(categories), std::move(categoryId),
                                    std::move(editPost));
    ui::RouteOptions options;
    options.kind = ui::RouteKind::page;
    options.name = QStringLiteral("/board/write");
    const QVariant result = co_await navigator.push(options, view);
    // An invalid QVariant means that the page closed without a result. It becomes nullopt, which
    // keeps a plain close apart from a save.
    if (!result.isValid()) co_return std::nullopt;
    co_return result.toBool();
}

}  // namespace board
