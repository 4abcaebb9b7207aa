/*
 * Shows the account's characters as a grid of cards under an app bar, from which they can be
 * entered, edited or deleted. The characters provider supplies a listing, the page subscribes to
 * it, and each state it reports becomes a progress ring, an error message or the grid. The last
 * good roster is kept in shown_, so a refresh leaves it on screen and a resize can lay it out
 * again. Cards are kept by character id and reused while nothing they show has changed. Each
 * arrival of data also runs the automatic entry checks, which may route away from the page.
 */
#include "features/character/character_list_page.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/log.h"
#include "features/about/about_sheet.h"
#include "features/about/logout.h"
#include "features/auth/entry_background.h"
#include "features/auth/entry_dialogs.h"
#include "features/auth/entry_icons.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/guest_gate.h"
#include "features/character/character_texts.h"
#include "features/character/popup_menu.h"
#include "features/character/roster_cards.h"
#include "features/character/roster_rules.h"
#include "services/local_prefs.h"
#include "state/account_providers.h"
#include "state/auth_controller.h"
#include "state/auth_providers.h"
#include "state/providers.h"
#include "ui/button.h"
#include "ui/frame.h"
#include "ui/navigator.h"
#include "ui/progress_ring.h"
#include "ui/provider_container.h"
#include "ui/router.h"
#include "ui/ui_feedback.h"
#include "world/iso_hunt_world.h"

