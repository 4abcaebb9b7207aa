/*
 * Runs the party dropdown from opening to retirement. The constructor watches presses across the
 * application, listens to the game's lead state and member map, and ends in rebuild(), which
 * replaces the whole box through buildDropdown() and then has reposition() hang it under the
 * button that anchor_ returns. The roam slider alone can outlive a rebuild, while the same lead
 * goes on. close_ asks the owner to close the menu and also marks it as alive: retire() empties
 * it, and from then on rebuild() does nothing.
 */
#include "features/game/hud/party_menu.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_progress_bar.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/party_panel.h"
#include "features/game/hud/party_texts.h"
#include "features/game/hud/party_widgets.h"
#include "features/game/hud/roam_range_slider.h"
#include "features/game/sheets/sheet_kit.h"
#include "ui/elided_label.h"
#include "ui/fonts.h"
#include "world/iso_hunt_game.h"

namespace hud {

namespace {

constexpr double kMinMenuWidth = 210;
constexpr double kMaxMenuWidth = 320;
constexpr double kMinMenuHeight = 210;
constexpr double kMaxMenuHeight = 520;
constexpr int kGapBelowButton = 7;
constexpr int kMenuPadding = 10;

/// The menu's box: a dark blue gradient with an accent border.
class DropdownBox : public QWidget {
public:
    DropdownBox() { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole border inside
        // the widget; on the very edge, half of the line would be clipped.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, QColor(0xF2172840));
        fill.setColorAt(1, QColor(0xF20A1220));
        p.fillPath(box, fill);
        p.setPen(QPen(withAlpha(QColor(kCyan), 0.45), 1));
        p.drawPath(box);
    }
};

/// Promote and Kick: the label in its colour on a tint of it.
QWidget* memberActionButton(const QString& label, QColor color, std::function<void()> onTap) {
    const QFont font = ui::Fonts::text(QStringLiteral("en"), 9, QFont::Bold);
    auto* button = new PaintedButton(
        label,
        [label, color, font](QPainter& p, const QRectF& box) {
            QPainterPath shape;
            shape.addRoundedRect(box.adjusted(0.4, 0.4, -0.4, -0.4), 4, 4);
            p.fillPath(shape, withAlpha(color, 0.22));
            p.setPen(QPen(color, 0.8));
            p.drawPath(shape);
            p.setFont(font);
            p.drawText(box, Qt::AlignCenter, label);
        },
        std::move(onTap));
    const QFontMetrics metrics(font);
    // The text gets 5 px at each side and 2 px above and below, so a label 30 px wide makes a
    // button 40 px wide. It must be measured in the font that paints it.
    button->setFixedSize(metrics.horizontalAdvance(label) + 10, metrics.height() + 4);
    return button;
}

/// A full-width button of the menu: a tint of its colour with an icon and the label in it; outlined
/// only (no fill) for Leave.
QWidget* wideButton(l10n::Lang lang, char16_t icon, const QString& label, QColor color, bool filled,
                    std::function<void()> onTap) {
    const QFont font = ui::Fonts::text(l10n::langCode(lang), 11, QFont::Bold);
    auto* button = new PaintedButton(
        label,
        [icon, label, color, filled, font](QPainter& p, const QRectF& box) {
            QPainterPath shape;
            shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
            if (filled) p.fillPath(shape, withAlpha(color, 0.14));
            p.setPen(QPen(withAlpha(color, filled ? 0.55 : 0.7), 1));
            p.drawPath(shape);
            const QFontMetrics metrics(font);
            // Icon (16), gap (6) and text are centred as one group. The 44 px held back are those
            // 22 plus 11 free px at each end: a 190 px button allows 146 px of text, so the widest
            // group is 168 px and starts at 11.
            const int textWidth = std::min(int(box.width()) - 44, metrics.horizontalAdvance(label));
            const double start = box.center().x() - (16 + 6 + textWidth) / 2.0;
            p.setFont(ui::Fonts::icons(16));
            p.drawText(QRectF(start, box.top(), 16, box.height()), Qt::AlignCenter, glyphText(icon));
            p.setFont(font);
            // The text begins 22 px into the group, past icon and gap. The spare pixel is added to
            // the rectangle and to the elision width alike, so both agree on what fits.
            p.drawText(QRectF(start + 22, box.top(), textWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       metrics.elidedText(label, Qt::ElideRight, textWidth + 1));
        },
        std::move(onTap));
    button->setFixedHeight(34);
    return button;
}

}  // namespace

PartyMenuPlacement partyMenuPlacement(QSize screen, QRect button, int bottomInset) {
    const double w = screen.width();
    const double x = button.left();
    const double bw = button.width();
    // Room for a menu sharing the button's left edge, then for one sharing its right edge, each
    // stopping 8 px short of the screen's edge. On a screen 400 wide with a button at 300, 30
    // wide, that is 92 and 322.
    const double spaceRight = w - x - 8;
    const double spaceLeft = x + bw - 8;
    PartyMenuPlacement placement;
    if (spaceRight >= kMinMenuWidth || spaceLeft >= kMinMenuWidth) {
        // The right side wins as soon as it holds 210 px, even when the left has more room. With
        // 92 against 322 the menu shares the button's right edge, and its width is cut from 322 to
        // 320.
        placement.alignLeft = spaceRight >= kMinMenuWidth || spaceRight >= spaceLeft;
        placement.width = std::clamp(placement.alignLeft ? spaceRight : spaceLeft, kMinMenuWidth, kMaxMenuWidth);
        placement.shiftX = 0;
    } else {
        placement.alignLeft = true;
        // Neither side holds 210 px, so the width comes from the screen less 8 px at both ends,
        // and shiftX cancels the button's offset. On a screen 200 wide with a button at 100, 30
        // wide, the sides offer 92 and 122; the width becomes 184 and the shift -92, which puts
        // the left edge at 8.
        placement.width = std::clamp(w - 16, 0.0, kMaxMenuWidth);
        placement.shiftX = 8 - x;
    }
    // The 15 px are the 7 px gap under the button plus 8 px left free at the bottom. With a button
    // at 140, 24 high and no inset, a screen 400 high gives 221, while one 800 high gives 621,
    // which is cut to 520.
    const double below = screen.height() - button.top() - button.height() - bottomInset - 15;
    placement.maxHeight = std::clamp(below, kMinMenuHeight, kMaxMenuHeight);
    return placement;
}

PartyMenu::PartyMenu(game::IsoHuntGame& game, l10n::Lang lang, PartyMenuPlacement placement,
                     std::function<QWidget*()> anchor, std::function<bool(QPointF)> isToggle,
                     std::function<void()> close, QWidget* parent)
    : QWidget(parent), game_(game), lang_(lang), placement_(placement), anchor_(std::move(anchor)),
      isToggle_(std::move(isToggle)), close_(std::move(close)) {
    setObjectName(QStringLiteral("party-hud-menu"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A plain named child that stands for the dismiss area; the watching is done by the menu's own
    // eventFilter().
    dismissArea_ = new QObject(this);
    dismissArea_->setObjectName(QStringLiteral("partyHudMenuDismissArea"));
    // Installed on the application, the filter sees presses meant for other widgets, so the menu
    // notices a press outside itself without having to cover the screen.
    qApp->installEventFilter(this);
    subscriptions_.push_back(game_.leadState.listen([this](const auto&) { rebuild(); }));
    subscriptions_.push_back(game_.partyMembers.listen([this](const auto&) { rebuild(); }));
    rebuild();
}

// After retire() the filter is already gone, and removing it a second time has no effect.
PartyMenu::~PartyMenu() { qApp->removeEventFilter(this); }

RoamRangeSlider* PartyMenu::roamSlider() const { return slider_.data(); }

bool PartyMenu::eventFilter(QObject* watched, QEvent* event) {
    // One press reaches the filter once for each widget it propagates through; closing is idempotent.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && close_) {
        // The type check above makes this cast valid. The point is taken in global coordinates
        // because the watched widget can lie outside the menu's own tree.
        const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
        // While the menu is hidden no point counts as inside, so a press where it used to be
        // closes it too.
        const bool insideMenu = isVisible() && rect().contains(mapFromGlobal(global).toPoint());
        // The menu's toggles close it by themselves; any other press outside closes it and goes on.
        const bool onToggle = isToggle_ && isToggle_(global);
        if (!insideMenu && !onToggle) callCopy(close_);
    }
    // The base implementation returns false, so the press is not consumed and still reaches its
    // widget.
    return QWidget::eventFilter(watched, event);
}

// Leaves the object inert until its deletion. The emptied callbacks also stop late calls: a
// rebuild already queued by the slider returns at its check of close_, and reposition() finds no
// anchor and hides.
void PartyMenu::retire() {
    qApp->removeEventFilter(this);
    subscriptions_.clear();
    close_ = nullptr;
    anchor_ = nullptr;
    isToggle_ = nullptr;
    hide();
}

void PartyMenu::rebuild() {
    if (!close_) return;  // retired
    // A rebuild would take the thumb from under the pointer: it waits for the drag to end.
    if (slider_ && slider_->dragging()) {
        // Several changes during one drag collapse into this flag. Nothing else has to be stored,
        // since the later rebuild reads the current values from the game.
        rebuildPending_ = true;
        return;
    }
    rebuildPending_ = false;
    const QPointer<QWidget> old = dropdown_;
    // These raw pointers lead into the box that is about to go, so they are dropped first. They
    // stay null when the party is empty; otherwise buildDropdown() fills them again.
    dropdown_ = closeButton_ = memberList_ = leadButton_ = leaveButton_ = nullptr;
    rows_.clear();
    const auto lead = game_.leadState.value();
    const bool members = !game_.partyMembers.value().isEmpty();
    const bool sameLead = lead && lead->state == QLatin1String("leading") && lead->leadId == sliderLeadId_;
    // The slider is a child of the old box and would be deleted with it, so it is taken out before
    // the box is released. An ended lead, a lead with another id or an empty party discards it
    // instead.
    if (slider_ && members && sameLead) {
        slider_->setParent(nullptr);  // the slider of the same lead keeps its value across rebuilds
    } else if (slider_) {
        slider_->deleteLater();
        slider_ = nullptr;
    }
    if (old) {
        old->hide();
        // Deletion is deferred because a button inside this box may be the one whose tap led here,
        // and it must survive until its handler has returned.
        old->deleteLater();
    }
    if (!members) {
        hide();
        return;
    }
    dropdown_ = buildDropdown();
    dropdown_->setParent(this);
    // A child given to a parent that is already visible stays hidden until it is shown explicitly.
    dropdown_->show();
    reposition();
}

QWidget* PartyMenu::buildDropdown() {
    const QList<zone::PartyMemberStat> members = sortedPartyMembers(game_.partyMembers.value());
    const std::optional<std::int64_t> self = game_.selfSid.value();
    // As long as the own session id is unknown, this is false and no row offers Promote or Kick.
    const bool iAmLeader = std::any_of(members.begin(), members.end(), [&](const zone::PartyMemberStat& m) {
        return self && m.id == *self && m.leader;
    });
    auto* box = new DropdownBox;
    box->setObjectName(QStringLiteral("partyHudMenuDropdown"));
    const int width = int(placement_.width);
    box->setFixedWidth(width);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(kMenuPadding, kMenuPadding, kMenuPadding, kMenuPadding);
    column->setSpacing(8);

    QStringList names;
    for (const zone::PartyMemberStat& m : members) names << m.displayName();
    column->addWidget(buildTitle(int(members.size()), names.join(QString::fromUtf8(" \xC2\xB7 "))));
    auto* divider = new TintedBox(withAlpha(QColor(kCyan), 0.35), Qt::transparent, 0);
    divider->setFixedHeight(1);
    column->addWidget(divider);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (const zone::PartyMemberStat& m : members) {
        QWidget* row = memberRow(m, self && m.id == *self, iAmLeader);
        rows_.push_back(row);
        rows->addWidget(row);
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("partyHudMenuMemberList"));
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget(), which switches the background fill on for the widget it
    // receives; the list would otherwise cover the gradient of the box.
    list->setAutoFillBackground(false);
    memberList_ = scroll;
    column->addWidget(scroll, 1);

    leadButton_ = buildLeadButton();
    column->addWidget(leadButton_);
    const auto lead = game_.leadState.value();
    if (lead && lead->state == QLatin1String("leading")) {
        // rebuild() leaves a slider here only when it belongs to the lead still running; then just
        // its value is refreshed. Otherwise a new one is made and its lead id remembered for the
        // next comparison.
        if (!slider_) {
            slider_ = new RoamRangeSlider(lead->rangeM, party_texts::kRoamRange.in(lang_), [this](int metres) {
                game_.setLeadRange(metres);
                // Queued, because rebuild() may delete the very slider whose callback is running.
                // With the menu as context object, the call is dropped if the menu is destroyed
                // first.
                if (rebuildPending_) QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
            });
            sliderLeadId_ = lead->leadId;
        } else {
            slider_->setMeters(lead->rangeM);
        }
        slider_->setObjectName(QStringLiteral("roam-%1").arg(lead->leadId));
        column->addSpacing(-4);  // 4 px below the lead button
        column->addWidget(slider_);
        // Taking a kept slider out of its parent in rebuild() also hid it, so it needs an explicit
        // show().
        slider_->show();
    }
    leaveButton_ = buildLeaveButton();
    column->addWidget(leaveButton_);

    // The list takes only the height it needs and scrolls inside the menu's maximum height.
    list->adjustSize();
    const int listNeeded = list->sizeHint().height();
    // With the list forced to height 0, the size hint yields the height of everything else,
    // margins and spacing included. If that is 180 and the maximum 300, then 120 px remain: a list
    // of 200 gets 120 and scrolls in a box of 300, while a list of 80 keeps its height in a box of
    // 260. If the other parts exceed the maximum, the list gets 0 and the box stays at the
    // maximum.
    scroll->setFixedHeight(0);
    const int fixedParts = box->sizeHint().height();
    const int room = std::max(0, int(placement_.maxHeight) - fixedParts);
    scroll->setFixedHeight(std::min(listNeeded, room));
    box->setFixedHeight(std::min(int(placement_.maxHeight), fixedParts + std::min(listNeeded, room)));
    return box;
}

QWidget* PartyMenu::buildTitle(int count, const QString& names) {
    const QString code = l10n::langCode(lang_);
    auto* title = new QWidget;
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(tintedTile(QColor(kCyan), 0.16, 0.4, 8, 30, partyIconLabel(Glyph::group, 17, QColor(kCyan))));
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    auto* heading = sheet_kit::label(party_texts::menuTitle(lang_, count), QColor(kLightText),
                                     ui::Fonts::text(code, 14, QFont::ExtraBold));
    heading->setObjectName(QStringLiteral("party-menu-title"));
    texts->addWidget(heading);
    auto* namesRow = new QHBoxLayout;
    namesRow->setSpacing(5);
    auto* dot = new TintedBox(QColor(kGreen), Qt::transparent, 3);
    dot->setFixedSize(6, 6);
    namesRow->addWidget(dot, 0, Qt::AlignVCenter);
    auto* nameLine = new ui::ElidedLabel(names, withAlpha(Qt::white, 0.7), ui::Fonts::text(code, 10));
    nameLine->setObjectName(QStringLiteral("party-menu-names"));
    namesRow->addWidget(nameLine, 1);
    texts->addLayout(namesRow);
    row->addLayout(texts, 1);
    auto* close = new PartyHudIconButton(Glyph::close, sheet_kit::kClose.in(lang_), [this] {
        // retire() may have emptied close_ while this button still exists, as the box lives on
        // until the menu is deleted.
        if (close_) callCopy(close_);
    });
    close->setObjectName(QStringLiteral("partyHudMenuCloseButton"));
    closeButton_ = close;
    row->addWidget(close, 0, Qt::AlignTop);
    return title;
}

QWidget* PartyMenu::memberRow(const zone::PartyMemberStat& member, bool self, bool iAmLeader) {
    const QString code = l10n::langCode(lang_);
    const QColor tint = self ? QColor(kBadgeAmber) : QColor(kCyan);
    auto* row = self ? new TintedBox(withAlpha(QColor(kBadgeAmber), 0.1), withAlpha(QColor(kBadgeAmber), 0.35), 9)
                     : new TintedBox(withAlpha(Qt::white, 0.04), withAlpha(Qt::white, 0.08), 9);
    row->setObjectName(QStringLiteral("party-menu-row-%1").arg(member.id));
    row->setProperty("ownRow", self);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 5, 6, 5);
    layout->setSpacing(7);

    QLabel* face = nullptr;
    if (member.leader) {
        face = sheet_kit::label(party_texts::crown(), Qt::white, ui::Fonts::text(QStringLiteral("en"), 13));
        face->setAlignment(Qt::AlignCenter);
    } else {
        face = partyIconLabel(Glyph::person, 16, tint);
    }
    layout->addWidget(tintedTile(tint, 0.18, 0.5, 14, 28, face));

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(2);
    middle->addWidget(new ui::ElidedLabel(member.displayName(), self ? QColor(kBadgeAmber) : QColor(Qt::white),
                                         ui::Fonts::text(code, 11, self ? QFont::Bold : QFont::Normal)));
    middle->addWidget(sheet_kit::label(party_texts::levelText(member.level), QColor(kGrey), ui::Fonts::text(code, 9)));
    middle->addWidget(makeMiniHpBar(member.hpRatio()));
    layout->addLayout(middle, 1);

    if (iAmLeader && !self && !member.leader) {
        // The member reference points into a list local to buildDropdown(), which is gone by the
        // time of a tap. The handlers therefore hold the id and a pointer to the game by value.
        const std::int64_t sid = member.id;
        game::IsoHuntGame* game = &game_;
        QWidget* promote = memberActionButton(party_texts::kPromote.in(lang_), QColor(kAmberAccent),
                                              [game, sid] { game->requestPromoteMember(sid); });
        promote->setObjectName(QStringLiteral("party-promote-%1").arg(sid));
        QWidget* kick = memberActionButton(party_texts::kKick.in(lang_), QColor(kRedAccent),
                                           [game, sid] { game->requestKickMember(sid); });
        kick->setObjectName(QStringLiteral("party-kick-%1").arg(sid));
        auto* actions = new QHBoxLayout;
        actions->setSpacing(2);
        actions->addWidget(promote);
        actions->addWidget(kick);
        layout->addLayout(actions);
    }
    return row;
}

QWidget* PartyMenu::buildLeadButton() {
    const auto lead = game_.leadState.value();
    // A missing lead state counts as idle. This also protects the branches below that read through
    // lead: their states can only have come from an existing one.
    const QString s = lead ? lead->state : QStringLiteral("idle");
    game::IsoHuntGame* game = &game_;
    QWidget* button = nullptr;
    if (s == QLatin1String("leading")) {
        button = wideButton(lang_, Glyph::pauseCircle, party_texts::stopLeading(lang_, lead->followers),
                            QColor(kOrangeAccent), true, [game] { game->stopLead(); });
    } else if (s == QLatin1String("following")) {
        button = wideButton(lang_, Glyph::linkOff, party_texts::stopFollowing(lang_, leaderShownName(*lead)),
                            QColor(kTealAccent), true, [game] { game->stopLead(); });
    } else if (s == QLatin1String("available")) {
        button = wideButton(lang_, Glyph::groupAdd, party_texts::followLead(lang_, leaderShownName(*lead)),
                            QColor(kTealAccent), true, [game] { game->acceptLeadFromState(); });
    } else if (s == QLatin1String("idle")) {
        button = wideButton(lang_, Glyph::navigation, party_texts::kLeadParty.in(lang_), QColor(kCyan), true,
                            [game] { game->requestLead(); });
    } else {
        // A state this client does not know: offered as "Lead party", and a press ends whatever it is.
        button = wideButton(lang_, Glyph::navigation, party_texts::kLeadParty.in(lang_), QColor(kCyan), true,
                            [game] { game->stopLead(); });
    }
    button->setObjectName(QStringLiteral("party-lead-button"));
    return button;
}

QWidget* PartyMenu::buildLeaveButton() {
    game::IsoHuntGame* game = &game_;
    QWidget* button = wideButton(lang_, Glyph::logout, party_texts::kLeave.in(lang_), QColor(kAlertRed), false,
                                 [this, game] {
                                     // Closing first removes this menu; the game is reached without it.
                                     if (close_) callCopy(close_);
                                     game->leaveParty();
                                 });
    button->setObjectName(QStringLiteral("partyHudMenuLeaveButton"));
    return button;
}

void PartyMenu::reposition() {
    if (!dropdown_) {
        hide();
        return;
    }
    QWidget* host = parentWidget();
    QWidget* button = anchor_ ? anchor_() : nullptr;
    // mapTo() requires the host to be an ancestor of the button, hence the check before it is
    // used. A missing button hides the menu without closing it, and a later call shows it again
    // once the button is back.
    if (!host || !button || !button->isVisibleTo(host) || !host->isAncestorOf(button)) {
        hide();
        return;
    }
    const QRect box(button->mapTo(host, QPoint(0, 0)), button->size());
    const QSize size = dropdown_->size();
    // QRect's right() and bottom() lie one pixel inside the edge, hence each + 1. For a button at
    // (300, 140) sized 30 by 24 and a right-aligned menu 320 wide, x is 329 + 1 - 320 = 10 and y
    // is 163 + 1 + 7 = 171.
    const int x = placement_.alignLeft ? box.left() : box.right() + 1 - size.width();
    setGeometry(QRect(QPoint(x + int(placement_.shiftX), box.bottom() + 1 + kGapBelowButton), size));
    dropdown_->move(0, 0);
    show();
    raise();
}

}  // namespace hud
