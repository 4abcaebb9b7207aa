/*
 * Shows a bar of actions for the player selected in the game and opens a small popup with the
 * further ones. The game's values drive it: a change of selection, party, invite or trade request
 * makes rebuild() drop the panel and build a new one, so no button has to be updated in place.
 * Presses go back to the game or the host. The panel gets its size and line breaks only when
 * place() calls layoutFor(). The menu's callback and the chat lookup check alive_ before they
 * touch the bar again.
 */
#include "features/game/hud/selected_player_bar.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/party_texts.h"
#include "features/game/hud/party_widgets.h"
#include "ui/elided_label.h"
#include "ui/fonts.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace hud {

namespace {

// The same gap separates the items in a line and the lines from each other.
constexpr int kBarGap = 6;
constexpr int kBarPadding = 10;
constexpr QRgb kFlagYellow = 0xFFFFD66B;

/// The bar's panel: a translucent rounded box with an accent border; its items wrap into centred
/// lines 6 px apart.
class WrapPanel : public QWidget {
public:
    WrapPanel() { setAttribute(Qt::WA_TranslucentBackground); }

    void add(QWidget* item) {
        // The panel becomes the Qt parent and so deletes the item along with itself; items_ only
        // borrows the pointers and keeps the order of adding. A new item has no place until the
        // next layoutFor().
        item->setParent(this);
        items_.push_back(item);
    }

    /// An item's size: the fixed one where it has one, else its preferred one.
    static QSize itemSize(const QWidget* item) {
        // setFixedSize() makes the minimum and maximum equal, whereas a widget without limits has
        // them far apart, so equality marks a fixed size.
        return item->minimumSize() == item->maximumSize() ? item->minimumSize() : item->sizeHint();
    }

    /// Lays the items out for a maximum width and takes the size that needs.
    void layoutFor(int maxWidth) {
        const int inner = std::max(0, maxWidth - 2 * kBarPadding);
        std::vector<std::vector<QWidget*>> lines(1);
        int lineWidth = 0;
        // Items fill a line greedily in the order they were added. With an inner width of 280,
        // items of 170, 38 and 100 px give 170, then 170 + 6 + 38 = 214, then 320, which is too
        // much, so the third starts a new line at 100.
        for (QWidget* item : items_) {
            // An item wider than the panel is cut down to the inner width; the same limit must
            // apply in lineExtent() and in the geometry below, or the centring would be off.
            const int w = std::min(inner, itemSize(item).width());
            const int needed = lines.back().empty() ? w : lineWidth + kBarGap + w;
            if (!lines.back().empty() && needed > inner) {
                lines.emplace_back();
                lineWidth = w;
            } else {
                lineWidth = needed;
            }
            lines.back().push_back(item);
        }
        // The panel is only as wide as its widest line, not the full maximum width; shorter lines
        // are centred against that.
        int widest = 0;
        for (const auto& line : lines) widest = std::max(widest, lineExtent(line, inner));
        int y = kBarPadding;
        for (const auto& line : lines) {
            int height = 0;
            for (QWidget* item : line) height = std::max(height, itemSize(item).height());
            int x = kBarPadding + (widest - lineExtent(line, inner)) / 2;
            for (QWidget* item : line) {
                const QSize s(std::min(inner, itemSize(item).width()), itemSize(item).height());
                // Items of different heights share the middle of their line.
                item->setGeometry(QRect(QPoint(x, y + (height - s.height()) / 2), s));
                x += s.width() + kBarGap;
            }
            y += height + kBarGap;
        }
        // The loop adds a gap after the last line too, so one is taken off again. Two lines of 38
        // px leave y at 10 + 44 + 44 = 98, and the height becomes 98 - 6 + 10 = 102.
        setFixedSize(widest + 2 * kBarPadding, y - kBarGap + kBarPadding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The half pixel inset puts the middle of the 1 px border on pixel centres, which keeps it
        // sharp and inside the widget.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        paintSoftShadow(p, box, QColor(0, 0, 0, 90), 10, 0, QPointF(0, 3));
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, QColor(0xE01A2636));
        fill.setColorAt(1, QColor(0xD00A111B));
        p.fillPath(box, fill);
        p.setPen(QPen(withAlpha(QColor(kCyan), 0.45), 1));
        p.drawPath(box);
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }  // the panel is not the world

private:
    static int lineExtent(const std::vector<QWidget*>& line, int inner) {
        int w = 0;
        for (QWidget* item : line) w += std::min(inner, itemSize(item).width());
        // There is one gap fewer than items: 100 and 38 px take 144. The lower limit keeps an
        // empty line, as in a panel without items, at 0 instead of -6.
        return w + kBarGap * std::max(0, int(line.size()) - 1);
    }