namespace character {

namespace {

// Shared by the layout and the painting: the page itself paints the bar's band, so both must use
// the same height.
constexpr int kAppBarHeight = 56;

ui::Button* barButton(char16_t icon, const QString& name, QWidget* parent) {
    auto* button = new ui::Button(QString(), ui::Button::Style::text, icon, parent);
    button->setObjectName(name);
    button->setColors(Qt::transparent, Qt::white);
    button->setFixedSize(44, 44);
    return button;
}

}  // namespace

CharacterListPage::CharacterListPage(entry::EntryContext context)
    : context_(context), assetRoot_(context.container->read(entry::assetRootProvider)) {
    setObjectName(QStringLiteral("CharacterListPage"));
    // If the image can't be loaded the pixmap stays null, and paintEvent() makes do with the plain
    // dark fill.
    backdrop_.load(assetRoot_ + QStringLiteral("/assets/image/character_list.jpg"));
    const l10n::Lang lang = context_.lang;

    appBar_ = new QWidget(this);
    appBar_->setObjectName(QStringLiteral("roster-app-bar"));
    auto* row = new QHBoxLayout(appBar_);
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(10);
    auto* hex = entry::plainLabel(QString(QChar(0x2B22)), 18, QColor(88, 230, 255), appBar_);
    row->addWidget(hex);
    row->addWidget(entry::plainLabel(character_texts::kCharacters.in(lang), 20, Qt::white, appBar_, true));
    slotBadge_ = entry::plainLabel({}, 12, QColor(88, 230, 255), appBar_, true);
    slotBadge_->setObjectName(QStringLiteral("roster-slot-badge"));
    row->addWidget(slotBadge_);
    row->addStretch(1);
    createButton_ = barButton(entry_icons::add, QStringLiteral("roster-create"), appBar_);
    menuButton_ = barButton(entry_icons::moreVert, QStringLiteral("roster-menu"), appBar_);
    row->addWidget(createButton_);
    row->addWidget(menuButton_);
    QObject::connect(createButton_, &QAbstractButton::clicked, this,
                     [this] { context_.router().go(QStringLiteral("/characters/new")); });
    QObject::connect(menuButton_, &QAbstractButton::clicked, this, [this] { openAccountMenu(); });

    // The app bar and this control must exist before the first follow() below, because showing a
    // body ends in layoutChildren(), which positions and raises both.
    bgm_ = new entry::EntryBgmControl(lang, this);
    entry::playEntryTrack(QStringLiteral("assets/background_music/character_list_screen.ogg"));
    updateAppBar(std::nullopt);

    providerSubscription_ = context_.container->watch(
        state::charactersProvider, [this](const std::shared_ptr<state::CharactersListing>& listing) { follow(listing); });
    // The listing at hand is taken directly, without waiting for the watch to report one. If the
    // watch delivers the same listing as well, follow() ignores it.
    follow(context_.container->read(state::charactersProvider));
    // The roster is always fetched afresh when the page opens; the map's tile atlas is prepared
    // meanwhile, so that entering a zone reuses it.
    ui::Frame::addPostFrameCallback([page = QPointer<CharacterListPage>(this)] {
        // The page may be gone by the time the callback runs, so only the refresh depends on it;
        // the atlas is prepared either way.
        if (page) page->refresh();
        game::IsoHuntWorld::prewarmMapAtlas();
    });
}

// Touches no widget: the renewed listing comes back through the watch and follow(). Retry and the
// account menu use this same path.
void CharacterListPage::refresh() { context_.container->invalidate(state::charactersProvider); }

void CharacterListPage::follow(const std::shared_ptr<state::CharactersListing>& listing) {
    // The same listing may be handed over twice, by the watch and by the direct read; following it
    // again would only repeat the work.
    if (listing == listing_) return;
    listing_ = listing;
    listingSubscription_ = listing_->listen([this](const state::CharactersState& s) { apply(s); });
    // Applies the state the listing already has, so one that holds data is shown without waiting
    // for its next change.
    apply(listing_->state().value());
}

void CharacterListPage::apply(const state::CharactersState& s) {
    const l10n::Lang lang = context_.lang;
    switch (s.kind) {
        case state::CharactersState::Kind::Loading: {
            if (shown_) return;  // a refresh keeps the previous roster on the screen
            auto* loading = ui::centredProgressRing(40, QColor(88, 230, 255));
            loading->setObjectName(QStringLiteral("character-roster-loading"));
            updateAppBar(std::nullopt);
            showMessage(loading);
            return;
        }
        case state::CharactersState::Kind::Error: {
            // Forgetting the old roster has two effects: a resize won't rebuild the grid over the
            // error, and the loading state after a retry shows the ring again.
            shown_.reset();
            updateAppBar(std::nullopt);
            auto* box = new QWidget;
            box->setObjectName(QStringLiteral("character-roster-error"));
            auto* column = new QVBoxLayout(box);
            column->addStretch(1);
            auto* text = entry::plainLabel(character_texts::kLoadFailed.in(lang) + (s.failure ? s.failure->text() : QString()), 15,
                                           Qt::white, box);
            text->setObjectName(QStringLiteral("character-roster-error-text"));
            text->setAlignment(Qt::AlignCenter);
            text->setWordWrap(true);
            column->addWidget(text);
            auto* retry = new ui::Button(character_texts::kRetry.in(lang), ui::Button::Style::filled, entry_icons::refresh, box);
            retry->setObjectName(QStringLiteral("character-roster-retry"));
            QObject::connect(retry, &QAbstractButton::clicked, this, [this] { refresh(); });
            column->addWidget(retry, 0, Qt::AlignHCenter);
            column->addStretch(1);
            showMessage(box);
            return;
        }
        case state::CharactersState::Kind::Data:
            // Data without a listing leaves the screen as it is.
            if (!s.listing) return;
            // A copy is kept, because resizeEvent() needs the roster long after this state has
            // gone.
            shown_ = *s.listing;
            updateAppBar(shown_);
            showRoster(*s.listing);
            runAutomaticChecks(*s.listing);
            return;
    }
}

// Without a listing the slots aren't known, so the badge is hidden and the create button is
// offered. With one, 2 of 3 slots shows "2/3" and keeps the button, while 3 of 3 hides it.
void CharacterListPage::updateAppBar(const std::optional<CharacterListResult>& listing) {
    const l10n::Lang lang = context_.lang;
    slotBadge_->setVisible(listing.has_value());
    if (!listing) {
        createButton_->setVisible(true);
        createButton_->setToolTip(character_texts::kNewCharacter.in(lang));
        return;
    }
    slotBadge_->setText(QStringLiteral("%1/%2").arg(listing->slotsUsed).arg(listing->slotsMax));
    const bool free = listing->slotsUsed < listing->slotsMax;
    createButton_->setVisible(free);
    createButton_->setToolTip(character_texts::newCharacterWithSlots(lang, listing->slotsUsed, listing->slotsMax));
}

void CharacterListPage::showMessage(QWidget* body) {
    // The cards are children of the roster that setBody() is about to delete. Both records must be
    // cleared, or the next showRoster() would reuse pointers to destroyed widgets.
    roster_ = nullptr;
    cards_.clear();
    setBody(body);
}

void CharacterListPage::setBody(QWidget* body) {
    // Deletion is deferred because the call can start from a widget inside the old body, such as
    // the retry button, whose click handler must be able to finish.
    if (body_) body_->deleteLater();
    body_ = body;
    body_->setParent(this);
    // QWidget::setParent() hides the widget, so it has to be shown again.
    body_->show();
    layoutChildren();
}

// Returns the existing card when the name, gender, level, position and last-played mark are all
// unchanged, and otherwise builds a new one. Deleting the first character therefore rebuilds the
// cards after it, whose positions move from 1 to 0, 2 to 1 and so on.
RosterCard* CharacterListPage::cardFor(const Character& c, int position, bool lastPlayed, QWidget* grid) {
    const auto shown = cards_.constFind(c.id());
    const bool wasShown = shown != cards_.cend();
    if (wasShown && shown->name == c.name() && shown->gender == c.gender() && shown->level == c.level() &&
        shown->position == position && shown->lastPlayed == lastPlayed)
        return shown->card;
    if (wasShown) {
        // deleteLater() acts only when control returns to the event loop, so the old card is
        // hidden now to keep it from showing beside its replacement.
        shown->card->hide();
        shown->card->deleteLater();
    }
    RosterCardActions actions;
    // The callbacks capture the character or its id by value, since c refers to a list that is
    // gone when showRoster() returns.
    actions.enter = [this, c] { enter(c); };
    actions.edit = [this, id = c.id()] { context_.router().go(QStringLiteral("/characters/") + id + QStringLiteral("/edit")); };
    actions.remove = [this, c] { confirmDelete(c); };
    auto* card = new RosterCard(assetRoot_, context_.lang, c, position, lastPlayed, std::move(actions), grid);
    // A rebuilt card stands for a character already on screen, so it appears in place without
    // playing its entrance again.
    if (wasShown) card->skipEntrance();
    cards_.insert(c.id(), {card, c.name(), c.gender(), c.level(), position, lastPlayed});
    return card;
}

void CharacterListPage::showRoster(const CharacterListResult& listing) {
    const l10n::Lang lang = context_.lang;
    const QList<Character> visible = visibleCharacters(listing.characters);
    const std::optional<QString> lastPlayed = context_.container->read(entry::localPrefsProvider)->lastPlayedCharacterId();
    // The roster stays across refreshes and resizes: the cards of characters that are still there keep
    // their state (their entrance plays once), only the grid is laid out again.
    if (!roster_) {
        roster_ = new QScrollArea;
        roster_->setObjectName(QStringLiteral("character-roster-showcase"));
        roster_->setFrameShape(QFrame::NoFrame);
        roster_->setWidgetResizable(true);
        roster_->setStyleSheet(QStringLiteral("background: transparent;"));
        roster_->setWidget(new QWidget);
        setBody(roster_);
    }
    QWidget* grid = roster_->widget();
    // QWidget doesn't accept a second layout while it has one, so the old one must be deleted
    // first.
    delete grid->layout();  // the widgets stay
    auto* layout = new QGridLayout(grid);
    const bool wide = width() >= 760;
    layout->setContentsMargins(wide ? 28 : 16, 10, wide ? 28 : 16, 72);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(8);
    // Rounds up to enough columns that cards of at most 520 pixels, plus a 10-pixel gap, fill the
    // width inside the two 28-pixel margins. A width of 1100 gives (1100 - 56 + 10 + 529) / 530 =
    // 2 columns, and 1200 gives 3.
    const int columns = wide ? std::max(1, (width() - 56 + 10 + 529) / 530) : 1;
    QList<QWidget*> items;
    // Starts as a copy of all known cards and loses each id that is still listed; what remains
    // belongs to characters that are gone. It must be a copy, as cardFor() changes cards_ during
    // the loop.
    QHash<QString, ShownCard> previous = cards_;
    for (int index = 0; index < visible.size(); ++index) {
        const Character& c = visible[index];
        items.append(cardFor(c, index, lastPlayed && *lastPlayed == c.id(), grid));
        previous.remove(c.id());
    }
    for (auto gone = previous.cbegin(); gone != previous.cend(); ++gone) {
        gone->card->hide();
        gone->card->deleteLater();
        cards_.remove(gone.key());
    }
    // The create card carries the slot counts, so it is replaced each time. The old one is cleared
    // before the new one is added, otherwise this search would find the new one too.
    for (auto* create : grid->findChildren<CreateCharacterCard*>(Qt::FindDirectChildrenOnly)) {
        create->hide();
        create->deleteLater();
    }
    if (listing.slotsUsed < listing.slotsMax) {
        auto* create = new CreateCharacterCard(lang, listing.slotsUsed, listing.slotsMax, grid);
        QObject::connect(create, &QAbstractButton::clicked, this,
                         [this] { context_.router().go(QStringLiteral("/characters/new")); });
        items.append(create);
    }
    // Fills the grid row by row: with 3 columns, item 4 lands in row 1, column 1. The 520 limit is
    // the card width that the column count assumes.
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setMaximumWidth(520);
        layout->addWidget(items[i], i / columns, i % columns);
        items[i]->show();
    }
    // The first empty row takes all spare height and keeps the cards at the top. Five items in 3
    // columns fill rows 0 and 1, so row 2 stretches.
    layout->setRowStretch(int((items.size() + columns - 1) / columns), 1);
}

