/*
 * Shows the sheets and dialogs of the group chat as coroutines that a caller awaits. Each function
 * builds a content widget, pushes it on the navigator with a dark route and suspends until that
 * route is popped. The buttons pop it through popWith, and the QVariant given there comes back
 * from the push and is turned into a typed result. An invalid variant means that nothing was
 * chosen. The blocked-users sheet differs: it loads and changes its list through the chat
 * controller while it is open and returns nothing.
 */
#include "features/group_chat/chat_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/lifetime.h"
#include "features/group_chat/chat_colors.h"
#include "features/group_chat/group_chat_texts.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/progress_ring.h"
#include "ui/text_field.h"

namespace group_chat {

using l10n::Lang;

namespace {

// These codes lie in Unicode's private use area, so they show as icons only when drawn with the
// icon font.
constexpr char16_t kIconEdit = 0xe3c9;
constexpr char16_t kIconDelete = 0xe872;
constexpr char16_t kIconFlag = 0xe153;
constexpr char16_t kIconBlock = 0xe14b;
constexpr char16_t kIconPerson = 0xe7fd;
constexpr char16_t kIconPersonOff = 0xe510;

QLabel* label(const QString& text, QWidget* parent, int pixelSize = 14, QColor color = chat_colors::text(),
              bool bold = false) {
    auto* l = new QLabel(text, parent);
    // Names and other outside text pass through here. Plain text stops QLabel from detecting
    // markup in them and rendering it as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
    return l;
}

ui::Button* textButton(const QString& text, char16_t icon, QWidget* parent, QColor color = chat_colors::text()) {
    auto* b = new ui::Button(text, ui::Button::Style::text, icon, parent);
    b->setColors(Qt::transparent, color);
    return b;
}

ui::Button* filledButton(const QString& text, QWidget* parent, QColor background, QColor foreground) {
    auto* b = new ui::Button(text, ui::Button::Style::filled, 0, parent);
    b->setColors(background, foreground);
    return b;
}

/// Pops the route of `widget` with `value`.
void popWith(QWidget* widget, QVariant value) {
    // Looks the navigator up from the widget at the moment of the click, so the widget must
    // already be on a route; otherwise nothing happens.
    if (auto* navigator = ui::Navigator::of(widget)) navigator->pop(std::move(value));
}

/// The options of a dark route for `content`, whose surface it paints dark.
ui::RouteOptions darkRoute(QWidget* content, ui::RouteKind kind, const QString& name, double maxHeightFactor = 0.4,
                           QColor surface = chat_colors::sheet(95)) {
    ui::RouteOptions options;
    options.kind = kind;
    options.name = name;
    options.maxHeightFactor = maxHeightFactor;
    // The surface is set on the content widget and not in the returned options, so calling this
    // also changes the widget.
    ui::setRouteSurface(content, surface, 20);
    return options;
}

/// A column of rows for a bottom sheet, with an optional title.
class SheetColumn : public QWidget {
public:
    explicit SheetColumn(const QString& objectName) {
        setObjectName(objectName);
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(16, 0, 16, 16);
        layout_->setSpacing(4);
    }
    QVBoxLayout* column() const { return layout_; }

private:
    QVBoxLayout* layout_;
};

QString actionName(MessageAction action) {
    switch (action) {
        case MessageAction::edit: return QStringLiteral("actionEdit");
        case MessageAction::remove: return QStringLiteral("actionDelete");
        case MessageAction::report: return QStringLiteral("actionReport");
        case MessageAction::block: return QStringLiteral("actionBlock");
    }
    // Reached only by a value outside the enum, as the switch covers the listed actions.
    return {};
}

}  // namespace

// A line without an id offers nothing, as no action could name it. Own lines can be edited or
// removed until they are deleted, while lines of others keep report and block even after deletion.
QList<MessageAction> messageActionsFor(const social::ChatLine& line) {
    if (line.messageId.isEmpty()) return {};
    if (line.mine) {
        if (line.deleted) return {};
        return {MessageAction::edit, MessageAction::remove};
    }
    return {MessageAction::report, MessageAction::block};
}

// The line is taken by value because a coroutine may outlive the caller's argument. The navigator
// is only referenced, so it must live until the sheet closes.
QCoro::Task<std::optional<MessageAction>> showMessageActions(ui::Navigator& navigator, Lang lang,
                                                             social::ChatLine line) {
    const QList<MessageAction> actions = messageActionsFor(line);
    // Leaving before the sheet is created means that no widget without a parent is left behind.
    if (actions.isEmpty()) co_return std::nullopt;
    auto* sheet = new SheetColumn(QStringLiteral("messageActions"));
    for (MessageAction action : actions) {
        const bool own = action == MessageAction::edit || action == MessageAction::remove;
        // Binding the returned pair to a const reference extends its life to the end of this loop
        // pass, so text and icon stay valid below.
        const auto& [text, icon] = [&]() -> std::pair<l10n::LocalizedText, char16_t> {
            switch (action) {
                case MessageAction::edit: return {group_chat_texts::kEdit, kIconEdit};
                case MessageAction::remove: return {group_chat_texts::kDelete, kIconDelete};
                case MessageAction::report: return {group_chat_texts::kReport, kIconFlag};
                case MessageAction::block: return {group_chat_texts::kBlock, kIconBlock};
            }
            return {group_chat_texts::kEdit, kIconEdit};
        }();
        auto* row = textButton(text.in(lang), icon, sheet);
        row->setObjectName(actionName(action));
        // The action travels as an int inside the variant and is cast back after the push. With
        // the sheet as context, the connection ends when the sheet is destroyed.
        QObject::connect(row, &QAbstractButton::clicked, sheet,
                         [sheet, action] { popWith(sheet, QVariant(static_cast<int>(action))); });
        sheet->column()->addWidget(row, 0, Qt::AlignLeft);
        // The sender's name under report and block shows whom the action concerns; own lines do
        // not need it.
        if (!own) {
            auto* name = label(line.senderName.isEmpty() ? QStringLiteral("...") : line.senderName, sheet, 12,
                               chat_colors::muted());
            name->setContentsMargins(44, 0, 0, 6);
            sheet->column()->addWidget(name);
        }
    }
    const QVariant chosen = co_await navigator.push(darkRoute(sheet, ui::RouteKind::bottomSheet, QStringLiteral("messageActions")), sheet);
    // Must come before the cast: toInt on an invalid variant gives 0, which would pass for a real
    // action.
    if (!chosen.isValid()) co_return std::nullopt;
    co_return static_cast<MessageAction>(chosen.toInt());
}

// Gives back the text exactly as it stands in the field, untrimmed and possibly empty or
// unchanged, so the caller has to check it. Only closing without saving yields nullopt.
QCoro::Task<std::optional<QString>> showEditMessageDialog(ui::Navigator& navigator, Lang lang, QString text) {
    auto* dialog = new QWidget();
    dialog->setObjectName(QStringLiteral("editMessageDialog"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(12);
    column->addWidget(label(group_chat_texts::kEditTitle.in(lang), dialog, 18, chat_colors::text(), true));
    auto* field = new ui::TextField(dialog);
    field->setObjectName(QStringLiteral("editField"));
    // Set before the text, so that a longer message is cut to the limit and the counter cannot
    // start above it.
    field->setMaxLength(social::kChatTextMax);
    field->setPlaceholderText(group_chat_texts::kTypeMessage.in(lang));
    field->setText(text);
    field->setMinimumWidth(360);
    field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 8px;"
                                        " padding: 8px; }")
                             .arg(chat_colors::text().name(), QColor(0x16, 0x17, 0x20).name(), chat_colors::primary().name()));
    column->addWidget(field);
    auto* counter = label(QString(), dialog, 11, chat_colors::muted());
    counter->setObjectName(QStringLiteral("editCounter"));
    counter->setAlignment(Qt::AlignRight);
    const auto count = [field, counter] {
        // size() counts UTF-16 units, the same measure QLineEdit uses for its limit, so an emoji
        // outside the basic plane takes 2.
        counter->setText(QStringLiteral("%1/%2").arg(field->text().size()).arg(social::kChatTextMax));
    };
    // Called once by hand because the text was set before the signal was connected; otherwise the
    // counter would stay blank until the first edit.
    count();
    QObject::connect(field, &QLineEdit::textChanged, counter, count);
    column->addWidget(counter);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = textButton(group_chat_texts::kCancel.in(lang), 0, dialog, chat_colors::primary());
    cancel->setObjectName(QStringLiteral("editCancel"));
    auto* save = filledButton(group_chat_texts::kSave.in(lang), dialog, chat_colors::primary(), chat_colors::onPrimary());
    save->setObjectName(QStringLiteral("editSave"));
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, [dialog] { popWith(dialog, QVariant()); });
    QObject::connect(save, &QAbstractButton::clicked, dialog, [dialog, field] { popWith(dialog, QVariant(field->text())); });
    // Submitting from the field ends the dialog the same way as the save button, with the current
    // text as the result.
    QObject::connect(field, &ui::TextField::submitted, dialog,
                     [dialog](const QString& value) { popWith(dialog, QVariant(value)); });
    field->setFocus();
    const QVariant result = co_await navigator.push(
        darkRoute(dialog, ui::RouteKind::dialog, QStringLiteral("editMessageDialog"), 0.4, chat_colors::dialog()), dialog);
    // Cancel pops an invalid variant, whereas saving an empty field pops a valid empty string, so
    // the two stay apart.
    if (!result.isValid()) co_return std::nullopt;
    co_return result.toString();
}

