/*
 * Shows the direct-message threads as tappable rows, inside a tab or under the title bar of a
 * page. The widget draws from three pieces of state, the loading flag, the error text and the
 * threads, and rebuild() throws the rows away and makes them anew after a change. load() sets that
 * state around its request, and open() waits for a conversation to close before it loads again, so
 * the rows catch up with what was read or sent. Both coroutines take a lifetime guard before they
 * suspend and test it before touching a member again.
 */
#include "features/dm/dm_thread_list.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include "features/board/social_error_texts.h"
#include "features/board/social_widgets.h"
#include "features/dm/dm_texts.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/frame.h"
#include "ui/progress_ring.h"
#include "ui/pull_to_refresh.h"

namespace dm {

namespace {

using social_widgets::plainLabel;

const QColor kDim(0xA0, 0xA3, 0xB4);
const QColor kDimmer(0x80, 0x83, 0x94);
constexpr char16_t kIconChevron = 0xe5cc;

}  // namespace

// Cuts at the first grapheme boundary instead of after one QChar, which could split a surrogate
// pair or drop a combining mark: "e" followed by U+0301 has its boundary at 2, so both units are
// kept. The finder gives -1 when it has no boundary, and then one unit is taken.
QString avatarLetter(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("?");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1);
}

// Takes milliseconds since the Unix epoch. Zero stands for "no time" and must be caught first, or
// it would be printed as a date at the epoch.
QString threadTime(std::int64_t ms) {
    if (ms == 0) return {};
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(QStringLiteral("MM.dd HH:mm"));
}

// For example 0 gives an empty string, 99 gives "99" and 100 gives "99+". rebuild() relies on the
// empty result to leave the badge out.
QString threadBadge(std::int64_t unread) {
    if (unread <= 0) return {};
    return unread >= 100 ? QStringLiteral("99+") : QString::number(unread);
}