    std::vector<QWidget*> items_;
};

/// An action of the bar: the icon in its colour and the light label on a tint of it.
QAbstractButton* buildContextActionButton(l10n::Lang lang, QColor color, char16_t icon, const QString& label,
                                          std::function<void()> onPress) {
    QFont labelFont = ui::Fonts::text(l10n::langCode(lang), 13, QFont::Black);
    labelFont.setPixelSize(13);  // 12.5 px rounded to a whole pixel
    auto* button = new PaintedButton(
        label,
        [color, icon, label, labelFont](QPainter& p, const QRectF& box) {
            QPainterPath shape;
            shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
            p.fillPath(shape, withAlpha(color, 0.13));
            p.setPen(QPen(withAlpha(color, 0.55), 1));
            p.drawPath(shape);
            const int textWidth = QFontMetrics(labelFont).horizontalAdvance(label);
            // Icon, 6 px gap and label are centred as one group, so a short label in a button of
            // the minimum width does not cling to the left.
            const double start = box.center().x() - (15 + 6 + textWidth) / 2.0;
            p.setPen(color);
            p.setFont(ui::Fonts::icons(15));
            p.drawText(QRectF(start, box.top(), 15, box.height()), Qt::AlignCenter, glyphText(icon));
            p.setPen(QColor(kLightText));
            p.setFont(labelFont);
            p.drawText(QRectF(start + 21, box.top(), textWidth + 2, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       label);
        },
        std::move(onPress));
    // The sum must match the group drawn above plus 10 px on each side. A 60 px label gives 101,
    // and the group then starts at exactly 10; labels up to 47 px get the minimum of 88.
    const int width = std::max(88, 10 + 15 + 6 + QFontMetrics(labelFont).horizontalAdvance(label) + 10);
    button->setFixedSize(width, 38);
    return button;
}

/// A square 38 px button holding one icon on a faint tint.
QAbstractButton* squareIconButton(char16_t icon, QColor color, QColor fill, const QString& label,
                                  std::function<void()> onPress) {
    auto* button = new PaintedButton(
        label,
        [icon, color, fill](QPainter& p, const QRectF& box) {
            QPainterPath shape;
            shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
            p.fillPath(shape, fill);
            p.setPen(QPen(withAlpha(color, 0.35), 1));
            p.drawPath(shape);
            p.setPen(color);
            p.setFont(ui::Fonts::icons(18));
            p.drawText(box, Qt::AlignCenter, glyphText(icon));
        },
        std::move(onPress));
    button->setFixedSize(38, 38);
    button->setToolTip(label);
    return button;
}

/// The pill-shaped status "✓ Member".
QWidget* buildContextStatusChip(l10n::Lang lang, const QString& text) {
    const QFont font = ui::Fonts::text(l10n::langCode(lang), 12, QFont::ExtraBold);
    auto* chip = new TintedBox(withAlpha(QColor(kCyan), 0.13), withAlpha(QColor(kCyan), 0.38), 19);
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(14, 0, 14, 0);
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QColor(kCyan).name()));
    layout->addWidget(label);
    // The 28 px are the two side margins of the layout, with 2 px to spare for the text. At a
    // height of 38 the corner radius of 19 makes the ends half circles.
    chip->setFixedSize(QFontMetrics(font).horizontalAdvance(text) + 28 + 2, 38);
    return chip;
}

}  // namespace

// --- Overflow menu -------------------------------------------------------------------------------

