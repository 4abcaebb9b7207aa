/*
 * Lets the player spread level-up points over the stats and send them to the server as one batch.
 * Clicks change only the local allocation_, and refresh() redraws all widgets from it and from the
 * game's lvUpPoints, which also triggers a redraw when it changes. Applying goes through a
 * confirmation dialog, then sends the batch, clears the allocation and starts a delayed check that
 * the spent total has risen. Both the confirmation and the check can outlast the dialog, so they
 * test a lifetime guard before touching it.
 */
#include "features/game/sheets/lv_up_stat_choice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

#include "features/game/render/iso_hunt_game.h"
#include "features/game/sheets/lv_up_stat_texts.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/navigator.h"

namespace sheets {

namespace {

const QColor kStatAmber(255, 160, 0);
const QColor kStatGrey(150, 150, 150);
const QColor kStatText(32, 32, 40);
constexpr char16_t kStatIconRemove = 0xe15b;
constexpr char16_t kStatIconAdd = 0xe145;

struct StatLook {
    char16_t icon;
    QColor colour;
};
// The table is indexed by the numeric value of the key, so its entries must follow the order of
// StatKey, with one entry for each key.
StatLook lookOf(StatKey key) {
    static const StatLook looks[] = {
        {0xe3e7, QColor(230, 90, 50)},    // flash_on
        {0xe87d, QColor(220, 60, 70)},    // favorite
        {0xe3a5, QColor(60, 160, 90)},    // blur_on
        {0xe32a, QColor(100, 120, 140)},  // security
        {0xe01f, QColor(200, 150, 0)},    // fast_forward
        {0xe566, QColor(0, 150, 170)},    // directions_run
        {0xe91c, QColor(40, 120, 220)},   // opacity
        {0xe1b3, QColor(230, 120, 0)},    // gps_fixed
    };
    return looks[std::size_t(key)];
}

QLabel* plainLabel(const QString& text, QWidget* parent, int pixelSize, QFont::Weight weight, l10n::Lang lang,
                   QColor colour = kStatText) {
    auto* label = new QLabel(text, parent);
    // Plain text keeps characters such as < in a label from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::Fonts::text(l10n::langCode(lang), pixelSize, weight));
    // name() gives #rrggbb without alpha, so a translucent colour would be drawn opaque.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

ui::Button* smallButton(const QString& label, char16_t icon, QWidget* parent, int width) {
    auto* button = new ui::Button(label, ui::Button::Style::outlined, icon, parent);
    button->setFixedSize(width, 32);
    return button;
}

}  // namespace

// Labels start empty and refresh() fills them at the end. It touches every row as well as the
// Reset and Apply buttons, so it must not run before all of them exist.
LvUpStatChoiceDialog::LvUpStatChoiceDialog(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent)
    : QWidget(parent), game_(game), lang_(lang) {
    setObjectName(QStringLiteral("lvUpStatChoice"));
    setFont(ui::Fonts::text(l10n::langCode(lang)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    title_ = plainLabel(QString(), this, 18, QFont::Bold, lang);
    title_->setObjectName(QStringLiteral("statTitle"));
    column->addWidget(title_);
    text_ = plainLabel(QString(), this, 13, QFont::Normal, lang, QColor(80, 80, 90));
    text_->setObjectName(QStringLiteral("statText"));
    text_->setWordWrap(true);
    column->addWidget(text_);
    remaining_ = plainLabel(QString(), this, 14, QFont::DemiBold, lang);
    remaining_->setObjectName(QStringLiteral("statRemaining"));
    column->addWidget(remaining_);
    // Rows are appended to the dialog's own layout, so this call's place puts them between the
    // remaining count and the action buttons.
    for (StatKey key : kStatOrder) buildRow(key, this);

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    reset_ = new ui::Button(lv_up_stat_texts::kReset.in(lang), ui::Button::Style::text, 0, this);
    reset_->setObjectName(QStringLiteral("statReset"));
    // Drops only the pending points, which have not been sent; points already spent stay as they
    // are.
    connect(reset_, &QAbstractButton::clicked, this, [this] {
        allocation_.reset();
        refresh();
    });
    actions->addWidget(reset_);
    apply_ = new ui::Button(QString(), ui::Button::Style::filled, 0, this);
    apply_->setObjectName(QStringLiteral("statApply"));
    connect(apply_, &QAbstractButton::clicked, this, [this] { confirmApply(); });
    actions->addWidget(apply_);
    column->addLayout(actions);

    // Redraws when the point counts change while the dialog is open, for example after a level-up.
    eventSubscription_ = game_.lvUpPoints.listen([this](const auto&) { refresh(); });
    refresh();
}

// Read on each call instead of stored, so rows and click handlers use the same current limit.
int LvUpStatChoiceDialog::cap() const { return core::StatChoiceValues::instance().maxPointsPerStat; }

void LvUpStatChoiceDialog::buildRow(StatKey key, QWidget* parent) {
    const QString name = statKeyName(key);
    const StatLook look = lookOf(key);
    auto* line = new QHBoxLayout();
    line->setSpacing(6);
    auto* icon = new QLabel(QString(QChar(look.icon)), parent);
    icon->setFont(ui::Fonts::icons(20));
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(look.colour.name()));
    line->addWidget(icon);
    auto* labels = new QVBoxLayout();
    labels->setSpacing(0);
    labels->addWidget(plainLabel(lv_up_stat_texts::statLabel(key, lang_), parent, 14, QFont::DemiBold, lang_));
    // Stored by key value and not by display position, so kStatOrder can be rearranged without
    // breaking the lookup in refresh().
    Row& row = rows_[std::size_t(key)];
    row.progress = plainLabel(QString(), parent, 12, QFont::Normal, lang_, look.colour);
    row.progress->setObjectName(name + QStringLiteral("_progress"));
    labels->addWidget(row.progress);
    line->addLayout(labels, 1);
    row.minus = smallButton(QString(), kStatIconRemove, parent, 36);
    row.minus->setObjectName(name + QStringLiteral("_minus"));
    connect(row.minus, &QAbstractButton::clicked, this, [this, key] {
        allocation_.remove(key);
        refresh();
    });
    line->addWidget(row.minus);
    row.pending = plainLabel(QString(), parent, 15, QFont::Bold, lang_);
    row.pending->setObjectName(name + QStringLiteral("_pending"));
    row.pending->setAlignment(Qt::AlignCenter);
    row.pending->setFixedWidth(32);
    line->addWidget(row.pending);
    row.plus = smallButton(QString(), kStatIconAdd, parent, 36);
    row.plus->setObjectName(name + QStringLiteral("_plus"));
    connect(row.plus, &QAbstractButton::clicked, this, [this, key] {
        // The event is read again at the click, and the limits are checked against it, so the
        // handler does not depend on the button's enabled state from the last refresh.
        const auto& event = game_.lvUpPoints.value();
        if (!allocation_.canAdd(key, spentOf(key, event, core::StatChoiceValues::instance()), cap(),
                                allocation_.remaining(event)))
            return;
        allocation_.add(key);
        refresh();
    });
    line->addWidget(row.plus);
    row.max = smallButton(QString(), 0, parent, 64);
    row.max->setObjectName(name + QStringLiteral("_max"));
    connect(row.max, &QAbstractButton::clicked, this, [this, key] {
        const auto& event = game_.lvUpPoints.value();
        // Works from the same three figures as the plus button: points already spent on the stat,
        // the cap, and the points still unallocated.
        allocation_.addMax(key, spentOf(key, event, core::StatChoiceValues::instance()), cap(),
                           allocation_.remaining(event));
        refresh();
    });
    line->addWidget(row.max);
    // The cast relies on the constructor having installed a QVBoxLayout before the first row is
    // built.
    static_cast<QVBoxLayout*>(layout())->addLayout(line);
}

// Recomputes every text and enabled state instead of updating parts, so each change to allocation_
// needs just one call here afterwards.
void LvUpStatChoiceDialog::refresh() {
    const auto& event = game_.lvUpPoints.value();
    const core::StatChoiceValues& values = core::StatChoiceValues::instance();
    const int points = allocation_.points(event);
    const int allocated = allocation_.allocated();
    // With 5 points and 3 allocated, this is 2 and the label ends in "2 / 5". It turns negative if
    // the game's points fall below what is already allocated.
    const int remaining = points - allocated;
    title_->setText(points < 1 ? lv_up_stat_texts::kTitleWithoutPoints.in(lang_) : lv_up_stat_texts::kTitleWithPoints.in(lang_));
    text_->setText(points < 1 ? lv_up_stat_texts::kNoPoints.in(lang_) : lv_up_stat_texts::kInstruction.in(lang_));
    remaining_->setText(lv_up_stat_texts::kRemaining.in(lang_) + QString::number(remaining) + QStringLiteral(" / ") +
                        QString::number(points));
    remaining_->setStyleSheet(QStringLiteral("color: %1;").arg((remaining >= 1 ? kStatAmber : kStatGrey).name()));
    for (StatKey key : kStatOrder) {
        Row& row = rows_[std::size_t(key)];
        const int spent = spentOf(key, event, values);
        const int pending = allocation_.pending(key);
        const bool maxed = allocation_.maxed(key, spent, cap());
        const bool canAdd = allocation_.canAdd(key, spent, cap(), remaining);
        // Pending points count as if spent: 4 spent and 2 pending show as 6 before the slash. The
        // per-point text is inserted last, so a percent sign in it cannot be taken for a marker by
        // a later arg().
        row.progress->setText(QStringLiteral("%1/%2   %3").arg(spent + pending).arg(cap()).arg(perPointText(key, values)));
        row.pending->setText(QString::number(pending));
        row.pending->setStyleSheet(QStringLiteral("color: %1;").arg((pending >= 1 ? kStatAmber : kStatGrey).name()));
        row.minus->setEnabled(allocation_.canRemove(key));
        // Plus and Max share one condition, since both need room under the cap and a point left to
        // give.
        row.plus->setEnabled(canAdd);
        row.max->setEnabled(canAdd);
        row.max->setText(maxed ? QStringLiteral("MAX") : lv_up_stat_texts::kMax.in(lang_));
    }
    reset_->setEnabled(allocated >= 1);
    apply_->setText(lv_up_stat_texts::applyLabel(allocated, lang_));
    // The second test blocks an allocation larger than the available points, such as 3 allocated
    // when only 2 are left; Reset stays enabled to clear it.
    apply_->setEnabled(allocated >= 1 && remaining >= 0);
    // The label changes length with the count, so the layout is told to ask for the button's size
    // again.
    apply_->updateGeometry();
}

QCoro::Task<> LvUpStatChoiceDialog::confirmApply() {
    // Taken before the first suspension, while the dialog surely exists, so that it can be tested
    // after the wait.
    const auto guard = lifetime_.guard();
    ui::Navigator* navigator = ui::Navigator::of(this);
    const int total = allocation_.allocated();
    if (navigator == nullptr || total < 1) co_return;
    QStringList summary;
    // Stats without pending points are left out of the summary.
    for (StatKey key : kStatOrder)
        if (allocation_.pending(key) > 0) summary << lv_up_stat_texts::summaryLine(key, allocation_.pending(key), lang_);

    auto* dialog = new QWidget();
    dialog->setObjectName(QStringLiteral("statConfirmDialog"));
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(plainLabel(lv_up_stat_texts::kConfirmTitle.in(lang_), dialog, 17, QFont::Bold, lang_));
    auto* body = plainLabel(summary.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + lv_up_stat_texts::totalSentence(total, lang_),
                            dialog, 14, QFont::Normal, lang_);
    body->setObjectName(QStringLiteral("statConfirmText"));
    body->setWordWrap(true);
    column->addWidget(body);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new ui::Button(lv_up_stat_texts::kCancel.in(lang_), ui::Button::Style::text, 0, dialog);
    cancel->setObjectName(QStringLiteral("statConfirmCancel"));
    auto* ok = new ui::Button(lv_up_stat_texts::kOk.in(lang_), ui::Button::Style::text, 0, dialog);
    ok->setObjectName(QStringLiteral("statConfirmOk"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    // The value given to pop() is what the co_await below receives as its answer.
    connect(cancel, &QAbstractButton::clicked, dialog, [navigator] { navigator->pop(QVariant(false)); });
    connect(ok, &QAbstractButton::clicked, dialog, [navigator] { navigator->pop(QVariant(true)); });
    const QVariant answer = co_await navigator->showDialog(dialog, QStringLiteral("statConfirmDialog"), false);
    // The guard comes first because the members may be gone by now. An invalid QVariant converts
    // to false, so anything but an explicit OK counts as a cancel and keeps the allocation.
    if (!guard || !answer.toBool()) co_return;

    // Spent points, not unspent ones, tell whether the server took the batch: a level-up during the
    // check adds unspent points whether or not the batch was applied.
    const int spentBefore = totalSpent(game_.lvUpPoints.value(), core::StatChoiceValues::instance());
    // Must be built before reset(), which clears the counts it is made from.
    const QList<int> batch = allocation_.batch();
    if (const auto& send = game_.callbacks().onChooseStatBatch) send(batch);
    // Cleared once the batch is handed over, so that the same points are not shown as both spent
    // and pending when the spent counts rise.
    allocation_.reset();
    refresh();
    verifyServerApplied(spentBefore, total);
}

// Compares spent totals after a delay. With 12 spent before and 3 sent, 15 or more passes quietly,
// while 14 brings up the notice.
void LvUpStatChoiceDialog::verifyServerApplied(int spentBefore, int total) {
    if (total <= 0) return;
    // Captures the two numbers by value, because the coroutine that passed them has finished when
    // the timer fires.
    game_.scheduler().singleShot(kVerifyDelayMs, [this, guard = lifetime_.guard(), spentBefore, total] {
        // The guard must be tested before isVisible(), which needs a living dialog. A hidden
        // dialog gives no notice.
        if (!guard || !isVisible()) return;
        const int spentNow = totalSpent(game_.lvUpPoints.value(), core::StatChoiceValues::instance());
        // At least, not exactly: points from another batch may have raised the total further in
        // the meantime.
        if (spentNow >= spentBefore + total) return;
        ui::Navigator* navigator = ui::Navigator::of(this);
        if (navigator == nullptr) return;
        ui::SnackBar bar;
        bar.text = lv_up_stat_texts::kNotApplied.in(lang_);
        bar.durationMs = 3000;
        bar.objectName = QStringLiteral("statNotApplied");
        navigator->showSnackBar(bar);
    });
}

// Completes when the dialog closes. Both references are used after the call has returned to its
// caller, so the navigator and the game must outlive the dialog.
QCoro::Task<> showLvUpStatChoiceMenu(ui::Navigator& navigator, game::IsoHuntGame& game, l10n::Lang lang) {
    co_await navigator.showDialog(new LvUpStatChoiceDialog(game, lang), QStringLiteral("lvUpStatChoice"), true);
}

}  // namespace sheets