DmThreadList::DmThreadList(Form form, l10n::Lang lang, DmListDeps deps, QWidget* parent)
    : QWidget(parent), form_(form), lang_(lang), deps_(std::move(deps)) {
    setObjectName(form == Form::tab ? QStringLiteral("dmSheetTab") : QStringLiteral("dmThreadList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = social_widgets::clearScrollArea(this, QStringLiteral("dmThreadRows"));
    rows_ = new QVBoxLayout(scroll->widget());
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    column->addWidget(scroll);
    // The callback holds a guard because it may be called once the list is gone; `this` is used
    // only after the guard has been tested.
    pull_ = new ui::PullToRefresh(scroll, [guard = lifetime_.guard(), this] {
        if (guard) load();
    });
    // Needs `rows_` and `pull_`, so it comes after both are made. `loading_` starts as true, which
    // means this first call draws the progress ring; the request itself waits for the frame
    // callback below.
    rebuild();
    ui::Frame::addPostFrameCallback([guard = lifetime_.guard(), this] {
        if (guard) load();
    });
}

// Asks for the repository at each load, since the session may have changed since the last one. No
// repository is reported as a sign-in error without any request. Nothing here clears `error_`, in
// keeping with rebuild(), which turns the pull off while there is an error.
QCoro::Task<> DmThreadList::load() {
    const auto guard = lifetime_.guard();
    const auto repository = deps_.repository ? deps_.repository() : std::nullopt;
    if (!repository) {
        loading_ = false;
        error_ = social_error_texts::kSignIn.in(lang_);
        rebuild();
        co_return;
    }
    loading_ = true;
    rebuild();
    const auto threads = co_await repository->threadList();
    // The list may have been destroyed while the request ran, so no member may be read or written
    // before this test.
    if (!guard) co_return;
    loading_ = false;
    if (threads) {
        threads_ = *threads;
    } else {
        error_ = threads.failure().text();
    }
    rebuild();
}

// Takes the thread by value: the coroutine needs the peer's id and name while it is suspended, and
// rows and `threads_` can be replaced in that time. A guest is stopped before anything opens.
QCoro::Task<> DmThreadList::open(social::DmThread thread) {
    const auto guard = lifetime_.guard();
    if (deps_.blockIfGuest && deps_.blockIfGuest()) co_return;
    if (deps_.openConversation) co_await deps_.openConversation(thread.peerId, thread.peerName);
    if (!guard) co_return;
    co_await load();
}

// Draws exactly one of four states, tested in this order: loading, error, no threads, rows. During
// a reload the ring therefore replaces the rows, although `threads_` still holds the earlier
// result.
void DmThreadList::rebuild() {
    social_widgets::clearLayout(rows_);
    // Only rows are refreshed by a pull: an error stays until the screen is opened again.
    pull_->setEnabled(!loading_ && error_.isEmpty() && !threads_.isEmpty());
    const auto centred = [this](const QString& text, QColor color, const char* name) {
        auto* label = plainLabel(text, this, 14, color);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        if (form_ == Form::tab) label->setContentsMargins(24, 24, 24, 24);
        // The stretch gives the label the free height, so that its centred text sits in the middle
        // of the list.
        rows_->addWidget(label, 1);
    };
    if (loading_) {
        auto* ring = ui::centredProgressRing(28, kDim, 0, this);
        ring->setObjectName(QStringLiteral("dmThreadsLoading"));
        return rows_->addWidget(ring, 1);
    }
    if (!error_.isEmpty()) return centred(error_, kDim, "dmThreadsError");
    if (threads_.isEmpty()) return centred(dm_texts::kNoThreads.in(lang_), kDimmer, "dmThreadsEmpty");
    for (const social::DmThread& thread : threads_) {
        auto* row = new social_widgets::TapRow([this, thread] { open(thread); }, this);
        row->setObjectName(QStringLiteral("thread_") + thread.peerId);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 10, 16, 10);
        const int avatarSize = form_ == Form::tab ? 36 : 40;
        auto* avatar = plainLabel(avatarLetter(thread.peerName), row, 16, Qt::white, true);
        avatar->setObjectName(QStringLiteral("avatar"));
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setFixedSize(avatarSize, avatarSize);
        // Appends to the label's style sheet, because setting a new one would discard the style it
        // already has. The radius is half the side, which makes a circle: 36 gives 18 and 40 gives
        // 20.
        avatar->setStyleSheet(avatar->styleSheet() +
                              QStringLiteral(" background: #3F51B5; border-radius: %1px;").arg(avatarSize / 2));
        line->addWidget(avatar);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* name = plainLabel(thread.peerName, row, 14, Qt::white, true);
        name->setObjectName(QStringLiteral("peerName"));
        texts->addWidget(name);
        // Made empty first, because the text is shortened with the metrics of the label's own
        // font. The limit is a fixed 420 pixels, whatever the width of the row.
        auto* last = plainLabel(QString(), row, 12, kDim);
        last->setObjectName(QStringLiteral("lastMessage"));
        last->setText(last->fontMetrics().elidedText(thread.lastMessage, Qt::ElideRight, 420));
        texts->addWidget(last);
        line->addLayout(texts, 1);
        auto* trailing = new QVBoxLayout();
        trailing->setSpacing(4);
        // Only the page form shows the time. The tab form uses this column for the badge or, with
        // nothing unread, for a chevron.
        if (form_ == Form::page) {
            auto* time = plainLabel(threadTime(thread.lastAt), row, 11, kDim);
            time->setObjectName(QStringLiteral("threadTime"));
            time->setAlignment(Qt::AlignRight);
            trailing->addWidget(time);
        }
        const QString badge = threadBadge(thread.unread);
        if (!badge.isEmpty()) {
            auto* count = plainLabel(badge, row, 10, Qt::white, true);
            count->setObjectName(QStringLiteral("unreadBadge"));
            count->setAlignment(Qt::AlignCenter);
            // With a radius of 9, the 18 by 18 minimum makes a short count round, while a wider
            // text such as "99+" can stretch the badge into a pill.
            count->setMinimumSize(18, 18);
            count->setStyleSheet(count->styleSheet() + QStringLiteral(" background: #E53935; border-radius: 9px; padding: 0 4px;"));
            trailing->addWidget(count, 0, Qt::AlignRight);
        } else if (form_ == Form::tab) {
            auto* chevron = plainLabel(QString(QChar(kIconChevron)), row, 18, kDimmer);
            chevron->setFont(ui::Fonts::icons(18));
            trailing->addWidget(chevron, 0, Qt::AlignRight);
        }
        line->addLayout(trailing);
        rows_->addWidget(row);
        auto* divider = new QWidget(this);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: #20FFFFFF;"));
        rows_->addWidget(divider);
    }
    // Takes up the height left over, so that a few rows stay at the top instead of spreading out.
    rows_->addStretch(1);
}

namespace {

/// The "Messages" page: a close button and the title over the list.
class DmListPage : public QWidget {
public:
    DmListPage(l10n::Lang lang, DmListDeps deps) {
        setObjectName(QStringLiteral("dmListPage"));
        // The window colour set in the palette below is painted only with this flag on; a plain
        // child widget otherwise lets its parent show through.
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(0x14, 0x17, 0x20));
        setPalette(palette);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QHBoxLayout();
        bar->setContentsMargins(8, 8, 8, 8);
        auto* close = new ui::Button(QString(), ui::Button::Style::text, ui::Icons::close, this);
        close->setObjectName(QStringLiteral("dmListClose"));
        close->setColors(Qt::transparent, Qt::white);
        // Looks the navigator up at the click, because the page is constructed before it is pushed
        // and has no parent at that point.
        connect(close, &QAbstractButton::clicked, this, [this] {
            if (auto* navigator = ui::Navigator::of(this)) navigator->pop();
        });
        bar->addWidget(close);
        bar->addWidget(plainLabel(dm_texts::kMessages.in(lang), this, 18, Qt::white, true), 1);
        column->addLayout(bar);
        column->addWidget(new DmThreadList(DmThreadList::Form::page, lang, std::move(deps), this), 1);
    }
};

}  // namespace

// The page is created without a parent and handed to push(). The await lasts until the page
// closes, so `navigator`, a reference, has to stay valid when the call starts.
QCoro::Task<> showDmListPage(ui::Navigator& navigator, l10n::Lang lang, DmListDeps deps) {
    ui::RouteOptions options;
    options.kind = ui::RouteKind::page;
    options.name = QStringLiteral("/messages");
    co_await navigator.push(options, new DmListPage(lang, std::move(deps)));
}

}  // namespace dm