// Gathers the launch arguments, guest status and last-played id, and leaves the choice to
// decideRosterEntry(). A decision can carry a log line, a location, both or neither, and the line
// is written even when there is nowhere to go.
void CharacterListPage::runAutomaticChecks(const CharacterListResult& listing) {
    const app::LaunchArgs& args = context_.container->read(app::launchArgsProvider);
    const auto auth = context_.container->read(state::authControllerProvider);
    RosterInputs inputs;
    inputs.listed = listing.characters;
    // A launch with only an account or only a password doesn't count as having credentials.
    inputs.launchCredentials = args.account.has_value() && args.password.has_value();
    inputs.launchCharacter = args.characterName;
    inputs.guest = entry::isGuestUser(auth->firebase());
    inputs.lastPlayedId = context_.container->read(entry::localPrefsProvider)->lastPlayedCharacterId();
    const RosterDecision decision = decideRosterEntry(inputs, rosterRunFlags());
    if (decision.logLine) base::logLine(QStringLiteral("LAUNCH"), *decision.logLine);
    if (!decision.location) return;
    // Routing waits for the frame callback, so the page isn't left while apply() is still working
    // on it. The location is copied because the decision is a local, and the QPointer covers a
    // page deleted in between.
    ui::Frame::addPostFrameCallback([page = QPointer<CharacterListPage>(this), location = *decision.location] {
        if (page) page->context_.router().go(location);
    });
}

