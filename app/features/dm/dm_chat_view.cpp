/*
 * Shows one direct-message conversation, as a full page or as a bottom sheet. The conversation
 * object holds the messages and the state of joining and sending; it reports through onChanged,
 * and refresh brings the widgets in line with it. Input goes the other way: the send button, the
 * field and scrolling near the top call into the conversation. The static show functions build the
 * view, push it as a route and, once that has closed, settle the read mark.
 */
#include "features/dm/dm_chat_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "features/board/social_error_texts.h"
#include "features/board/social_widgets.h"
#include "features/dm/dm_texts.h"
#include "state/chat_payload.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/frame.h"
#include "ui/text_field.h"
#include "ui/progress_ring.h"

namespace dm {

namespace {

using social_widgets::plainLabel;

constexpr char16_t kIconSend = 0xe163;
constexpr char16_t kIconForum = 0xe0bf;
const QColor kAccent(0x6C, 0x8C, 0xFF);
const QColor kPeerBubble(0x26, 0x2B, 0x36);
const QColor kBackground(0x14, 0x17, 0x20);
const QColor kError(0xFF, 0x8A, 0x8A);

/// One line of the conversation: own lines at the right on the accent, the peer's at the left.
QWidget* bubble(const social::DmMessage& message, int maxWidth, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("dmLine"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 2, 12, 2);
    auto* text = social_widgets::fittedLabel(message.text, row, 14,
                                             message.mine ? QColor(0x10, 0x12, 0x18) : QColor(Qt::white), maxWidth);
    text->setObjectName(message.mine ? QStringLiteral("dmMine") : QStringLiteral("dmTheirs"));
    // Setting a style sheet replaces the old one, so the bubble's rules are appended to those the
    // label already has.
    text->setStyleSheet(text->styleSheet() + QStringLiteral(" background: %1; border-radius: 14px; padding: 8px 12px;")
                                                 .arg((message.mine ? kAccent : kPeerBubble).name()));
    // The stretch takes the free width on one side: before the text it pushes own lines to the
    // right, after it the peer's stay left.
    if (message.mine) layout->addStretch(1);
    layout->addWidget(text);
    if (!message.mine) layout->addStretch(1);
    return row;
}

}  // namespace

// The peer's id is moved into the conversation but the name is copied, because the header below
// still needs it. Callbacks are connected and the first refresh is done before the conversation
// starts.
DmChatView::DmChatView(QString peerId, QString peerName, Presentation presentation, l10n::Lang lang,
                       social::DmConversation::Deps deps, QWidget* parent)
    : QWidget(parent),
      lang_(lang),
      presentation_(presentation),
      conversation_(std::make_unique<social::DmConversation>(std::move(peerId), peerName, std::move(deps))) {
    setObjectName(QStringLiteral("dmChatView"));
    // Only a page fills its own background; for a sheet showAsSheet sets a surface on the route
    // instead.
    setAutoFillBackground(presentation == Presentation::page);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(8, 4, 8, 4);
    // The navigator is looked up at the tap, since the view is pushed onto one only after it has
    // been constructed.
    const auto closeSelf = [this] {
        if (auto* navigator = ui::Navigator::of(this)) navigator->pop();
    };
    if (presentation == Presentation::page) {
        auto* back = new ui::Button(QString(), ui::Button::Style::text, ui::Icons::arrowBack, this);
        back->setObjectName(QStringLiteral("dmBack"));
        back->setColors(Qt::transparent, Qt::white);
        connect(back, &QAbstractButton::clicked, this, closeSelf);
        header->addWidget(back);
        header->addWidget(plainLabel(peerName, this, 18, Qt::white, true), 1);
    } else {
        auto* icon = plainLabel(QString(QChar(kIconForum)), this, 20, kAccent);
        icon->setFont(ui::Fonts::icons(20));
        header->addWidget(icon);
        auto* name = plainLabel(peerName, this, 16, Qt::white, true);
        name->setText(name->fontMetrics().elidedText(peerName, Qt::ElideRight, 360));
        header->addWidget(name, 1);
        auto* close = new ui::Button(QString(), ui::Button::Style::text, ui::Icons::close, this);
        close->setObjectName(QStringLiteral("dmClose"));
        close->setColors(Qt::transparent, Qt::white);
        connect(close, &QAbstractButton::clicked, this, closeSelf);
        header->addWidget(close);
    }
    column->addLayout(header);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #30FFFFFF;"));
    column->addWidget(divider);

    lineList_ = new social_widgets::BottomAnchoredList(this, QStringLiteral("dmList"), QStringLiteral("dmLines"),
                                                       QMargins(0, 12, 0, 12), 4);
    list_ = lineList_->area();
    lines_ = lineList_->body();
    column->addWidget(list_, 1);
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Coming within 200 pixels of the top asks for older lines. The check of the maximum
        // leaves out a list with nothing to scroll, whose value of 0 would otherwise count as
        // being at the top.
        if (value <= 200 && list_->verticalScrollBar()->maximum() > 0) conversation_->loadHistory(true);
    });

    // The list, this ring and the status text each have stretch 1 and take turns in the same
    // space; refresh shows exactly one: the ring while joining, else the text when there are no
    // messages, else the list.
    joining_ = ui::centredProgressRing(28, QColor(0xA0, 0xA3, 0xB4), 0, this);
    joining_->setObjectName(QStringLiteral("dmJoining"));
    column->addWidget(joining_, 1);
    status_ = plainLabel(dm_texts::kNoConversation.in(lang_), this, 14, QColor(0xA0, 0xA3, 0xB4));
    status_->setObjectName(QStringLiteral("dmStatus"));
    status_->setAlignment(Qt::AlignCenter);
    column->addWidget(status_, 1);

    error_ = plainLabel(QString(), this, 12, kError);
    error_->setObjectName(QStringLiteral("dmError"));
    error_->setWordWrap(true);
    error_->setContentsMargins(12, 4, 12, 4);
    column->addWidget(error_);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(12, 4, 8, 8);
    field_ = new ui::TextField(this);
    field_->setObjectName(QStringLiteral("dmField"));
    field_->setMaxLength(social::kChatTextMax);
    field_->setPlaceholderText(dm_texts::kInputHint.in(lang));
    field_->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: transparent; border: none; padding: 6px; }"));
    bar->addWidget(field_, 1);
    send_ = new ui::Button(QString(), ui::Button::Style::text, kIconSend, this);
    send_->setObjectName(QStringLiteral("dmSend"));
    send_->setColors(Qt::transparent, kAccent);
    bar->addWidget(send_);
    column->addLayout(bar);
    connect(send_, &QAbstractButton::clicked, this, [this] { sendFromField(); });
    connect(field_, &ui::TextField::submitted, this, [this](const QString&) { sendFromField(); });

    // Connected before start is called, so that no change goes unnoticed. The refresh after it,
    // with an empty change, sets the first visibility of list, ring, status and error.
    conversation_->onChanged = [this](social::DmConversation::Change change) { refresh(change); };
    refresh({});
    // The view can be destroyed before the frame is over; the guard then keeps the callback from
    // touching it.
    ui::Frame::addPostFrameCallback([guard = lifetime_.guard(), this] {
        if (guard) conversation_->start();
    });
}

