/*
 * Builds the two faces of the party display: the panel with header, member rows and follow button,
 * and the badge with a bare member count. PartyPanel's constructor makes its widgets in one pass
 * from a PartyPanelModel and fixes the size last, so it shows the state of that moment. Taps run
 * the callbacks handed in through PartyPanelActions or onTap, and the game is not touched
 * directly. Labels and rows let presses through, so that the widget around them receives the tap.
 */
#include "features/game/hud/party_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/elided_label.h"
#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_progress_bar.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/design/hud_surface.h"
#include "features/game/hud/party_texts.h"
#include "features/game/hud/party_widgets.h"
#include "features/game/sheets/sheet_kit.h"
#include "ui/fonts.h"

namespace hud {

namespace {

constexpr l10n::LocalizedText kDensity{.en = "Party panel size", .ko = "파티 패널 크기", .ja = "パーティパネルの大きさ", .zh = "队伍面板大小"};
constexpr l10n::LocalizedText kHide{.en = "Hide party panel", .ko = "파티 패널 숨기기", .ja = "パーティパネルを隠す", .zh = "隐藏队伍面板"};
constexpr l10n::LocalizedText kPartyMenu{.en = "Party menu", .ko = "파티 메뉴", .ja = "パーティメニュー", .zh = "队伍菜单"};

/// A label of the sheet kit that lets presses through to the panel under it.
QLabel* panelLabel(const QString& text, const QFont& font, QColor color) {
    QLabel* label = sheet_kit::label(text, color, font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

/// The lead summary: the crown and the follower count while leading, the arrow and the leader's
/// name while following; nothing otherwise.
QWidget* leadSummaryChip(l10n::Lang lang, const std::optional<zone::PartyLeadStateReceived>& lead) {
    if (!lead) return nullptr;
    const QString code = l10n::langCode(lang);
    auto* chip = new QWidget;
    chip->setObjectName(QStringLiteral("party-lead-summary"));
    // The attribute covers the chip's children as well, so a press on the leader's name lands on
    // the header's tap area and toggles the menu.
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    if (lead->state == QLatin1String("leading")) {
        row->addWidget(panelLabel(party_texts::crown() + QString::number(lead->followers),
                                 ui::Fonts::text(code, 11, QFont::Bold), QColor(kOrangeAccent)));
        return chip;
    }
    if (lead->state == QLatin1String("following")) {
        row->addWidget(partyIconLabel(Glyph::arrowForward, 12, QColor(kTealAccent)));
        row->addWidget(new ui::ElidedLabel(leaderShownName(*lead), QColor(kTealAccent),
                                          ui::Fonts::text(code, 11, QFont::Bold)),
                       1);
        return chip;
    }
    // Other states, such as a lead merely on offer, have nothing to sum up. The chip has no parent
    // yet, so it must be deleted here; its layout goes with it.
    delete chip;
    return nullptr;
}

/// One member in the panel: the crown slot, "{name} · Lv{level}" and the HP bar; gold for the own row.
QWidget* compactMemberRow(l10n::Lang lang, const zone::PartyMemberStat& member, bool self) {
    auto* row = self ? new TintedBox(withAlpha(QColor(kBadgeAmber), 0.08), withAlpha(QColor(kBadgeAmber), 0.2), 6)
                     : new TintedBox(Qt::transparent, Qt::transparent, 6);
    row->setObjectName(QStringLiteral("party-panel-row-%1").arg(member.id));
    row->setProperty("ownRow", self);
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(3, 2, 4, 3);
    layout->setSpacing(2);
    auto* crown = panelLabel(member.leader ? party_texts::crown() : QString(), ui::Fonts::text(QStringLiteral("en"), 9),
                            Qt::white);
    // The label is empty for members who do not lead but keeps its 13 px, so the names line up in
    // all rows.
    crown->setFixedWidth(13);
    crown->setObjectName(QStringLiteral("party-row-crown"));
    layout->addWidget(crown, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const QColor textColor = self ? QColor(kBadgeAmber) : QColor(Qt::white);
    column->addWidget(new ui::ElidedLabel(party_texts::panelRow(member.displayName(), member.level), textColor,
                                         ui::Fonts::text(l10n::langCode(lang), 11, self ? QFont::Bold : QFont::Normal)));
    column->addWidget(makeMiniHpBar(member.hpRatio()));
    layout->addLayout(column, 1);
    return row;
}

/// The full-width follow button of a lead on offer.
QWidget* compactFollowLeadButton(l10n::Lang lang, const zone::PartyLeadStateReceived& lead,
                                 std::function<void()> onTap) {
    const QString label = party_texts::followLead(lang, leaderShownName(lead));
    const QFont font = ui::Fonts::text(l10n::langCode(lang), 11, QFont::Bold);
    auto* button = new PaintedButton(
        label,
        [label, font](QPainter& p, const QRectF& box) {
            QPainterPath shape;
            shape.addRoundedRect(box, 8, 8);
            p.fillPath(shape, withAlpha(QColor(kTealAccent), 0.85));
            p.setFont(font);
            p.setPen(Qt::black);
            // Drawing and elision share this inset box: a button 200 px wide leaves 184 px for the
            // label, and a longer one ends in an ellipsis.
            const QRectF text = box.adjusted(8, 0, -8, 0);
            p.drawText(text, Qt::AlignCenter, QFontMetrics(font).elidedText(label, Qt::ElideRight, int(text.width())));
        },
        std::move(onTap));
    button->setObjectName(QStringLiteral("party-follow-lead-button"));
    button->setFixedHeight(26);
    return button;
}

}  // namespace

// PartyMenu::buildDropdown() lists its rows in this order too. Ids 42 and 7 come out as 7, 42,
// whoever leads and whichever row is the player's own; an empty map gives an empty list.
QList<zone::PartyMemberStat> sortedPartyMembers(const QMap<std::int64_t, zone::PartyMemberStat>& members) {
    return members.values();  // a QMap keeps its keys, the session ids, in ascending order
}

PartyPanel::PartyPanel(l10n::Lang lang, const PartyPanelModel& model, PartyPanelActions actions, QWidget* parent)
    : QWidget(parent), lang_(lang) {
    setObjectName(QStringLiteral("party-hud-panel"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(buildHeader(model, actions));
    // Member rows and the overflow line belong to the detailed density; any other density goes
    // straight from the header to the follow button.
    if (model.density == PartyHudDensity::detailed) {
        // With two members more than kMaxRows, the first kMaxRows get a row and the line below is
        // given the number 2. The cut follows the list's order, so the own row can be among those
        // left out.
        const auto shown = std::min<qsizetype>(model.members.size(), kMaxRows);
        for (qsizetype i = 0; i < shown; ++i) {
            const zone::PartyMemberStat& m = model.members[i];
            // Without a known session id no row is marked as the player's own.
            QWidget* row = compactMemberRow(lang, m, model.selfSid && *model.selfSid == m.id);
            rows_ << row;
            column->addWidget(row);
        }
        if (model.members.size() > kMaxRows) {
            auto* more = panelLabel(party_texts::moreMembers(int(model.members.size() - kMaxRows)),
                                   ui::Fonts::text(l10n::langCode(lang), 10), withAlpha(Qt::white, 0.6));
            more->setObjectName(QStringLiteral("party-panel-more"));
            more_ = more;
            column->addWidget(more);
        }
    }
    // This stands outside the density check, so a lead on offer can be accepted from the smaller
    // panel as well.
    if (model.lead && model.lead->state == QLatin1String("available")) {
        column->addSpacing(2);  // 5 px below the rows with the column's spacing
        follow_ = compactFollowLeadButton(lang, *model.lead, actions.followLead);
        column->addWidget(follow_);
    }
    // The content is complete before the surface receives it, and the surface is in the layout
    // before the height is taken from the size hint below. A row added afterwards would not make
    // the panel grow.
    surface_ = new HudSurface(content, QMargins(8, 6, 8, 8), 12, HudSurfaceVariant::canvas, QColor(kCyan),
                              model.density == PartyHudDensity::detailed, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface_);
    setFixedWidth(kMaxWidth);
    setFixedHeight(sizeHint().height());
}

// Stores the header's controls in members as it builds them. The tap area takes the free width,
// and the three buttons sit beside it as siblings, so pressing one of them is not also a tap on
// the header.
QWidget* PartyPanel::buildHeader(const PartyPanelModel& model, const PartyPanelActions& actions) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The header's free area and the menu button at its end run the same action, so either one
    // opens or closes the menu.
    auto* toggle = new TapArea(actions.toggleMenu);
    toggle->setObjectName(QStringLiteral("party-panel-header"));
    auto* left = new QHBoxLayout(toggle);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    left->addWidget(partyIconLabel(Glyph::group, 14, QColor(kCyan)));
    auto* count = panelLabel(party_texts::memberCount(int(model.members.size())),
                            ui::Fonts::text(l10n::langCode(lang_), 12, QFont::Bold), QColor(kCyan));
    count->setObjectName(QStringLiteral("party-panel-count"));
    left->addWidget(count);
    // Without a chip, the stretch takes over the spare width and keeps the count at the left.
    if (QWidget* chip = leadSummaryChip(lang_, model.lead)) left->addWidget(chip, 1);
    else left->addStretch(1);
    headerToggle_ = toggle;
    row->addWidget(toggle, 1);

    const bool detailed = model.density == PartyHudDensity::detailed;
    densityButton_ = new PartyHudIconButton(detailed ? Glyph::unfoldLess : Glyph::unfoldMore, kDensity.in(lang_),
                                            actions.toggleDensity);
    densityButton_->setObjectName(QStringLiteral("party-density-button"));
    hideButton_ = new PartyHudIconButton(Glyph::visibilityOff, kHide.in(lang_), actions.hide);
    hideButton_->setObjectName(QStringLiteral("party-hide-button"));
    // The icon and the last argument come from the model's menuOpen, so the button shows the other
    // state once a panel is built from a model in which it has changed.
    menuButton_ = new PartyHudIconButton(model.menuOpen ? Glyph::close : Glyph::menu, kPartyMenu.in(lang_),
                                         actions.toggleMenu, model.menuOpen);
    menuButton_->setObjectName(QStringLiteral("partyHudMenuButton"));
    row->addWidget(densityButton_);
    row->addWidget(hideButton_);
    row->addWidget(menuButton_);
    return header;
}

PartyBadge::PartyBadge(int count, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), count_(count), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("partyHudBadge"));
    setCursor(Qt::PointingHandCursor);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(partyIconLabel(Glyph::group, 15, QColor(kCyan)));
    row->addWidget(panelLabel(QString::number(count), ui::Fonts::text(QStringLiteral("en"), 13, QFont::Bold),
                             QColor(kCyan)));
    auto* surface = new HudSurface(content, QMargins(11, 6, 12, 6), 20, HudSurfaceVariant::canvas, QColor(kCyan),
                                   false, this);
    // The surface covers the whole badge; unless it lets presses through, they would not go to the
    // badge's own handlers first.
    surface->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface);
    setAccessibleName(QString::number(count));
    adjustSize();
    setFixedSize(sizeHint());
}

// QWidget ignores presses by default and would pass them on to the parent. Accepting one keeps it
// here and brings the matching release to this widget.
void PartyBadge::mousePressEvent(QMouseEvent* event) { event->accept(); }

void PartyBadge::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A release outside the badge cancels the tap, so the pointer can be dragged off it. The
    // callback may lead to the badge being replaced, so it stays the last statement and no member
    // is used after it.
    if (rect().contains(event->position().toPoint()) && onTap_) callCopy(onTap_);
}

}  // namespace hud
