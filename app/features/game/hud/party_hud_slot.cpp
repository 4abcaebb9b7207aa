/*
 * Shows the party as nothing, a small badge or a full panel, and hosts the menu opened from the
 * panel. Changes in the game's party values lead to rebuild, which makes fresh content from the
 * current state and hands it to setContent for swapping and sizing. The menu is an overlay of the
 * navigator, not a child of this widget, so it is repositioned whenever the slot moves, resizes or
 * swaps content. menu_ is the mark of an open menu and is updated before a rebuild reads it.
 */
#include "features/game/hud/party_hud_slot.h"

#include <QEasingCurve>

#include "features/game/hud/design/hud_motion.h"
#include "features/game/hud/party_menu.h"
#include "features/game/hud/party_panel.h"
#include "features/game/hud/party_widgets.h"
#include "world/iso_hunt_game.h"

namespace hud {

PartyHudSlot::PartyHudSlot(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent)
    : QWidget(parent), game_(game), lang_(lang) {
    setObjectName(QStringLiteral("party-hud-slot"));
    setAttribute(Qt::WA_TranslucentBackground);
    const auto again = [this](const auto&) { rebuild(); };
    subscriptions_.push_back(game_.partyState.listen(again));
    subscriptions_.push_back(game_.partyMembers.listen(again));
    subscriptions_.push_back(game_.leadState.listen(again));
    subscriptions_.push_back(game_.partyHudHidden.listen(again));
    subscriptions_.push_back(game_.partyHudDensity.listen(again));
    subscriptions_.push_back(game_.selfSid.listen(again));
    subscriptions_.push_back(game_.pcInfoExpanded.listen([this](bool) { place(); }));
    subscriptions_.push_back(game_.partyMembers.listen([this](const auto&) { syncPartyMenuAvailability(); }));
    rebuild();
}

PartyHudSlot::~PartyHudSlot() {
    // Listeners go first, so that no change can call rebuild on a slot being destroyed; the false
    // below avoids building new content for the same reason.
    subscriptions_.clear();
    removePartyMenuEntry(false);
}

PartyMenu* PartyHudSlot::partyMenu() const { return menu_.data(); }

bool PartyHudSlot::partyMenuOpen() const { return !menu_.isNull(); }

QWidget* PartyHudSlot::menuButton() const {
    return panel_ ? static_cast<QWidget*>(panel_->menuButton()) : nullptr;
}

void PartyHudSlot::rebuild() {
    const bool inParty = game_.partyState.value().inParty;
    const auto& memberMap = game_.partyMembers.value();
    // Content appears when either source points to a party: the flag alone is enough before
    // members are listed, and so are members without the flag.
    if (!inParty && memberMap.isEmpty()) {
        setContent(nullptr, false);
        return;
    }
    if (game_.partyHudHidden.value()) {
        setContent(new PartyBadge(int(memberMap.size()), [this] { game_.setPartyHudHidden(false); }), false);
        return;
    }
    PartyPanelModel model;
    model.members = sortedPartyMembers(memberMap);
    model.lead = game_.leadState.value();
    model.density = game_.partyHudDensity.value();
    model.selfSid = game_.selfSid.value();
    model.menuOpen = partyMenuOpen();
    PartyPanelActions actions;
    actions.toggleMenu = [this] { togglePartyMenu(); };
    actions.toggleDensity = [this] { game_.togglePartyHudDensity(); };
    actions.hide = [this] {
        // Closes the menu while the panel it belongs to is still in place, before the change of
        // state swaps in the badge.
        removePartyMenuEntry(true);
        game_.setPartyHudHidden(true);
    };
    actions.followLead = [this] { game_.acceptLeadFromState(); };
    // Read before setContent replaces panel_. Only panel to panel is animated; coming from a badge
    // or from nothing, the size is set at once.
    const bool wasPanel = panel_ != nullptr;
    setContent(new PartyPanel(lang_, model, std::move(actions)), wasPanel);
}

void PartyHudSlot::setContent(QWidget* content, bool animate) {
    if (content_) {
        // The old content may be the one whose button is being pressed: it goes after the event.
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    // At most one of the two pointers is set, and both are null for empty content, so menuButton()
    // gives null unless a panel is shown.
    panel_ = dynamic_cast<PartyPanel*>(content);
    badge_ = dynamic_cast<PartyBadge*>(content);
    if (!content) {
        sizeTween_.stop();
        resize(0, 0);
        hide();
        return;
    }
    content->setParent(this);
    content->move(0, 0);
    content->show();
    const QSize from = size();
    const QSize to = content->size();
    if (animate && from != to && !from.isEmpty()) {
        // The panel grows and shrinks from its top-left corner.
        sizeTween_.start(0, 1, HudMotion::duration(kResizeMs), QEasingCurve::OutCubic, [this, from, to](double t) {
            // From 200 x 100 to 200 x 180, the halfway point of t gives 200 x 140.
            resize(int(from.width() + (to.width() - from.width()) * t),
                   int(from.height() + (to.height() - from.height()) * t));
        });
    } else {
        sizeTween_.stop();
        resize(to);
    }
    show();
    place();
    // The new panel has a new button, so an open menu has to line up with it again.
    if (menu_) menu_->reposition();
}

void PartyHudSlot::place() {
    move(kLeft, game_.pcInfoExpanded.value() ? kTopExpanded : kTop);
}

void PartyHudSlot::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (menu_) menu_->reposition();
}

void PartyHudSlot::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (menu_) menu_->reposition();
}