void CharacterListPage::enter(const Character& character) {
    app::UiFeedback::trigger(app::UiFeedbackKind::confirm);
    // Stored before routing, so the next visit to the roster can mark this character as the last
    // played.
    context_.container->read(entry::localPrefsProvider)->setLastPlayedCharacterId(character.id());
    context_.router().go(QStringLiteral("/play/") + character.id());
}

// The character is taken by value: a reference could dangle once the coroutine suspends at the
// dialog. The page and the navigator can also vanish during either wait, so both are tested again
// before use.
QCoro::Task<> CharacterListPage::confirmDelete(Character character) {
    QPointer<ui::Navigator> navigator = entry::EntryContext::navigator();
    if (!navigator) co_return;
    const l10n::Lang lang = context_.lang;
    const base::LifetimeGuard guard = lifetime_.guard();
    ui::ProviderContainer* container = context_.container;
    ui::RouteResult asked = entry::showConfirmDialog(*navigator, QStringLiteral("characterDeleteDialog"),
                                                     character_texts::kDeleteCharacter.in(lang), character_texts::deleteQuestion(lang, character.name()),
                                                     character_texts::kCancel.in(lang), character_texts::kDelete.in(lang), true);
    const QVariant answer = co_await asked;
    // Nothing is removed unless the answer is a confirmation and the page is still there.
    if (!guard || !entry::confirmed(answer)) co_return;
    const std::shared_ptr<const state::CharacterRepository> repository = container->read(state::characterRepositoryProvider);
    if (!repository) co_return;
    const auto removed = co_await repository->remove(character);
    // A successful removal renews the provider even if the page has closed. The card isn't taken
    // away here; showRoster() drops it when a listing without the character arrives.
    if (removed) {
        container->invalidate(state::charactersProvider);
        co_return;
    }
    // The failure notice needs the navigator, and is left out if the page was closed during the
    // request.
    if (!guard || !navigator) co_return;
    ui::SnackBar notice;
    notice.text = character_texts::kDeleteFailed.in(lang) + removed.failure().text();
    notice.objectName = QStringLiteral("characterDeleteFailed");
    navigator->showSnackBar(notice);
}

