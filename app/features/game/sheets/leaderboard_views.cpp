/*
 * Supplies the leaderboard's list models, the delegates that paint their rows, and the stack of
 * pages that stands in for a list while its request is unfinished. A model is filled by one setter
 * that resets it; the view then asks for rows, and the delegate reads them back through item
 * roles, so the roles are the contract between the two. makeLeaderboardList joins a model and a
 * delegate in one view, and LoadView can take such a view as its content page.
 */
#include "features/game/sheets/leaderboard_views.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "features/game/sheets/leaderboard_texts.h"
#include "features/game/sheets/sheet_kit.h"
#include "ui/button.h"
#include "ui/fonts.h"

namespace sheets {

namespace kit = sheet_kit;

namespace {
constexpr int kRowHeight = 50;
constexpr int kBadgeWidth = 34;
// White at alpha 22 of 255, about 9%, so the line lightens whatever background lies under it.
const QColor kSeparator(255, 255, 255, 22);
const QColor kLevelIcon = QColor::fromRgba(0xFF5BD8F7);
}  // namespace

// The three colour tests are exact while the size test is a range: rank 2 gives silver at 18 px,
// rank 4 grey at 14 px, and rank 0 grey at 18 px.
RankBadgeStyle rankBadgeStyle(std::int64_t rank) {
    const bool podium = rank <= 3;
    QColor colour(150, 150, 150);
    if (rank == 1) colour = QColor::fromRgba(0xFFFFD700);
    if (rank == 2) colour = QColor::fromRgba(0xFFC0C0C0);
    if (rank == 3) colour = QColor::fromRgba(0xFFCD7F32);
    return {colour, podium ? 18 : 14};
}

// The swap must stay between the begin and end calls, which make attached views drop their old
// indexes and read the new row count.
void RankRowsModel::setRows(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// A flat list has no children, so a valid parent must report 0 rows.
int RankRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant RankRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const Row& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return row.name.isEmpty() ? QStringLiteral("—") : row.name;
    // QVariant has no constructor for long, which int64_t is on some platforms, so the rank is
    // converted to a type it holds directly.
    case rankRole: return qint64(row.rank);
    case valueRole: return row.value;
    default: return {};
    }
}

void LevelListModel::setTopLevel(std::int64_t top) {
    beginResetModel();
    // Clamping happens in 64 bits, before the narrowing to int, so a huge value cannot wrap: 12000
    // becomes 10000 and -5 becomes 0.
    top_ = int(std::clamp<std::int64_t>(top, 0, kMaxListedLevel));
    endResetModel();
}

int LevelListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || top_ < kLowestSpeedrunLevel) return 0;
    // Both ends are listed, hence the + 1: a top of 250 gives 151 rows, from row 0 for level 250
    // to row 150 for level 100.
    return top_ - kLowestSpeedrunLevel + 1;
}

QVariant LevelListModel::data(const QModelIndex& index, int role) const {
    // levelAt() does no range check of its own, so the row is checked here first.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return leaderboard_texts::levelEntry(levelAt(index.row()), lang_);
    if (role == Qt::UserRole) return levelAt(index.row());
    return {};
}

void RankRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view uses one painter for its rows; saving it keeps this row's pen, font and render hint
    // from leaking into the next.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect.adjusted(16, 0, -16, 0);
    const std::int64_t rank = index.data(RankRowsModel::rankRole).toLongLong();
    const RankBadgeStyle badge = rankBadgeStyle(rank);
    p->setPen(badge.colour);
    p->setFont(ui::Fonts::text(QStringLiteral("en"), badge.pixelSize, QFont::Bold));
    p->drawText(QRect(r.left(), r.top(), kBadgeWidth, r.height()), Qt::AlignCenter, QString::number(rank));

    // The value is measured before the name is laid out, because the name gets only the width left
    // over.
    const QString value = index.data(RankRowsModel::valueRole).toString();
    const QFont valueFont = kit::font(lang_, 14, QFont::Bold);
    const int valueWidth = QFontMetrics(valueFont).horizontalAdvance(value) + 4;
    p->setFont(valueFont);
    p->setPen(kit::kAmber);
    p->drawText(QRect(r.right() - valueWidth, r.top(), valueWidth, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                value);

    // Leaves about 12 px on either side of the name. In a 400 px row r is 368 wide; with a 60 px
    // value the name starts 46 px in and gets 368 - 34 - 24 - 60 = 250 px.
    const QRect nameRect(r.left() + kBadgeWidth + 12, r.top(), r.width() - kBadgeWidth - 24 - valueWidth, r.height());
    const QFont nameFont = kit::font(lang_, 15, QFont::Medium);
    p->setFont(nameFont);
    p->setPen(kit::kText);
    p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(nameFont).elidedText(index.data().toString(), Qt::ElideRight, nameRect.width()));

    p->setPen(QPen(kSeparator, 1));
    p->drawLine(option.rect.left() + 16, option.rect.bottom(), option.rect.right() - 16, option.rect.bottom());
    p->restore();
}

