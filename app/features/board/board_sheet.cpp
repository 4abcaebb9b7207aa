/*
 * Shows category chips above a paged list of posts and runs the requests that fill them. show()
 * pushes the sheet, the constructor builds its lasting frame, and firstLoad() then fetches the
 * categories and the first page. Later loads start from a tapped chip, from scrolling near the
 * end, or from a page that reports a change. Loads store their outcome in the members and call
 * rebuild(), which redraws from those alone. generation_ marks the newest full load so that late
 * answers are dropped, and the lifetime guard stops coroutines whose sheet is gone.
 */
#include "features/board/board_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "features/board/board_post_view.h"
#include "features/board/board_texts.h"
#include "features/board/board_write_view.h"
#include "features/board/social_error_texts.h"
#include "features/board/social_widgets.h"
#include "ui/button.h"
#include "ui/frame.h"
#include "ui/fonts.h"
#include "ui/tooltip.h"
#include "ui/progress_ring.h"

namespace board {

namespace {

using social_widgets::plainLabel;

const QColor kSheetAccent(0x6C, 0x8C, 0xFF);
const QColor kSheetDim(0xA0, 0xA3, 0xB4);
constexpr char16_t kSheetIconEdit = 0xe3c9;

}  // namespace

BoardSheet::BoardSheet(l10n::Lang lang, BoardDeps deps, QWidget* parent)
    : QWidget(parent), lang_(lang), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("boardSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(16, 0, 8, 4);
    header->addWidget(plainLabel(board_texts::kBoard.in(lang), this, 18, Qt::white, true), 1);
    auto* writeButton = new ui::Button(QString(), ui::Button::Style::text, kSheetIconEdit, this);
    writeButton->setObjectName(QStringLiteral("boardWrite"));
    writeButton->setColors(Qt::transparent, kSheetAccent);
    ui::setTooltip(writeButton, board_texts::kWrite.in(lang));
    connect(writeButton, &QAbstractButton::clicked, this, [this] { write(); });
    header->addWidget(writeButton);
    auto* close = new ui::Button(QString(), ui::Button::Style::text, ui::Icons::close, this);
    close->setObjectName(QStringLiteral("boardClose"));
    close->setColors(Qt::transparent, Qt::white);
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (auto* navigator = ui::Navigator::of(this)) navigator->pop();
    });
    header->addWidget(close);
    column->addLayout(header);

    QScrollArea* chipArea = social_widgets::clearScrollArea(this, QStringLiteral("boardChips"));
    chipArea->setFixedHeight(44);
    chipArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chips_ = new QHBoxLayout(chipArea->widget());
    chips_->setContentsMargins(16, 4, 16, 4);
    column->addWidget(chipArea);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #30FFFFFF;"));
    column->addWidget(divider);

    scroll_ = social_widgets::clearScrollArea(this, QStringLiteral("boardRows"));
    rows_ = new QVBoxLayout(scroll_->widget());
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    column->addWidget(scroll_, 1);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Asks for the next page 300 pixels before the end: with a maximum of 1000, values from
        // 700 up trigger it. That can happen many times in one scroll, so loadMore() itself
        // refuses repeated calls.
        if (value >= scroll_->verticalScrollBar()->maximum() - 300) loadMore();
    });

    rebuild();
    // Loading starts from a frame callback, not in the constructor. The sheet may be deleted
    // before that frame, so the guard is tested before the sheet is used.
    ui::Frame::addPostFrameCallback([guard = lifetime_.guard(), this] {
        if (guard) firstLoad();
    });
}

// The height is 70 percent of the navigator's, so 1000 pixels give 700. Without a navigator, 720
// serves as the base.
QSize BoardSheet::sizeHint() const {
    const QWidget* navigator = ui::Navigator::of(this);
    return {640, int((navigator ? navigator->height() : 720) * 0.7)};
}