void CharacterListPage::openAccountMenu() {
    const l10n::Lang lang = context_.lang;
    const QColor cyan(88, 230, 255);
    // The menu's actions hold a QPointer and not this, so a choice made after the page is gone
    // does nothing.
    QPointer<CharacterListPage> page(this);
    showPopupMenu(menuButton_, QStringLiteral("roster-account-menu"),
                  {{QStringLiteral("roster-menu-refresh"), entry_icons::refresh, character_texts::kRefresh.in(lang), cyan, Qt::white,
                    [page] {
                        if (page) page->refresh();
                    }},
                   {QStringLiteral("roster-menu-profile"), entry_icons::person, character_texts::kProfile.in(lang), cyan, Qt::white,
                    [page] {
                        if (page) page->context_.router().go(QStringLiteral("/profile"));
                    }},
                   {QStringLiteral("roster-menu-about"), entry_icons::info, character_texts::kAbout.in(lang), cyan, Qt::white,
                    [page] {
                        if (page) entry::showAboutSheet(page);
                    }},
                   {},
                   {QStringLiteral("roster-menu-logout"), entry_icons::logOut, character_texts::kLogOut.in(lang),
                    QColor::fromRgba(0xFFFF6B73), QColor::fromRgba(0xFFFFA0A6), [page] {
                        if (page) entry::confirmAndLogout(page);
                    }}});
}

void CharacterListPage::resizeEvent(QResizeEvent*) {
    layoutChildren();
    // The column count and the margins depend on the width. Unchanged cards are reused, so
    // resizing doesn't restart their entrances. While loading or after an error shown_ is empty
    // and there is no grid to redo.
    if (shown_) showRoster(*shown_);  // the grid follows the width
}

// Runs on each resize and each change of body. A newly added body would lie on top of its
// siblings, so the music control and the app bar are raised again after it is placed.
void CharacterListPage::layoutChildren() {
    appBar_->setGeometry(0, 0, width(), kAppBarHeight);
    if (body_) body_->setGeometry(0, kAppBarHeight, width(), height() - kAppBarHeight);
    bgm_->setGeometry(8, height() - 8 - bgm_->height(), bgm_->width(), bgm_->height());
    bgm_->raise();
    appBar_->raise();
}

void CharacterListPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillRect(r, QColor(6, 19, 29));
    if (!backdrop_.isNull()) {
        // Scales the image until it covers the page and crops the overflow equally on both sides.
        // A 1600 x 900 image on an 800 x 800 page becomes about 1422 x 800 and starts at x = -311.
        const QSizeF cover = QSizeF(backdrop_.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(QRectF(QPointF((r.width() - cover.width()) / 2, (r.height() - cover.height()) / 2), cover), backdrop_,
                     backdrop_.rect());
    }
    // Darkens the picture towards the bottom, from 48% to 76% opacity, so that the cards and white
    // text stand out.
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, QColor(0x06, 0x13, 0x1D, int(0.48 * 255)));
    shade.setColorAt(1, QColor(0x02, 0x07, 0x0D, int(0.76 * 255)));
    p.fillRect(r, shade);
    QColor cyan = QColor::fromRgba(0xFF58E6FF);
    cyan.setAlphaF(0.07f);
    p.setPen(QPen(cyan, 1));
    // Seven lines divide the width into eight equal strips.
    for (int i = 1; i <= 7; ++i) p.drawLine(QPointF(r.width() * i / 8, 0), QPointF(r.width() * i / 8, r.height()));
    p.setPen(Qt::NoPen);
    p.setBrush(cyan);
    // The dots look scattered but are computed from i, so they stay put from one repaint to the
    // next. For i = 3 the position is 111 % 100 = 11% of the width and 196 % 100 = 96% of the
    // height. Every fourth dot is twice as large.
    for (int i = 0; i < 18; ++i) {
        const double radius = i % 4 == 0 ? 2.2 : 1.1;
        p.drawEllipse(QPointF(r.width() * ((37 * i) % 100) / 100.0, r.height() * ((61 * i + 13) % 100) / 100.0), radius, radius);
    }
    // The app bar's translucent band and the line under it.
    p.fillRect(QRectF(0, 0, r.width(), kAppBarHeight), QColor(4, 12, 20, 170));
    QLinearGradient line(QPointF(0, 0), QPointF(r.width(), 0));
    line.setColorAt(0, Qt::transparent);
    line.setColorAt(0.5, QColor(88, 230, 255, 150));
    line.setColorAt(1, Qt::transparent);
    p.fillRect(QRectF(0, kAppBarHeight, r.width(), 1), line);
}

}  // namespace character