// Asks for 40 % of the navigator's height. Without a navigator 720 stands in, which gives 288.
QSize DmChatView::sizeHint() const {
    const QWidget* navigator = ui::Navigator::of(this);
    return {640, int((navigator ? navigator->height() : 720) * 0.4)};
}

// A general failure is shown with its detail as it is, while a send failure is first turned into a
// text in the view's language. The return after the switch serves a value outside the listed
// kinds.
QString DmChatView::errorText() const {
    using Kind = social::DmConversation::ErrorKind;
    switch (conversation_->errorKind()) {
        case Kind::none: return {};
        case Kind::noConnection: return dm_texts::kNoConnection.in(lang_);
        case Kind::failure: return conversation_->errorDetail();
        case Kind::sendFailure: return social_error_texts::dmSendError(conversation_->errorDetail(), lang_);
    }
    return {};
}

// The single place where the widgets follow the conversation. The scroll bar is read first because
// rebuilding the lines changes its range, and keepPlace needs the old numbers.
void DmChatView::refresh(social::DmConversation::Change change) {
    QScrollBar* bar = list_->verticalScrollBar();
    const int oldMax = bar->maximum();
    const int oldValue = bar->value();
    // The bubbles are rebuilt when the count differs or a flag says that lines came in. Other
    // changes, such as sending starting or an error appearing, leave them alone and only update
    // the widgets below.
    if (conversation_->messages().size() != shownCount_ || change.prepended || change.toBottom) rebuildLines();
    const bool empty = conversation_->messages().isEmpty();
    list_->setVisible(!empty && !conversation_->joining());
    joining_->setVisible(conversation_->joining());
    status_->setVisible(empty && !conversation_->joining());
    const QString error = errorText();
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
    send_->setBusy(conversation_->sending());
    // The field empties as soon as the channel has the message, before the thread list hears of it.
    if (change.accepted) field_->clear();
    if (change.toBottom) {
        // The new lines get their final layout after this call, so the maximum is read one frame
        // later; reading it now could stop short of the last line.
        ui::Frame::addPostFrameCallback([guard = lifetime_.guard(), this] {
            if (guard) list_->verticalScrollBar()->setValue(list_->verticalScrollBar()->maximum());
        });
    } else if (change.prepended) {
        lineList_->keepPlace(oldMax, oldValue);
    }
}