// Fetches the categories and then the posts of the first one, both under one generation.
// Categories, selection and posts are assigned only after both requests succeed, so chips and rows
// appear together.
QCoro::Task<> BoardSheet::firstLoad() {
    const auto guard = lifetime_.guard();
    const auto repository = deps_.repository ? deps_.repository() : std::nullopt;
    if (!repository) {
        error_ = social_error_texts::kSignIn.in(lang_);
        rebuild();
        co_return;
    }
    // A new number makes older requests stale. If one load starts as 3 and another as 4 before the
    // first is answered, the first finds 3 != 4 and stops.
    const int generation = ++generation_;
    loading_ = true;
    error_.clear();
    rebuild();
    const auto categories = co_await repository->categoryList();
    // The guard comes first since generation_ lives in the sheet. An outdated load leaves loading_
    // set, because the flag now belongs to the newer load.
    if (!guard || generation != generation_) co_return;
    if (!categories) {
        error_ = social_error_texts::boardListError(categories.failure().text(), lang_);
        loading_ = false;
        rebuild();
        co_return;
    }
    const QString selected = categories->isEmpty() ? QString() : categories->first().id;
    const auto page = co_await repository->postList(selected);
    if (!guard || generation != generation_) co_return;
    loading_ = false;
    if (!page) {
        error_ = social_error_texts::boardListError(page.failure().text(), lang_);
        rebuild();
        co_return;
    }
    categories_ = *categories;
    selectedId_ = selected;
    posts_ = page->items;
    cursor_ = page->cursor;
    hasMore_ = !cursor_.isEmpty();
    rebuild();
}

// Replaces the list with a fresh first page of the selected category and leaves the categories
// alone. On failure posts_ is kept, but rebuild() shows the error instead of the rows.
QCoro::Task<> BoardSheet::reload() {
    const auto guard = lifetime_.guard();
    const auto repository = deps_.repository ? deps_.repository() : std::nullopt;
    if (!repository) co_return;
    const int generation = ++generation_;
    loading_ = true;
    error_.clear();
    rebuild();
    const auto page = co_await repository->postList(selectedId_);
    if (!guard || generation != generation_) co_return;
    loading_ = false;
    if (!page) {
        error_ = social_error_texts::boardListError(page.failure().text(), lang_);
    } else {
        posts_ = page->items;
        cursor_ = page->cursor;
        hasMore_ = !cursor_.isEmpty();
        error_.clear();
    }
    rebuild();
}

// Appends the page that follows cursor_. It reads generation_ without raising it, so a full load
// started meanwhile outdates this answer, while this request cannot outdate a full load.
QCoro::Task<> BoardSheet::loadMore() {
    const auto guard = lifetime_.guard();
    const auto repository = deps_.repository ? deps_.repository() : std::nullopt;
    if (loadingMore_ || !hasMore_ || loading_ || !repository) co_return;
    const int generation = generation_;
    loadingMore_ = true;
    rebuild();
    const auto page = co_await repository->postList(selectedId_, cursor_);
    if (!guard) co_return;
    // Cleared even for an outdated or failed answer: only this coroutine resets the flag, and
    // paging would otherwise stay blocked.
    loadingMore_ = false;
    // A failed page shows no error. cursor_ and hasMore_ stay as they were, so the next scroll
    // near the end asks for the same page again.
    if (generation == generation_ && page) {
        posts_ += page->items;
        cursor_ = page->cursor;
        hasMore_ = !cursor_.isEmpty();
    }
    rebuild();
}

// Choosing the selected category again does nothing. Otherwise the old posts and cursor are
// dropped at once, so that a cursor from one category is not sent with the id of another.
void BoardSheet::chooseCategory(const QString& id) {
    if (id == selectedId_) return;
    // When called from a chip, id refers to a string inside that chip's click handler, so it is
    // copied before rebuild() replaces the chips.
    selectedId_ = id;
    posts_.clear();
    cursor_.clear();
    hasMore_ = true;
    rebuild();
    reload();
}

// The post is taken by value because a rebuild can remove the row it came from while this
// coroutine still waits.
QCoro::Task<> BoardSheet::openPost(social::BoardPost post) {
    const auto guard = lifetime_.guard();
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (navigator == nullptr) co_return;
    const bool changed = co_await BoardPostView::show(*navigator, lang_, deps_, post);
    if (guard && changed) co_await reload();
}

QCoro::Task<> BoardSheet::write() {
    const auto guard = lifetime_.guard();
    if (deps_.blockIfGuest && deps_.blockIfGuest()) co_return;
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (navigator == nullptr) co_return;
    if (categories_.isEmpty()) {
        ui::SnackBar bar;
        bar.text = board_texts::kWriteNoCategories.in(lang_);
        bar.durationMs = 2000;
        navigator->showSnackBar(bar);
        co_return;
    }
    const QString category = selectedId_.isEmpty() ? categories_.first().id : selectedId_;
    const auto saved = co_await BoardWriteView::show(*navigator, lang_, deps_, categories_, category);
    // saved is empty when the page closed without a result. An empty optional does not equal true,
    // so only a completed save reloads the list.
    if (guard && saved == true) co_await reload();
}