SelectedPlayerMenu::SelectedPlayerMenu(std::vector<Entry> entries, QRect anchor, l10n::Lang lang,
                                       std::function<void(const QString&)> onSelected, QWidget* parent)
    : ui::PopupLayer(parent), onSelected_(std::move(onSelected)) {
    setObjectName(QStringLiteral("remote-player-more-menu"));
    auto* box = new TintedBox(QColor(0xF2161E29), withAlpha(Qt::white, 0.1), 8, this);
    setBox(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    const QFont font = ui::Fonts::text(l10n::langCode(lang), 13);
    int width = 112;
    // All rows share the width of the longest label: 16 px margin, 18 px icon, 10 px gap, text, 16
    // px margin. A label of 80 px gives 140; the result stays between 112 and 168.
    for (const Entry& e : entries)
        width = std::max(width, 16 + 18 + 10 + QFontMetrics(font).horizontalAdvance(e.label) + 16);
    width = std::min(width, 168);
    for (const Entry& e : entries) {
        auto* button = new PaintedButton(
            e.label,
            [e, font](QPainter& p, const QRectF& box) {
                p.setPen(e.color);
                p.setFont(ui::Fonts::icons(18));
                p.drawText(QRectF(box.left() + 16, box.top(), 18, box.height()), Qt::AlignCenter, glyphText(e.icon));
                p.setPen(QColor(kLightText));
                p.setFont(font);
                p.drawText(box.adjusted(16 + 18 + 10, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, e.label);
            },
            [this, value = e.value] { choose(value); });
        button->setObjectName(QStringLiteral("remote-player-menu-") + e.value);
        button->setFixedHeight(40);
        buttons_.push_back(button);
        column->addWidget(button);
    }
    // The 8 px are the column's margins above and below, and each row is 40 px: three entries make
    // 128. The size must be set before the box is placed, because the position is worked out
    // upwards from its height.
    box->setFixedSize(width, 8 + 40 * int(entries.size()));
    // Over the button where it fits, kept inside the screen.
    placeBox(QPoint(anchor.right() + 1 - width, anchor.top() - box->height() - 4));
}

void SelectedPlayerMenu::choose(const QString& value) {
    // The popup is dismissed before the choice is passed on, so the action does not start with the
    // menu still waiting for an answer.
    dismiss();
    if (onSelected_) callCopy(onSelected_, value);
}

// --- The bar -------------------------------------------------------------------------------------

SelectedPlayerBar::SelectedPlayerBar(game::IsoHuntGame& game, l10n::Lang lang, SelectedPlayerHost host,
                                     QWidget* parent)
    : QWidget(parent), game_(game), lang_(lang), host_(std::move(host)) {
    setObjectName(QStringLiteral("selected-player-slot"));
    setAttribute(Qt::WA_TranslucentBackground);
    const auto again = [this](const auto&) { rebuild(); };
    // Only a change of the selection restarts the auto-close timer. The other values below rebuild
    // the panel but do not give the player more time.
    subscriptions_.push_back(game_.selectedPc.listen([this](const auto&) {
        rebuild();
        syncRemotePcMenuAutoClose();
    }));
    subscriptions_.push_back(game_.partyState.listen(again));
    subscriptions_.push_back(game_.partyMembers.listen(again));
    subscriptions_.push_back(game_.sentInvite.listen(again));
    subscriptions_.push_back(game_.sentTradeRequestSid.listen(again));
    // These two calls cover a player who was already selected before the bar was built.
    rebuild();
    syncRemotePcMenuAutoClose();
}

SelectedPlayerBar::~SelectedPlayerBar() {
    *alive_ = false;
    // The timer and the subscriptions hold callbacks on this bar, so they end before its members
    // go.
    remotePcAutoCloseTimer_.cancel();
    subscriptions_.clear();
    // The menu was given the navigator as its parent, not this bar, so it does not go with the
    // bar's children. Deleting a null pointer does nothing when no menu is open.
    delete menu_.data();
}

void SelectedPlayerBar::rebuild() {
    // A rebuild can start inside a click on one of the panel's own buttons, for example when the
    // close button clears the selection. Deleting the panel at once would destroy the button while
    // its handler still runs; deleteLater() waits for the event loop, and hide() takes the old
    // panel off the screen until then.
    if (panel_) {
        panel_->hide();
        panel_->deleteLater();
    }
    // These point into the old panel, so all are reset before the early return below.
    // cancelInvite_ stays null unless the new panel shows a sent invite.
    panel_ = partyItem_ = nullptr;
    close_ = cancelInvite_ = trade_ = chat_ = more_ = nullptr;
    const auto selected = game_.selectedPc.value();
    if (!selected) {
        hide();
        return;
    }
    panel_ = buildContextActionBar(*selected);
    panel_->setParent(this);
    panel_->show();
    // Without a parent there is no layer size to lay out for; the panel then waits for a later
    // place().
    if (parentWidget()) place(parentWidget()->size());
    show();
    raise();
}

QWidget* SelectedPlayerBar::buildContextActionBar(const game::SelectedRemotePc& selected) {
    const QString code = l10n::langCode(lang_);
    auto* bar = new WrapPanel;
    bar->setObjectName(QStringLiteral("remote-player-context-panel"));

    auto* who = new QWidget;
    auto* whoRow = new QHBoxLayout(who);
    whoRow->setContentsMargins(0, 0, 0, 0);
    whoRow->setSpacing(8);
    whoRow->addWidget(tintedTile(QColor(kCyan), 0.2, 0.6, 17, 34, partyIconLabel(Glyph::person, 18, QColor(kCyan))));
    auto* name = new ui::ElidedLabel(selected.name, QColor(kLightText), ui::Fonts::text(code, 14, QFont::Black));
    name->setObjectName(QStringLiteral("remote-player-name"));
    whoRow->addWidget(name, 1);
    const int nameWidth = QFontMetrics(name->font()).horizontalAdvance(selected.name) + 2;
    // The tile takes 34 px and the gap 8, so the name has at most 128 px left. A name of 100 px
    // gives 34 + 8 + 102 = 144; one of 200 px would need 244 and is held to 170.
    who->setFixedSize(std::min(170, 34 + 8 + nameWidth), 38);
    bar->add(who);

    close_ = squareIconButton(Glyph::close, QColor(kAlertRed), withAlpha(QColor(kAlertRed), 0.1), party_texts::kClose.in(lang_),
                              [this] { game_.clearSelectedPc(); });
    close_->setObjectName(QStringLiteral("remote-player-close-button"));
    bar->add(close_);

    partyItem_ = buildPartyItem(selected);
    bar->add(partyItem_);

    // The label and the action are both chosen from this one value, so a press does what the
    // button says. When the request changes, the subscription rebuilds the button with a new
    // value.
    const bool tradeSent = game_.sentTradeRequestSid.value() == selected.sid;
    trade_ = buildContextActionButton(lang_, QColor(kPurple), Glyph::swapHoriz,
                                      tradeSent ? party_texts::kTradeRequested.in(lang_) : party_texts::kTrade.in(lang_), [this, tradeSent] {
                                          if (tradeSent) game_.cancelTradeRequest();
                                          else game_.requestTrade();
                                      });
    trade_->setObjectName(QStringLiteral("remote-player-trade-button"));
    bar->add(trade_);

    // The selection is read again at the press, and nothing happens if it is gone by then.
    // openSelectedPcChat() takes its own copy, because this local one ends with the handler.
    chat_ = buildContextActionButton(lang_, QColor(kGreen), Glyph::forum, party_texts::kChat.in(lang_), [this] {
        if (const auto current = game_.selectedPc.value()) openSelectedPcChat(*current);
    });
    chat_->setObjectName(QStringLiteral("remote-player-chat-button"));
    bar->add(chat_);

    // The lambda keeps a copy of the selection, since the reference passed to this method may not
    // last until the press.
    more_ = squareIconButton(Glyph::moreHoriz, QColor(kLightText), withAlpha(Qt::white, 0.06),
                             party_texts::kMoreOptions.in(lang_), [this, selected] { openContextMenu(selected); });
    more_->setObjectName(QStringLiteral("remote-player-more-button"));
    bar->add(more_);
    return bar;
}

QWidget* SelectedPlayerBar::buildPartyItem(const game::SelectedRemotePc& selected) {
    // The order decides between the three forms: a member gets the chip even if an invite to them
    // is still recorded, and the invite button is left for players who are neither members nor
    // invited.
    if (game_.isSidPartyMember(selected.sid)) {
        QWidget* chip = buildContextStatusChip(lang_, party_texts::kMember.in(lang_));
        chip->setObjectName(QStringLiteral("remote-player-member-chip"));
        return chip;
    }
    // The invite must be to this very player. With one sent to sid 7 while sid 9 is selected, the
    // bar still offers the invite button.
    if (const auto sent = game_.sentInvite.value(); sent && sent->sid == selected.sid)
        return buildContextInviteStatus();
    const QString label = game_.partyState.value().inParty ? party_texts::kInviteToParty.in(lang_) : party_texts::kParty.in(lang_);
    QAbstractButton* invite = buildContextActionButton(lang_, QColor(kCyan), Glyph::personAdd, label,
                                                       [this] { game_.requestParty(); });
    invite->setObjectName(QStringLiteral("remote-player-party-button"));
    return invite;
}

QWidget* SelectedPlayerBar::buildContextInviteStatus() {
    const QString code = l10n::langCode(lang_);
    auto* status = new TintedBox(withAlpha(QColor(kCyan), 0.12), withAlpha(QColor(kCyan), 0.38), 14);
    status->setObjectName(QStringLiteral("remote-player-invite-status"));
    auto* row = new QHBoxLayout(status);
    row->setContentsMargins(10, 0, 4, 0);
    row->setSpacing(6);
    row->addWidget(partyIconLabel(Glyph::send, 14, QColor(kCyan)));
    const QFont labelFont = ui::Fonts::text(code, 13, QFont::Bold);
    auto* label = new QLabel(party_texts::kInviteSent.in(lang_));
    label->setTextFormat(Qt::PlainText);
    label->setFont(labelFont);
    label->setStyleSheet(QStringLiteral("color: #F4F7FA; background: transparent;"));
    row->addWidget(label);
    const QString cancel = party_texts::kCancel.in(lang_);
    const QFont cancelFont = ui::Fonts::text(code, 12, QFont::Bold);
    cancelInvite_ = new PaintedButton(
        cancel,
        [cancel, cancelFont](QPainter& p, const QRectF& box) {
            p.setPen(QColor(kCyan));
            p.setFont(cancelFont);
            p.drawText(box, Qt::AlignCenter, cancel);
        },
        [this] { game_.cancelSentInvite(); });
    cancelInvite_->setObjectName(QStringLiteral("remote-player-cancel-invite"));
    const int cancelWidth = QFontMetrics(cancelFont).horizontalAdvance(cancel) + 16;
    cancelInvite_->setFixedSize(cancelWidth, 30);
    row->addWidget(cancelInvite_);
    // The fixed width repeats the layout's margins, spacing and icon size, so a change to one of
    // them has to be made here too. A 70 px label and a 56 px cancel button give 10 + 14 + 6 + 70
    // + 6 + 56 + 4 = 166.
    status->setFixedSize(10 + 14 + 6 + QFontMetrics(labelFont).horizontalAdvance(label->text()) + 6 + cancelWidth + 4,
                         38);
    return status;
}

void SelectedPlayerBar::openContextMenu(const game::SelectedRemotePc& selected) {
    ui::Navigator* navigator = ui::Navigator::of(this);
    // An open menu is not opened a second time, and without the more button there is nothing to
    // anchor it to.
    if (!navigator || menu_ || !more_) return;
    // The account id that Block and Report need comes only with a zone chat line of that player.
    const std::optional<zone::ZoneChatEvent> chat = game_.chatPcInfo(selected.sid);
    std::vector<SelectedPlayerMenu::Entry> entries;
    if (chat) {
        entries.push_back({QStringLiteral("block"), Glyph::block, QColor(kAlertRed), party_texts::kBlock.in(lang_)});
        entries.push_back({QStringLiteral("report"), Glyph::flag, QColor(kFlagYellow), party_texts::kReport.in(lang_)});
    }
    // This entry does not depend on the chat line, so the menu is never empty.
    entries.push_back({QStringLiteral("close"), Glyph::close, QColor(kAlertRed), party_texts::kClose.in(lang_)});
    // The popup lies in the navigator, so the button's corner is converted to its coordinates. For
    // a button at (200, 600), 38 px wide, a menu of 112 by 128 px is asked for at x 238 - 112 =
    // 126 and y 600 - 128 - 4 = 468.
    const QRect anchor(more_->mapTo(navigator, QPoint(0, 0)), more_->size());
    std::weak_ptr<bool> alive = alive_;
    auto* menu = new SelectedPlayerMenu(
        std::move(entries), anchor, lang_,
        [this, alive, chat](const QString& value) {
            // The callback captures this, so it must not go on once the bar's alive_ is gone. The
            // chat line is captured by value: the choice applies to the line found when the menu
            // opened, even if the selection has changed since.
            if (alive.expired()) return;
            if (value == QLatin1String("block")) {
                if (chat && game_.onBlockUser) game_.onBlockUser(chat->userId, chat->name);
                // Blocking also ends the selection, while reporting below leaves the player
                // selected.
                game_.clearSelectedPc();
            } else if (value == QLatin1String("report")) {
                if (chat && game_.onReportUser) game_.onReportUser(chat->userId, chat->name, chat->message());
            } else if (value == QLatin1String("close")) {
                game_.clearSelectedPc();
            }
        },
        navigator);
    menu_ = menu;
    navigator->showPopup(menu);
    menuEntry_ = ui::OverlayEntry(menu);
}

// The selection is passed by value because the coroutine outlives the caller's variable: the copy
// in its frame is still there after the wait, when the name is needed.
QCoro::Task<> SelectedPlayerBar::openSelectedPcChat(game::SelectedRemotePc selected) {
    if (host_.blockIfGuest && host_.blockIfGuest()) co_return;
    // The bar may be destroyed while the account id is being looked up. The weak pointer is a
    // local of the coroutine, so it can be tested afterwards without touching any member.
    std::weak_ptr<bool> alive = alive_;
    game::IsoHuntGame& game = game_;
    const std::optional<QString> accountId = co_await game.resolveAccountId(selected.sid);
    if (alive.expired()) co_return;
    if (accountId && !accountId->isEmpty()) {
        // The bar closes before the conversation opens. If the id is missing or empty, the
        // selection stays and a message appears instead, so the player can try again.
        game_.clearSelectedPc();
        if (host_.openDirectMessage) host_.openDirectMessage(*accountId, selected.name);
        co_return;
    }
    showSnackBar(party_texts::kPlayerInfoFailed.in(lang_));
}

void SelectedPlayerBar::syncRemotePcMenuAutoClose() {
    // The old timer goes first, even when nobody is selected now; a newly selected player gets the
    // full time rather than the rest of the last one's.
    remotePcAutoCloseTimer_.cancel();
    const auto selected = game_.selectedPc.value();
    if (!selected) return;
    const std::int64_t sid = selected->sid;
    remotePcAutoCloseTimer_.startSingleShot(game_.scheduler(), kAutoCloseMs, [this, sid] {
        // The sid is compared again when the time is up, so that a timer started for one player
        // cannot close the bar of another.
        if (const auto current = game_.selectedPc.value(); current && current->sid == sid) game_.clearSelectedPc();
    });
}

void SelectedPlayerBar::place(QSize layer) {
    if (!panel_) return;
    // The cast relies on panel_ coming from buildContextActionBar(), which returns a WrapPanel.
    auto* bar = static_cast<WrapPanel*>(panel_);
    // At least 8 px stay free on each side: a layer of 360 px allows 344, unless kMaxWidth is
    // smaller. layoutFor() has to run before the bar takes over the panel's size, and the position
    // below depends on that size in turn.
    bar->layoutFor(std::min(kMaxWidth, std::max(0, layer.width() - 16)));
    resize(bar->size());
    bar->move(0, 0);
    // The bar is centred and its lower edge stays kBottom above the layer's, so extra lines make
    // it grow upwards. A 300 px bar in a 360 px layer starts at x 30.
    move((layer.width() - width()) / 2, layer.height() - kBottom - height());
}

void SelectedPlayerBar::showSnackBar(const QString& text) {
    ui::Navigator* navigator = ui::Navigator::of(this);
    // Without a navigator above the bar there is nowhere to show the message, and it is dropped.
    if (!navigator) return;
    ui::SnackBar bar;
    bar.text = text;
    bar.objectName = QStringLiteral("remote-player-info-failed");
    navigator->showSnackBar(bar);
}

}  // namespace hud