// Deletes nothing itself; it only reports whether the player agreed.
QCoro::Task<bool> showDeleteMessageDialog(ui::Navigator& navigator, Lang lang) {
    auto* dialog = new QWidget();
    dialog->setObjectName(QStringLiteral("deleteMessageDialog"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(12);
    column->addWidget(label(group_chat_texts::kDeleteTitle.in(lang), dialog, 18, chat_colors::text(), true));
    column->addWidget(label(group_chat_texts::kDeleteQuestion.in(lang), dialog, 14, chat_colors::muted()));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = textButton(group_chat_texts::kCancel.in(lang), 0, dialog, chat_colors::primary());
    cancel->setObjectName(QStringLiteral("deleteCancel"));
    auto* confirm = filledButton(group_chat_texts::kDelete.in(lang), dialog, chat_colors::danger(), Qt::white);
    confirm->setObjectName(QStringLiteral("deleteConfirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, [dialog] { popWith(dialog, QVariant(false)); });
    QObject::connect(confirm, &QAbstractButton::clicked, dialog, [dialog] { popWith(dialog, QVariant(true)); });
    auto options =
        darkRoute(dialog, ui::RouteKind::dialog, QStringLiteral("deleteMessageDialog"), 0.4, chat_colors::dialog());
    const QVariant result = co_await navigator.push(options, dialog);
    // Cancel gives false and closing without a button gives an invalid variant, so only the
    // confirm button leads to true.
    co_return result.isValid() && result.toBool();
}

// The result is the fixed key of the reason, such as "spam", and not the translated label, so it
// does not depend on the language.
QCoro::Task<std::optional<QString>> showReportReasonSheet(ui::Navigator& navigator, Lang lang) {
    auto* sheet = new SheetColumn(QStringLiteral("reportReasonSheet"));
    sheet->column()->addWidget(label(group_chat_texts::kReportReason.in(lang), sheet, 16, chat_colors::text(), true));
    const std::pair<const char*, l10n::LocalizedText> reasons[] = {
        {"spam", group_chat_texts::kReasonSpam}, {"abuse", group_chat_texts::kReasonAbuse}, {"inappropriate", group_chat_texts::kReasonInappropriate},
        {"other", group_chat_texts::kReasonOther}};
    for (const auto& [key, text] : reasons) {
        auto* row = textButton(text.in(lang), 0, sheet);
        row->setObjectName(QStringLiteral("reason_") + QLatin1String(key));
        // A QString of its own is captured by value, since the loop variables are gone by the time
        // of a click.
        const QString value = QLatin1String(key);
        QObject::connect(row, &QAbstractButton::clicked, sheet, [sheet, value] { popWith(sheet, QVariant(value)); });
        sheet->column()->addWidget(row, 0, Qt::AlignLeft);
    }
    const QVariant chosen =
        co_await navigator.push(darkRoute(sheet, ui::RouteKind::bottomSheet, QStringLiteral("reportReasonSheet")), sheet);
    if (!chosen.isValid()) co_return std::nullopt;
    co_return chosen.toString();
}

namespace {

/// The list of the blocked-users sheet: a spinning ring while loading, then the rows.
class BlockedList : public QWidget {
public:
    // The chat controller is kept as a reference and has to outlive this widget.
    BlockedList(Lang lang, social::ChatController& chat) : lang_(lang), chat_(chat) {
        setObjectName(QStringLiteral("blockedListSheet"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 0, 16, 16);
        auto* header = new QHBoxLayout();
        auto* icon = label(QString(QChar(kIconPersonOff)), this, 20, chat_colors::text());
        icon->setFont(ui::Fonts::icons(20));
        header->addWidget(icon);
        header->addWidget(label(group_chat_texts::kBlockedUsers.in(lang), this, 16, chat_colors::text(), true), 1);
        auto* close = textButton(QString(), ui::Icons::close, this);
        close->setObjectName(QStringLiteral("blockedClose"));
        connect(close, &QAbstractButton::clicked, this, [this] { popWith(this, QVariant()); });
        header->addWidget(close);
        column->addLayout(header);
        auto* divider = new QWidget(this);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: #40FFFFFF;"));
        column->addWidget(divider);
        rows_ = new QVBoxLayout();
        column->addLayout(rows_);
        column->addStretch(1);
        // Has to come last: the coroutine runs at once up to its first suspension and already
        // fills rows_ with the loading ring. Nothing awaits it, so the constructor returns while
        // the list is still loading.
        reload();
    }

    QSize sizeHint() const override { return {560, 360}; }

private:
    // Shows the ring, waits for the list and then replaces the ring with the rows or the empty
    // notice. The guard is taken before the wait because the sheet can be closed meanwhile.
    QCoro::Task<> reload() {
        const auto guard = lifetime_.guard();
        showLoading();
        const QList<social::BlockedUser> users = co_await chat_.listBlockedDetail();
        // Once the guard has failed the widget is gone, so no member may be touched after this
        // point.
        if (!guard) co_return;
        // Removes the ring, and also the rows of another reload that finished during the wait, so
        // overlapping loads do not list a user twice.
        clearRows();
        if (users.isEmpty()) {
            showText(group_chat_texts::kNoBlockedUsers.in(lang_));
            co_return;
        }
        for (const social::BlockedUser& user : users) addRow(user);
    }

    // The id is a copy because the row and button it came from are removed by the reload. The list
    // is fetched again whatever the unblock call returned, so the rows follow the controller's
    // answer and not a local guess.
    QCoro::Task<> unblock(QString id) {
        const auto guard = lifetime_.guard();
        co_await chat_.unblockUser(id);
        if (!guard) co_return;
        co_await reload();
    }

    void clearRows() {
        while (QLayoutItem* item = rows_->takeAt(0)) {
            // Deleted later and not at once, because clearing can run inside the click of a button
            // in that very row. The layout item belongs to the caller after takeAt and is freed
            // directly.
            if (QWidget* widget = item->widget()) widget->deleteLater();
            delete item;
        }
    }

    void showLoading() {
        clearRows();
        auto* ring = ui::centredProgressRing(36, chat_colors::primary(), 96, this);
        ring->setObjectName(QStringLiteral("blockedLoading"));
        rows_->addWidget(ring);
    }

    void showText(const QString& text) {
        clearRows();
        auto* status = label(text, this, 14, chat_colors::muted());
        status->setObjectName(QStringLiteral("blockedStatus"));
        status->setAlignment(Qt::AlignCenter);
        rows_->addWidget(status);
    }

    void addRow(const social::BlockedUser& user) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("blocked_") + user.id);
        auto* line = new QHBoxLayout(row);
        auto* icon = label(QString(QChar(kIconPerson)), row, 18, chat_colors::muted());
        icon->setFont(ui::Fonts::icons(18));
        line->addWidget(icon);
        // A user without a name is listed by id, so the row can still be told from others.
        line->addWidget(label(user.name.isEmpty() ? user.id : user.name, row), 1);
        auto* button = textButton(group_chat_texts::kUnblock.in(lang_), 0, row, chat_colors::primary());
        button->setObjectName(QStringLiteral("unblock"));
        // The id is captured by value, since the user list lives only as long as the reload that
        // created this row.
        connect(button, &QAbstractButton::clicked, this, [this, id = user.id] { unblock(id); });
        line->addWidget(button);
        rows_->addWidget(row);
    }

    Lang lang_;
    social::ChatController& chat_;
    // Owned by the widget's layout; it stays unset until the constructor creates it, so nothing
    // may fill rows before that.
    QVBoxLayout* rows_;
    // Declared last and therefore destroyed first, before the other members that a waiting
    // coroutine would use.
    base::Lifetime lifetime_;
};

}  // namespace

// Finishes when the sheet is closed and drops the popped value, as unblocking has already gone
// through the controller. The height factor is 0.5 instead of the default 0.4.
QCoro::Task<> showBlockedListSheet(ui::Navigator& navigator, Lang lang, social::ChatController& chat) {
    auto* sheet = new BlockedList(lang, chat);
    co_await navigator.push(darkRoute(sheet, ui::RouteKind::bottomSheet, QStringLiteral("blockedListSheet"), 0.5), sheet);
}

}  // namespace group_chat
