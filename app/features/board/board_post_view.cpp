/*
 * Shows one board post with its comments and lets the player comment, reply, edit and delete. The
 * screen is drawn from a few fields (post, comments, loading, busy, error and the edit or reply
 * mode): actions change these and call rebuild(), which makes the scrolled content anew. Requests
 * run as coroutines that take a lifetime guard first and test it after each wait, since the view
 * may be gone by then. After a comment is changed the list is fetched again rather than patched.
 * Whether anything changed is remembered and returned to the caller of show() when the page
 * closes.
 */
#include "features/board/board_post_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/board/board_texts.h"
#include "features/board/board_write_view.h"
#include "features/board/social_error_texts.h"
#include "features/board/social_widgets.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/frame.h"
#include "ui/text_field.h"
#include "ui/progress_ring.h"

namespace board {

namespace {

const QColor kAccent(0x6C, 0x8C, 0xFF);
const QColor kDim(0xA0, 0xA3, 0xB4);
const QColor kError(0xFF, 0x8A, 0x8A);
// Code points from the private use area, which mean something only in the icon font. Each fits one
// char16_t, so the reply arrow can also be put into a label as a single QChar.
constexpr char16_t kIconEdit = 0xe3c9;
constexpr char16_t kIconDelete = 0xe872;
constexpr char16_t kIconReply = 0xe15e;
constexpr char16_t kIconSend = 0xe163;

/// A plain label that wraps its lines.
QLabel* wrapped(const QString& text, QWidget* parent, int pixelSize, QColor color, bool bold = false,
                bool italic = false) {
    QLabel* label = social_widgets::plainLabel(text, parent, pixelSize, color, bold, italic);
    label->setWordWrap(true);
    return label;
}

// The name is not unique on the page: each comment row has its own "commentReply", for instance.
// Look a button up within its row, which is named after the comment's id.
ui::Button* small(const QString& text, QWidget* parent, const QString& name) {
    auto* b = new ui::Button(text, ui::Button::Style::text, 0, parent);
    b->setObjectName(name);
    b->setColors(Qt::transparent, kDim);
    return b;
}

}  // namespace

// Orders the comments for display: each top-level comment is followed by its replies, both in the
// order of the input. For A, C, B (reply to A) and D (reply to C) the result is A, B, C, D. Only
// one level is followed, so a reply whose parent is itself a reply, or is not in the list, does
// not appear. Every top-level comment scans the whole list, so the cost grows with the square of
// its length.
QList<social::BoardComment> commentTree(const QList<social::BoardComment>& comments) {
    QList<social::BoardComment> tree;
    for (const social::BoardComment& top : comments) {
        if (top.isReply()) continue;
        tree.append(top);
        for (const social::BoardComment& reply : comments) {
            if (reply.parentId == top.commentId) tree.append(reply);
        }
    }
    return tree;
}

// The post passed in supplies the ids for the first request; load() then replaces it with the
// stored one. Bar, mode line and input are built once here, and rebuild() only updates them, while
// the content of the scroll area is made again each time.
BoardPostView::BoardPostView(l10n::Lang lang, BoardDeps deps, social::BoardPost post, QWidget* parent)
    : QWidget(parent), lang_(lang), deps_(std::move(deps)), post_(std::move(post)) {
    setObjectName(QStringLiteral("boardPostView"));
    // A plain QWidget paints no background of its own; with this set it fills itself with the
    // palette's window colour chosen below.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x14, 0x17, 0x20));
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(8, 8, 8, 0);
    auto* back = new ui::Button(QString(), ui::Button::Style::text, ui::Icons::arrowBack, this);
    back->setObjectName(QStringLiteral("postBack"));
    back->setColors(Qt::transparent, Qt::white);
    connect(back, &QAbstractButton::clicked, this, [this] { close(); });
    bar->addWidget(back);
    bar->addStretch(1);
    // Edit and delete share one container so that rebuild() can show or hide both with a single
    // call, depending on who wrote the post.
    topBarOwn_ = new QWidget(this);
    auto* own = new QHBoxLayout(topBarOwn_);
    own->setContentsMargins(0, 0, 0, 0);
    auto* editButton = new ui::Button(QString(), ui::Button::Style::text, kIconEdit, topBarOwn_);
    editButton->setObjectName(QStringLiteral("postEdit"));
    editButton->setColors(Qt::transparent, Qt::white);
    connect(editButton, &QAbstractButton::clicked, this, [this] { editPost(); });
    own->addWidget(editButton);
    auto* deleteButton = new ui::Button(QString(), ui::Button::Style::text, kIconDelete, topBarOwn_);
    deleteButton->setObjectName(QStringLiteral("postDelete"));
    deleteButton->setColors(Qt::transparent, Qt::white);
    connect(deleteButton, &QAbstractButton::clicked, this, [this] { deletePost(); });
    own->addWidget(deleteButton);
    bar->addWidget(topBarOwn_);
    column->addLayout(bar);

    QScrollArea* scroll = social_widgets::clearScrollArea(this, QStringLiteral("postBody"));
    // rebuild() empties and refills this layout. The input lies outside it, so a half-written
    // comment survives a redraw.
    content_ = new QVBoxLayout(scroll->widget());
    content_->setContentsMargins(16, 16, 16, 16);
    column->addWidget(scroll, 1);

    modeLine_ = new QWidget(this);
    auto* modeRow = new QHBoxLayout(modeLine_);
    modeRow->setContentsMargins(16, 4, 16, 0);
    mode_ = wrapped(QString(), modeLine_, 12, kDim);
    mode_->setObjectName(QStringLiteral("commentMode"));
    // Undoes the wrapping that wrapped() turns on, so a long name in the reply text does not make
    // this row taller.
    mode_->setWordWrap(false);
    modeRow->addWidget(mode_, 1);
    auto* cancel = small(board_texts::kCancel.in(lang), modeLine_, QStringLiteral("commentCancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] { cancelMode(); });
    modeRow->addWidget(cancel);
    column->addWidget(modeLine_);

    auto* compose = new QHBoxLayout();
    compose->setContentsMargins(16, 4, 8, 8);
    input_ = new ui::TextField(this);
    input_->setObjectName(QStringLiteral("commentInput"));
    input_->setMaxLength(kCommentMax);
    input_->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: transparent; border: none; padding: 6px; }"));
    compose->addWidget(input_, 1);
    send_ = new ui::Button(QString(), ui::Button::Style::text, kIconSend, this);
    send_->setObjectName(QStringLiteral("commentSend"));
    send_->setColors(Qt::transparent, kAccent);
    compose->addWidget(send_);
    column->addLayout(compose);
    connect(send_, &QAbstractButton::clicked, this, [this] { submit(); });
    // Enter and the send button take the same path; the busy check in submit() covers both.
    connect(input_, &ui::TextField::submitted, this, [this](const QString&) { submit(); });

    rebuild();
    // Loading starts after a frame, when the constructor has long returned. The view may be
    // destroyed before that, so the callback carries a guard and touches the view only if it still
    // holds.
    ui::Frame::addPostFrameCallback([guard = lifetime_.guard(), this] {
        if (guard) load();
    });
}

// The popped value is what show() reads as its result. Without a navigator above the view nothing
// happens.
void BoardPostView::close() {
    if (auto* navigator = ui::Navigator::of(this)) navigator->pop(QVariant(changed_));
}

// Fetches the post and then its comments, one after the other, because the second request uses the
// ids of the freshly fetched post. It does not set loading_, so a reload after an edit leaves the
// old content visible until the new one is there.
QCoro::Task<> BoardPostView::load() {
    const auto guard = lifetime_.guard();
    // The std::function itself may be unset, and calling it then would throw, hence the test. An
    // empty result means signed out. The repository is kept in a local, so it stays alive across
    // the waits.
    const auto repository = deps_.repository ? deps_.repository() : std::nullopt;
    if (!repository) {
        loading_ = false;
        error_ = social_error_texts::kSignIn.in(lang_);
        rebuild();
        co_return;
    }
    const auto post = co_await repository->postGet(post_.categoryId, post_.key);
    // If the view was destroyed during the wait, even reading a member would be an error, so this
    // test comes before anything else.
    if (!guard) co_return;
    if (!post) {
        loading_ = false;
        error_ = post.failure().text();
        rebuild();
        co_return;
    }
    const auto comments = co_await repository->commentList(post->categoryId, post->postId, post->key);
    if (!guard) co_return;
    loading_ = false;
    if (!comments) {
        error_ = comments.failure().text();
    } else {
        // The post and its comments are replaced together, and only when both requests succeeded.
        // If the comments fail, the earlier pair stays on screen with the error.
        post_ = *post;
        comments_ = comments->items;
    }
    rebuild();
}

// Sends the input as an edit, a reply or a new comment, depending on the mode, then reloads the
// list. The text is cleared only after the server has accepted it, so a failed attempt can be sent
// again without retyping.
QCoro::Task<> BoardPostView::submit() {
    const auto guard = lifetime_.guard();
    // busy_ is also set while a comment is being deleted, so nothing is sent during that time
    // either.
    if (busy_) co_return;
    if (deps_.blockIfGuest && deps_.blockIfGuest()) co_return;
    const QString text = input_->text().trimmed();
    if (text.isEmpty()) co_return;
    const auto repository = deps_.repository ? deps_.repository() : std::nullopt;
    if (!repository) co_return;
    // Set before the first wait: a second Enter that arrives while the request is under way then
    // stops at the check above.
    busy_ = true;
    error_.clear();
    rebuild();
    // Just a starting value, as the variable must exist before the branches; both of them
    // overwrite it.
    nakama::Result<social::BoardComment> saved = nakama::Failure::malformed({});
    if (editing_) {
        saved = co_await repository->commentUpdate(post_.postId, editing_->key, text);
    } else {
        // The name is read when the comment is sent. If there is none, the request gets nullopt
        // instead of an empty name.
        const QString author = deps_.characterName ? deps_.characterName() : QString();
        // The arguments are locals: temporaries inside a co_await expression are not safe with every compiler.
        const QString parentId = answering_ ? answering_->commentId : QString();
        // Id and key of the parent are filled together. Both are empty for a comment that answers
        // no other.
        const QString parentKey = answering_ ? answering_->key : QString();
        const std::optional<QString> authorName = author.isEmpty() ? std::nullopt : std::optional<QString>(author);
        QCoro::Task<nakama::Result<social::BoardComment>> creating =
            repository->commentCreate(post_.categoryId, post_.key, post_.postId, text, parentId, parentKey, authorName);
        saved = co_await std::move(creating);
    }
    if (!guard) co_return;
    if (!saved) {
        busy_ = false;
        error_ = social_error_texts::commentError(saved.failure().text(), lang_);
        rebuild();
        co_return;
    }
    input_->clear();
    // Set before the list is fetched: the comment is saved at this point, and the caller must hear
    // of it even if the refresh fails.
    changed_ = true;
    const auto comments = co_await repository->commentList(post_.categoryId, post_.postId, post_.key);
    if (!guard) co_return;
    busy_ = false;
    if (!comments) {
        error_ = social_error_texts::commentError(comments.failure().text(), lang_);
    } else {
        // The fresh list brings the new comment, so the saved one is not added by hand. Leaving
        // the mode here turns the next text into an ordinary comment.
        comments_ = comments->items;
        answering_.reset();
        editing_.reset();
        error_.clear();
    }
    rebuild();
}

// Enters reply mode. editing_ and answering_ are never both set: this method and edit() each clear
// the other one.
void BoardPostView::answer(const social::BoardComment& comment) {
    if (deps_.blockIfGuest && deps_.blockIfGuest()) return;
    // While editing, the input holds the text of an existing comment, which must not become the
    // reply. A draft typed outside an edit is kept and can be sent as the reply.
    if (editing_) input_->clear();
    // Copied before rebuild(), because the argument refers to the copy held by the clicked
    // button's connection, and rebuild() clears the row with that button.
    answering_ = comment;
    editing_.reset();
    rebuild();
    input_->setFocus();
}

// Puts the comment's text into the input, replacing any draft. There is no guest check because the
// button is offered only on the player's own comments.
void BoardPostView::edit(const social::BoardComment& comment) {
    editing_ = comment;
    answering_.reset();
    input_->setText(comment.body);
    rebuild();
    input_->setFocus();
}

// Clears the input in either mode, so a reply being typed is dropped as well as an edit.
void BoardPostView::cancelMode() {
    answering_.reset();
    editing_.reset();
    input_->clear();
    rebuild();
}

// Takes the comment by value: the coroutine outlives the click, and the redraw below clears the
// row whose button held the original copy. Unlike deletePost() it asks for no confirmation.
QCoro::Task<> BoardPostView::deleteComment(social::BoardComment comment) {
    const auto guard = lifetime_.guard();
    const auto repository = deps_.repository ? deps_.repository() : std::nullopt;
    if (busy_ || !repository) co_return;
    busy_ = true;
    rebuild();
    const auto deleted = co_await repository->commentDelete(post_.categoryId, post_.postId, post_.key, comment.key);
    if (!guard) co_return;
    if (!deleted) {
        busy_ = false;
        error_ = social_error_texts::commentError(deleted.failure().text(), lang_);
        rebuild();
        co_return;
    }
    // The deletion has gone through, so the page counts as changed whether or not the following
    // refresh succeeds.
    changed_ = true;
    const auto comments = co_await repository->commentList(post_.categoryId, post_.postId, post_.key);
    if (!guard) co_return;
    busy_ = false;
    if (comments) {
        comments_ = comments->items;
    } else {
        error_ = social_error_texts::commentError(comments.failure().text(), lang_);
    }
    rebuild();
}

// Asks in a dialog first, then deletes the post and closes the page. A failed deletion leaves the
// page open with the error.
QCoro::Task<> BoardPostView::deletePost() {
    const auto guard = lifetime_.guard();
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (navigator == nullptr) co_return;
    auto* dialog = new QWidget();
    dialog->setObjectName(QStringLiteral("deletePostDialog"));
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(wrapped(board_texts::kDeletePost.in(lang_), dialog, 16, QColor(0x20, 0x20, 0x28)));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new ui::Button(board_texts::kCancel.in(lang_), ui::Button::Style::text, 0, dialog);
    cancel->setObjectName(QStringLiteral("deletePostCancel"));
    auto* confirm = new ui::Button(board_texts::kDelete.in(lang_), ui::Button::Style::text, 0, dialog);
    confirm->setObjectName(QStringLiteral("deletePostConfirm"));
    confirm->setColors(Qt::transparent, QColor(0xE5, 0x73, 0x73));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    // Both buttons capture the navigator and not the view, so they do not depend on the view being
    // alive. The popped value becomes the answer awaited below.
    connect(cancel, &QAbstractButton::clicked, dialog, [navigator] { navigator->pop(QVariant(false)); });
    connect(confirm, &QAbstractButton::clicked, dialog, [navigator] { navigator->pop(QVariant(true)); });
    const QVariant answer = co_await navigator->showDialog(dialog, QStringLiteral("deletePostDialog"), true);
    // A dialog closed without a choice gives an invalid QVariant, which toBool() reads as false,
    // so only the confirm button leads to a deletion.
    if (!guard || !answer.toBool()) co_return;
    // Asked for after the dialog and not before it, since the session may have changed while the
    // question was open.
    const auto repository = deps_.repository ? deps_.repository() : std::nullopt;
    if (!repository) co_return;
    const auto deleted = co_await repository->postDelete(post_.categoryId, post_.key);
    if (!guard) co_return;
    if (!deleted) {
        error_ = deleted.failure().text();
        rebuild();
        co_return;
    }
    // Set before close(), which hands this flag to the caller.
    changed_ = true;
    close();
}

// Opens the write view on the current post. Only a result of true counts as saved; then the post
// is loaded again instead of being patched with the new text.
QCoro::Task<> BoardPostView::editPost() {
    const auto guard = lifetime_.guard();
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (navigator == nullptr) co_return;
    const auto saved = co_await BoardWriteView::show(*navigator, lang_, deps_, {}, post_.categoryId, post_);
    if (!guard || saved != true) co_return;
    changed_ = true;
    co_await load();
}

// Draws the page from the current fields, so each action changes the fields first and calls this
// last. Rows are never updated in place.
void BoardPostView::rebuild() {
    social_widgets::clearLayout(content_);
    const QString me = deps_.myUserId ? deps_.myUserId() : QString();
    // The empty check matters: while signed out the id is empty and would equal the author id of a
    // post that has none. The same test guards the comment buttons below.
    topBarOwn_->setVisible(!me.isEmpty() && post_.authorId == me);
    // Until the first load ends only the ring is shown, not the possibly outdated post that the
    // caller passed in.
    if (loading_) {
        auto* ring = ui::centredProgressRing(32, kDim, 0, this);
        ring->setObjectName(QStringLiteral("postLoading"));
        content_->addWidget(ring, 1);
        return;
    }
    auto* title = wrapped(post_.title, this, 20, Qt::white, true);
    title->setObjectName(QStringLiteral("postTitle"));
    content_->addWidget(title);
    auto* meta = new QHBoxLayout();
    meta->setSpacing(8);
    auto* author = wrapped(post_.authorName, this, 13, Qt::white, true);
    author->setObjectName(QStringLiteral("postAuthor"));
    meta->addWidget(author);
    auto* time = wrapped(board_texts::boardTime(post_.createdAt), this, 12, kDim);
    time->setObjectName(QStringLiteral("postTime"));
    meta->addWidget(time);
    if (post_.editedAt > 0) {
        auto* edited = wrapped(board_texts::kEdited.in(lang_), this, 12, QColor(0x80, 0x83, 0x94));
        edited->setObjectName(QStringLiteral("postEdited"));
        meta->addWidget(edited);
    }
    meta->addStretch(1);
    content_->addLayout(meta);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    // Qt reads eight hex digits as alpha first: 30 is 48 of 255, so the line is white at about 19
    // % opacity.
    divider->setStyleSheet(QStringLiteral("background: #30FFFFFF;"));
    content_->addWidget(divider);
    auto* body = wrapped(post_.body, this, 15, QColor(0xE8, 0xE9, 0xF0));
    body->setObjectName(QStringLiteral("postText"));
    content_->addWidget(body);

    const QList<social::BoardComment> tree = commentTree(comments_);
    // Deleted comments keep their row but do not count: with five comments of which two are
    // deleted the heading says 3 above five rows.
    const auto shown = std::count_if(tree.begin(), tree.end(), [](const auto& c) { return !c.deleted; });
    auto* heading = wrapped(board_texts::kComments.in(lang_) + QString::number(shown), this, 14, Qt::white, true);
    heading->setObjectName(QStringLiteral("commentsHeading"));
    content_->addSpacing(16);
    content_->addWidget(heading);
    // Tests the rows and not the count above, so a list of deleted comments alone shows their rows
    // under a 0 and not the text for an empty list.
    if (tree.isEmpty()) {
        auto* none = wrapped(board_texts::kNoComments.in(lang_), this, 13, kDim);
        none->setContentsMargins(0, 16, 0, 16);
        content_->addWidget(none);
    }
    for (const social::BoardComment& comment : tree) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("comment_") + comment.commentId);
        auto* rowColumn = new QVBoxLayout(row);
        // Replies are indented; together with the order from commentTree() this shows which
        // comment they belong to.
        rowColumn->setContentsMargins(comment.isReply() ? 28 : 0, 8, 0, 0);
        rowColumn->setSpacing(4);
        auto* header = new QHBoxLayout();
        if (comment.isReply()) {
            auto* arrow = wrapped(QString(QChar(kIconReply)), row, 14, kDim);
            // The arrow is a code point of the icon font, so the text font set by wrapped() has to
            // be replaced.
            arrow->setFont(ui::Fonts::icons(14));
            header->addWidget(arrow);
        }
        header->addWidget(comment.deleted ? wrapped(board_texts::kDeletedCommentName.in(lang_), row, 13, kDim)
                                          : wrapped(comment.authorName, row, 13, Qt::white, true));
        if (!comment.deleted) {
            header->addWidget(wrapped(board_texts::boardTime(comment.createdAt), row, 11, kDim));
            if (comment.editedAt > 0) header->addWidget(wrapped(board_texts::kEdited.in(lang_), row, 11, kDim));
        }
        header->addStretch(1);
        rowColumn->addLayout(header);
        auto* text = comment.deleted ? wrapped(board_texts::kDeletedCommentText.in(lang_), row, 14, kDim, false, true)
                                     : wrapped(comment.body, row, 14, QColor(0xE8, 0xE9, 0xF0));
        text->setObjectName(QStringLiteral("commentText"));
        rowColumn->addWidget(text);
        // A deleted comment offers no actions and shows neither its author nor its text. It still
        // holds its place, so replies to it stay listed beneath it.
        if (!comment.deleted) {
            auto* actions = new QHBoxLayout();
            // Only top-level comments can be answered: commentTree() follows one level, and a
            // reply to a reply would not be listed.
            if (!comment.isReply()) {
                auto* reply = small(board_texts::kReply.in(lang_), row, QStringLiteral("commentReply"));
                // The comment is captured by value because the list it comes from is local to this
                // call and gone by the time of the click.
                connect(reply, &QAbstractButton::clicked, this, [this, comment] { answer(comment); });
                actions->addWidget(reply);
            }
            if (!me.isEmpty() && comment.authorId == me) {
                auto* editButton = small(board_texts::kEdit.in(lang_), row, QStringLiteral("commentEdit"));
                connect(editButton, &QAbstractButton::clicked, this, [this, comment] { edit(comment); });
                actions->addWidget(editButton);
                auto* deleteButton = small(board_texts::kDelete.in(lang_), row, QStringLiteral("commentDelete"));
                connect(deleteButton, &QAbstractButton::clicked, this, [this, comment] { deleteComment(comment); });
                actions->addWidget(deleteButton);
            }
            actions->addStretch(1);
            rowColumn->addLayout(actions);
        }
        content_->addWidget(row);
    }
    if (!error_.isEmpty()) {
        auto* error = wrapped(error_, this, 12, kError);
        error->setObjectName(QStringLiteral("postError"));
        content_->addSpacing(12);
        content_->addWidget(error);
    }
    // Takes up the spare height, so a short post stays at the top of the scroll area.
    content_->addStretch(1);

    // An empty text means that no mode is active. It hides the mode line with its cancel button
    // and puts the usual prompt into the input.
    const QString modeText = editing_     ? board_texts::kEditComment.in(lang_)
                             : answering_ ? board_texts::replyTo(lang_, answering_->authorName)
                                          : QString();
    mode_->setText(modeText);
    modeLine_->setVisible(!modeText.isEmpty());
    input_->setPlaceholderText(modeText.isEmpty() ? board_texts::kWriteComment.in(lang_) : modeText);
    send_->setBusy(busy_);
}

// Opens the page and waits until it is closed. The parameters are taken by value and moved into
// the view, which may stay open long after the caller's own copies are gone.
QCoro::Task<bool> BoardPostView::show(ui::Navigator& navigator, l10n::Lang lang, BoardDeps deps,
                                      social::BoardPost post) {
    ui::RouteOptions options;
    options.kind = ui::RouteKind::page;
    options.name = QStringLiteral("/board/post");
    const QVariant changed = co_await navigator.push(options, new BoardPostView(lang, std::move(deps), std::move(post)));
    // A page closed without a value, so not through close(), counts as unchanged.
    co_return changed.isValid() && changed.toBool();
}

}  // namespace board