QSize RankRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {200, kRowHeight}; }

void LevelRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect.adjusted(16, 0, -16, 0);
    // Fills the full row, side margins included, and comes before the text so that the tint lies
    // beneath it.
    if (option.state & QStyle::State_MouseOver) p->fillRect(option.rect, QColor(255, 255, 255, 10));
    p->setFont(ui::Fonts::icons(20));
    p->setPen(kLevelIcon);
    p->drawText(QRect(r.left(), r.top(), 28, r.height()), Qt::AlignCenter, QString(QChar(kit::kIconTrendingUp)));
    p->setFont(kit::font(lang_, 15, QFont::Medium));
    p->setPen(kit::kText);
    // The text starts 12 px after the 28 px icon box and stops 8 px short of the 24 px chevron
    // box.
    p->drawText(r.adjusted(40, 0, -32, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    p->setFont(ui::Fonts::icons(20));
    p->setPen(kit::kDimText);
    p->drawText(QRect(r.right() - 24, r.top(), 24, r.height()), Qt::AlignCenter, QString(QChar(kit::kIconChevron)));
    p->setPen(QPen(kSeparator, 1));
    p->drawLine(option.rect.left() + 16, option.rect.bottom(), option.rect.right() - 16, option.rect.bottom());
    p->restore();
}

QSize LevelRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {200, kRowHeight}; }

// The view takes ownership of neither the model nor the delegate, so the caller must keep both
// alive as long as the list.
QListView* makeLeaderboardList(QAbstractItemModel* model, QStyledItemDelegate* delegate, QWidget* parent) {
    auto* list = new QListView(parent);
    list->setModel(model);
    list->setItemDelegate(delegate);
    // Lets the view measure one row and reuse the result, which matters with up to 9901 level
    // entries. It holds only while the delegates return the same size for every row.
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clicks are still signalled without a selection; no row stays highlighted afterwards.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setMouseTracking(true);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list->viewport()->setAutoFillBackground(false);
    return list;
}

namespace {

// Equal stretches above and below keep the child in the middle; adding it to the layout also makes
// box its parent.
QWidget* centred(QWidget* child, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

QWidget* errorRetry(l10n::Lang lang, std::function<void()> retry, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("leaderboard-error"));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(10);
    column->addStretch(1);
    column->addWidget(kit::icon(kit::kIconCloudOff, 40, kit::kDimText, box), 0, Qt::AlignHCenter);
    auto* text = kit::label(leaderboard_texts::kError.in(lang), kit::kText, kit::font(lang, 15), box);
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto* button = new ui::Button(leaderboard_texts::kRetry.in(lang), ui::Button::Style::outlined, kit::kIconRefresh, box);
    button->setObjectName(QStringLiteral("leaderboard-retry"));
    button->setColors(Qt::transparent, kit::kText);
    // The callback is moved into the connection, and box as its context ends the connection when
    // the error page is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, box, [retry = std::move(retry)] {
        // Calling an empty std::function would throw, so a view made without a retry ignores the
        // click.
        if (retry) retry();
    });
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

}  // namespace

LoadView::LoadView(l10n::Lang lang, std::function<void()> retry, QWidget* content, QWidget* parent)
    : QStackedWidget(parent), content_(content) {
    progress_ = centred(new kit::ProgressIndicator(kit::kAmber), this);
    progress_->setObjectName(QStringLiteral("leaderboard-progress"));
    error_ = errorRetry(lang, std::move(retry), this);
    hint_ = kit::label(QString(), kit::kDimText, kit::font(lang, 15), this);
    hint_->setObjectName(QStringLiteral("leaderboard-hint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    // The first page added becomes the current one, so a new LoadView shows progress until told
    // otherwise. Adding a page also hands it to the stack, the caller's content included.
    addWidget(progress_);
    addWidget(error_);
    addWidget(hint_);
    addWidget(content_);
}

void LoadView::showProgress() { setCurrentWidget(progress_); }
void LoadView::showError() { setCurrentWidget(error_); }
void LoadView::showHint(const QString& text) {
    hint_->setText(text);
    setCurrentWidget(hint_);
}
void LoadView::showContent() { setCurrentWidget(content_); }

// Content is the fallback answer, so a page added later needs its own test here.
QString LoadView::shownName() const {
    if (currentWidget() == progress_) return QStringLiteral("progress");
    if (currentWidget() == error_) return QStringLiteral("error");
    if (currentWidget() == hint_) return QStringLiteral("hint");
    return QStringLiteral("content");
}

}  // namespace sheets