void PartyHudSlot::togglePartyMenu() {
    if (menu_) removePartyMenuEntry(true);
    else openPartyMenu();
}

void PartyHudSlot::openPartyMenu() {
    if (menu_) return;
    ui::Navigator* navigator = ui::Navigator::of(this);
    QWidget* button = menuButton();
    // Without a navigator, or with a button that is absent, hidden or outside it, there is nothing
    // to anchor to and no menu opens.
    if (!navigator || !button || !button->isVisibleTo(navigator) || !navigator->isAncestorOf(button)) return;
    // The placement works in the navigator's coordinates, so the button's corner is mapped into
    // them.
    const QRect box(button->mapTo(navigator, QPoint(0, 0)), button->size());
    const PartyMenuPlacement placement = partyMenuPlacement(navigator->size(), box);
    // Looks the toggles up on each call rather than capturing them, because rebuild replaces the
    // panel while the menu stays open.
    const auto isToggle = [this](QPointF global) {
        for (QWidget* toggle : {menuButton(), panel_ ? panel_->headerToggle() : nullptr})
            if (toggle && toggle->isVisible() && toggle->rect().contains(toggle->mapFromGlobal(global).toPoint()))
                return true;
        return false;
    };
    auto* menu = new PartyMenu(
        game_, lang_, placement, [this] { return menuButton(); }, isToggle, [this] { removePartyMenuEntry(true); });
    partyMenuEntry_ = navigator->insertOverlay(menu);
    menu_ = menu;
    menu->reposition();
    // Runs after menu_ is set, so the new panel is built with menuOpen true.
    rebuild();
}

void PartyHudSlot::removePartyMenuEntry(bool rebuildAfter) {
    if (!menu_) return;
    PartyMenu* menu = menu_.data();
    // Cleared first, so that a nested call returns at once and the rebuild below sees the menu as
    // closed.
    menu_ = nullptr;
    // The menu may be in the middle of handling a press: it is hidden now and deleted after it.
    menu->retire();
    menu->deleteLater();
    if (rebuildAfter) rebuild();
}

void PartyHudSlot::syncPartyMenuAvailability() {
    // An empty member map closes the menu even while inParty is still true; with no menu open the
    // call does nothing.
    if (game_.partyMembers.value().isEmpty()) removePartyMenuEntry(true);
}

}  // namespace hud