// Takes 70 % of the top-level window, not of this view, whose width may not be settled yet. A
// window of 400 gives 280; one of 150 would give 105 and gets the minimum of 120.
int DmChatView::bubbleMaxWidth() const { return std::max(120, int(window()->width() * 0.7)); }

// Adjusts the existing bubbles instead of rebuilding them. They are recognised by the two object
// names set in bubble, so a renamed bubble would keep its old width.
void DmChatView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int maxWidth = bubbleMaxWidth();
    for (QLabel* text : lines_->findChildren<QLabel*>()) {
        const QString name = text->objectName();
        if (name == QStringLiteral("dmMine") || name == QStringLiteral("dmTheirs")) text->setMaximumWidth(maxWidth);
    }
}

// Starts from an empty list each time, so the order is that of the conversation. shownCount_ has
// to be updated along with it, as refresh compares against it to tell whether lines are missing.
void DmChatView::rebuildLines() {
    lineList_->clearLines();
    const int maxWidth = bubbleMaxWidth();
    for (const social::DmMessage& message : conversation_->messages()) lineList_->addLine(bubble(message, maxWidth, lines_));
    shownCount_ = int(conversation_->messages().size());
    lines_->adjustSize();
}

// Leaves the field as it is: refresh clears it once the conversation reports the message as
// accepted, so a text that could not be sent is still there to try again.
QCoro::Task<> DmChatView::sendFromField() {
    co_await conversation_->send(field_->text());
}

namespace {

/// Once the conversation has closed: when a line of the peer was read live in it, the thread is marked
/// read before the caller goes on (a thread list reloads then, and would count that line as unread).
QCoro::Task<> markReadLiveLines(std::function<std::optional<social::DmRepository>()> repository, QString peerId,
                                std::shared_ptr<const bool> readLive) {
    // The flag is read only now, after the close, and through shared ownership, so it holds the
    // final value even when the view is gone. Nothing is marked if no line was read live or no
    // repository can be had.
    if (!*readLive || !repository) co_return;
    const std::optional<social::DmRepository> current = repository();
    if (!current) co_return;
    // A failure is not shown: the thread is marked again when the conversation is next opened.
    co_await current->threadRead(peerId);
}

}  // namespace

QCoro::Task<> DmChatView::show(ui::Navigator& navigator, l10n::Lang lang, social::DmConversation::Deps deps,
                               QString peerId, QString peerName) {
    // Copied before deps is moved into the view, since it is needed after the route has closed.
    // The peer's id is passed by copy for the same reason.
    auto repository = deps.repository;
    auto* view = new DmChatView(peerId, std::move(peerName), Presentation::page, lang, std::move(deps));
    // Fetched before the push, because the view must not be used once the route has ended.
    const auto readLive = view->conversation().readLive();
    ui::RouteOptions options;
    options.kind = ui::RouteKind::page;
    options.name = QStringLiteral("/dm");
    // Resumes when the route is closed. The caller waits for the read mark as well, so a thread
    // list it reloads next already counts those lines as read.
    co_await navigator.push(options, view);
    co_await markReadLiveLines(std::move(repository), std::move(peerId), readLive);
}

// Takes the same steps in the same order as show. What differs is the route: a bottom sheet of
// limited height with its own surface, since the view paints no background in this presentation.
QCoro::Task<> DmChatView::showAsSheet(ui::Navigator& navigator, l10n::Lang lang, social::DmConversation::Deps deps,
                                      QString peerId, QString peerName) {
    auto repository = deps.repository;
    auto* view = new DmChatView(peerId, std::move(peerName), Presentation::sheet, lang, std::move(deps));
    const auto readLive = view->conversation().readLive();
    ui::RouteOptions options;
    options.kind = ui::RouteKind::bottomSheet;
    options.name = QStringLiteral("dmSheet");
    options.maxHeightFactor = 0.95;
    ui::setRouteSurface(view, QColor(0x14, 0x17, 0x20, 0xF2), 18);
    co_await navigator.push(options, view);
    co_await markReadLiveLines(std::move(repository), std::move(peerId), readLive);
}

}  // namespace dm