// Discards the chips and rows and builds them anew, so members must be set before the call. Below
// the chips comes the first that applies: spinner, error, empty text, posts. During a reload the
// spinner therefore hides rows that posts_ still holds.
void BoardSheet::rebuild() {
    social_widgets::clearLayout(chips_);
    for (const social::BoardCategory& category : categories_) {
        const bool selected = category.id == selectedId_;
        auto* chip = new ui::Button(category.label(), selected ? ui::Button::Style::filled : ui::Button::Style::outlined, 0);
        chip->setObjectName(QStringLiteral("chip_") + category.id);
        chip->setColors(selected ? kSheetAccent : QColor(0x20, 0x24, 0x2E), selected ? QColor(0x10, 0x12, 0x18) : QColor(Qt::white));
        connect(chip, &QAbstractButton::clicked, this, [this, id = category.id] { chooseCategory(id); });
        chips_->addWidget(chip);
    }
    chips_->addStretch(1);

    social_widgets::clearLayout(rows_);
    const auto centred = [this](const QString& text, const char* name) {
        auto* label = plainLabel(text, this, 14, kSheetDim);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setContentsMargins(24, 24, 24, 24);
        rows_->addWidget(label, 1);
    };
    const auto ring = [this](const char* name) {
        auto* box = ui::centredProgressRing(28, kSheetDim, 0, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setContentsMargins(16, 16, 16, 16);
        return box;
    };
    if (loading_) return rows_->addWidget(ring("boardLoading"), 1);
    if (!error_.isEmpty()) return centred(error_, "boardError");
    if (posts_.isEmpty()) {
        return centred(categories_.isEmpty() ? board_texts::kNoCategories.in(lang_) : board_texts::kNoPosts.in(lang_), "boardEmpty");
    }
    for (const social::BoardPost& post : posts_) {
        auto* row = new social_widgets::TapRow([this, post] { openPost(post); }, this);
        row->setObjectName(QStringLiteral("post_") + post.postId);
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(16, 10, 16, 10);
        auto* top = new QHBoxLayout();
        auto* title = plainLabel(QString(), row, 15, Qt::white, true);
        title->setObjectName(QStringLiteral("postRowTitle"));
        // The title is cut to a fixed 460 pixels, measured in the label's own font, which is why
        // the label is created empty first.
        title->setText(title->fontMetrics().elidedText(post.title, Qt::ElideRight, 460));
        top->addWidget(title, 1);
        if (post.commentCount > 0) {
            auto* count = plainLabel(QStringLiteral("💬 %1").arg(post.commentCount), row, 12, kSheetDim);
            count->setObjectName(QStringLiteral("postRowComments"));
            top->addWidget(count);
        }
        column->addLayout(top);
        auto* meta = new QHBoxLayout();
        meta->setSpacing(8);
        meta->addWidget(plainLabel(post.authorName, row, 12, QColor(0xC8, 0xCA, 0xD8)));
        meta->addWidget(plainLabel(board_texts::boardTime(post.createdAt), row, 12, kSheetDim));
        meta->addStretch(1);
        column->addLayout(meta);
        rows_->addWidget(row);
        auto* divider = new QWidget(this);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: #20FFFFFF;"));
        rows_->addWidget(divider);
    }
    if (loadingMore_) rows_->addWidget(ring("boardLoadingMore"));
    rows_->addStretch(1);
}

QCoro::Task<> BoardSheet::show(ui::Navigator& navigator, l10n::Lang lang, BoardDeps deps) {
    ui::RouteOptions options;
    options.kind = ui::RouteKind::bottomSheet;
    options.name = QStringLiteral("boardSheet");
    options.maxHeightFactor = 0.95;
    // The sheet opens at 0.7, the same share that sizeHint() uses, and its upper limit matches
    // maxHeightFactor.
    options.extents = ui::RouteOptions::Extents{.initialExtent = 0.7, .minExtent = 0.4, .maxExtent = 0.95};
    auto* sheet = new BoardSheet(lang, std::move(deps));
    ui::setRouteSurface(sheet, QColor(0x14, 0x17, 0x20, 0xF2), 18);
    co_await navigator.push(options, sheet);
}

}  // namespace board
