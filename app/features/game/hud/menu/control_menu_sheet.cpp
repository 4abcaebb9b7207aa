/*
 * Presents the control menu as a panel over the game screen and builds its list of rows. Two
 * navigators are stacked: the outer one holds the panel's route, and one inside the sheet holds
 * the list with sub-pages pushed over it. Going back therefore pops the inner stack while a
 * sub-page is open and closes the panel once just the list is left. A row pushes an inner page,
 * writes a value of the game, or closes the menu and then acts on the host screen. Rows that show
 * a value listen to the game's notifier for it, so they also follow changes made elsewhere.
 */
#include "features/game/hud/menu/control_menu_sheet.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "features/game/hud/auto_attack_settings_sheet.h"
#include "features/game/hud/design/game_panel.h"
#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/destination_sheet.h"
#include "features/game/hud/menu/control_menu_pages.h"
#include "features/game/hud/menu/control_menu_texts.h"
#include "features/game/hud/potion_sheets.h"
#include "features/game/hud/sheet_parts.h"
#include "features/game/hud/voice_closable.h"
#include "services/settings/overhead_settings_controller.h"
#include "ui/fonts.h"
#include "ui/switch.h"
#include "world/iso_hunt_game.h"

namespace hud {

namespace {

/// A result that is already complete (nothing was pushed).
ui::RouteResult nothingPushed() {
    // The state is completed with an empty value before it is wrapped, so a caller that awaits the
    // result is not left waiting for a page that never opened.
    auto state = std::make_shared<ui::RouteResult::State>();
    ui::RouteResult::complete(state, {});
    return ui::RouteResult(state);
}
using l10n::LocalizedText;

/// Material icon code points of the list's rows.
namespace Icon {
constexpr char16_t personAdd = 0xe7fe;
constexpr char16_t people = 0xe7fb;
constexpr char16_t nearMe = 0xe569;
constexpr char16_t star = 0xe838;
constexpr char16_t forum = 0xe0bf;
constexpr char16_t mail = 0xe158;
constexpr char16_t block = 0xe14b;
constexpr char16_t volumeUp = 0xe050;
constexpr char16_t image = 0xe3f4;
constexpr char16_t flash = 0xe3e7;
constexpr char16_t gamepad = 0xe30f;
constexpr char16_t visibilityOff = 0xe8f5;
constexpr char16_t label = 0xe892;
constexpr char16_t timeline = 0xe922;
constexpr char16_t movie = 0xe02c;
constexpr char16_t gridOn = 0xe3ec;
constexpr char16_t bugReport = 0xe868;
constexpr char16_t info = 0xe88e;
constexpr char16_t infoOutline = 0xe88f;
constexpr char16_t exitToApp = 0xe879;
constexpr char16_t chevronRight = 0xe5cc;
constexpr char16_t expandMore = 0xe5cf;
constexpr char16_t expandLess = 0xe5ce;
constexpr char16_t radioOn = 0xe837;
constexpr char16_t radioOff = 0xe836;
}  // namespace Icon

QColor subtitleColor() { return withAlpha(Qt::white, 0.6); }

/// One row of the list: a leading icon, the title with an optional subtitle under it, and an
/// optional trailing widget. A click anywhere on it activates it.
class MenuRow : public QAbstractButton {
public:
    MenuRow(const QString& key, char16_t icon, const QString& title, const QString& subtitle, QColor color,
            l10n::Lang lang) {
        setObjectName(QStringLiteral("control-menu-") + key);
        // paintEvent draws no text, so the button's own text is not seen; the visible title is the
        // label below.
        setText(title);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 8, 12, 8);
        row->setSpacing(14);
        icon_ = glyphLabel(icon, 22, color);
        row->addWidget(icon_);
        auto* textColumn = new QVBoxLayout;
        textColumn->setSpacing(1);
        title_ = sheetLabel(title, 15, QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)), lang);
        textColumn->addWidget(title_);
        // An empty subtitle adds no label at all, which lets the title centre itself against the
        // icon.
        if (!subtitle.isEmpty()) {
            auto* sub = sheetLabel(subtitle, 12, QStringLiteral("color: %1;").arg(subtitleColor().name(QColor::HexArgb)),
                                   lang);
            sub->setWordWrap(true);
            textColumn->addWidget(sub);
        }
        row->addLayout(textColumn, 1);
        trailing_ = row;
        // Presses on the labels go to the row itself. The search has to come after addLayout,
        // because the labels in the text column get the row as their parent only at that point.
        // Widgets added later are covered by setTrailing().
        for (QLabel* l : findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The trailing widget is for display: it ignores the mouse, so a click on a switch placed here
    // activates the row and does not flip the switch by itself. The row's layout takes the widget
    // in, and a second call would add another one beside it.
    void setTrailing(QWidget* widget) {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        trailing_->addWidget(widget, 0, Qt::AlignVCenter);
    }
    void setIcon(char16_t glyph) { icon_->setText(glyphText(glyph)); }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent*) override {
        // The labels paint themselves, so the row adds just a highlight and paints nothing at
        // rest. A pressed row that also has the focus gets the stronger 0.1 tint.
        if (!isDown() && !hasFocus()) return;
        QPainter p(this);
        p.fillRect(rect(), withAlpha(Qt::white, isDown() ? 0.1 : 0.05));
    }

private:
    QLabel* icon_;
    QLabel* title_;
    QHBoxLayout* trailing_;
};

QWidget* listDivider() {
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,31);"));
    return divider;
}

struct MenuPanelSize {
    // Empty means the full width, as in the bottom sheet.
    std::optional<double> width;
    double height;
};

/// The menu's frame on a screen of that size: the side width by the available height (within the side
/// panel's margins) on the side panel; the full width by half the available height, at most 440, in
/// the bottom sheet.
MenuPanelSize menuPanelSize(QSize screen, bool side) {
    const double available = GamePanelLayout::availableHeight(screen);
    // An available height of 700 gives 350, while 1000 would give 500 and is cut to 440. The lower
    // bound turns a negative height into 0.
    if (!side) return {std::nullopt, std::clamp(available / 2, 0.0, 440.0)};
    // On a screen shorter than its two margins the difference is negative, and max() makes it 0 so
    // the panel never gets a negative height.
    const double room = std::max(0, screen.height() - 2 * GamePanelLayout::kSafeMargin);
    return {GamePanelLayout::sideWidth(screen), std::min(available, room)};
}

/// Calls back with the navigator's new size whenever it is resized, for as long as `owner` lives.
class NavigatorSizeFollower : public QObject {
public:
    NavigatorSizeFollower(ui::Navigator& navigator, QObject* owner, std::function<void(QSize)> onResize)
        : QObject(owner), navigator_(&navigator), onResize_(std::move(onResize)) {
        // As a child of its owner the follower is deleted with it, and Qt drops the event filter
        // of a deleted object, so nothing has to be removed by hand.
        navigator.installEventFilter(this);
    }

protected:
    // Returning false lets the navigator handle its own events as usual. Qt sends the resize event
    // after the geometry has changed, so size() already gives the new size here.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == navigator_.data()) onResize_(navigator_->size());
        return false;
    }

private:
    // Held as a plain widget: the filter still sees events while the navigator is being destroyed.
    QPointer<QWidget> navigator_;
    std::function<void(QSize)> onResize_;
};

QLabel* groupHeader(const QString& text, l10n::Lang lang) {
    auto* header = sheetLabel(text, 13, QStringLiteral("color: #FFD740; padding: 10px 16px 2px 16px;"), lang,
                              QFont::Bold);
    return header;
}

}  // namespace

// --- ControlMenuSheet ----------------------------------------------------------------------------

ControlMenuSheet::ControlMenuSheet(game::IsoHuntGame& game, QWidget* hostContext, ControlMenuHost host,
                                   QWidget* parent)
    : QWidget(parent), game_(game), host_(std::move(host)) {
    setObjectName(QStringLiteral("control-menu"));
    // The sheet must be able to hold the focus itself, so that it receives the back key while none
    // of its controls is focused.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* navigator = new ui::Navigator(&navigatorKey_);
    navigator->setObjectName(QStringLiteral("control-menu-pages"));
    // The panel's surface shows through the menu's pages.
    QPalette clear = navigator->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    navigator->setPalette(clear);
    navigator->setAttribute(Qt::WA_TranslucentBackground);
    layout->addWidget(navigator);
    // The list receives callbacks and knows nothing of either navigator; closing the menu and
    // pushing pages stay in this class.
    ControlMenuRootPage::Actions actions;
    actions.onClose = [this] { closeMenu(); };
    actions.onOpenAbout = [this] { openAbout(); };
    actions.onOpenAnimation = [this] { openAnimation(); };
    actions.onOpenVisualOptions = [this] { openVisualOptions(); };
    // Passes the member host_, since the parameter was moved from in the initialiser list and its
    // functions can no longer be relied on. The language is read once here, with English when none
    // is set, so the list keeps it for as long as it lives.
    root_ = new ControlMenuRootPage(game_, hostContext, host_, std::move(actions),
                                    game_.language.value_or(l10n::Lang::En));
    // The list is there at once: the panel's own way in is the only one (a fade of the list would also
    // keep the panel's route from fading).
    navigator->push(ui::RouteOptions{.name = QStringLiteral("controlMenuList"),
                                     .transition = {ui::PageTransition::Style::fade, 0, 0, QEasingCurve::Linear}},
                    root_);
}

// Returns a closure that a page can keep for its back button. The navigator is looked up at the
// time of the call, and the depth test keeps the list, the bottom entry, from ever being popped: a
// call that comes when just the list is left does nothing.
std::function<void()> ControlMenuSheet::pageBack() {
    return [this] {
        ui::Navigator* n = pages();
        if (!n || n->depth() <= 1) return;
        n->pop();
        // The page's focused control goes with it: the menu takes the keys again, so back still works.
        setFocus(Qt::OtherFocusReason);
    };
}

// Takes over the page in either case: it goes to the inner navigator, or is deleted when there is
// none. Callers build the page before they know whether it can be shown, so without the delete it
// would leak.
ui::RouteResult ControlMenuSheet::push(QWidget* page, const QString& name) {
    ui::Navigator* n = pages();
    if (!n) {
        delete page;
        return nothingPushed();
    }
    return n->push(ui::RouteOptions{.name = name}, page);
}

ui::RouteResult ControlMenuSheet::openVisualOptions() {
    // hasInstance() is asked before instance(), and a null controller is passed on when there is
    // none; the page then shows default values.
    game_settings::OverheadSettingsController* controller =
        game_settings::OverheadSettingsController::hasInstance() ? &game_settings::OverheadSettingsController::instance()
                                                                 : nullptr;
    return push(new ControlVisualOptionsPage(controller, pageBack(), game_.language.value_or(l10n::Lang::En)),
                QStringLiteral("overheadDisplay"));
}

ui::RouteResult ControlMenuSheet::openAnimation() {
    return push(new ControlAnimationPage(game_, pageBack(), game_.language.value_or(l10n::Lang::En)),
                QStringLiteral("animation"));
}

ui::RouteResult ControlMenuSheet::openAbout() {
    // Calling an empty std::function throws, so an absent view has to be caught before the call.
    if (!host_.aboutView) return nothingPushed();
    return push(host_.aboutView(pageBack()), QStringLiteral("about"));
}

void ControlMenuSheet::closeMenu() {
    // The panel's route holds the surface that holds this sheet.
    ui::Navigator* outer = ui::Navigator::of(this);
    if (!outer || !outer->top()) return;
    // Pops only when the top route holds this sheet, either directly or inside its surface. If
    // another route lies on top, or the menu's route is already gone, a plain pop() would close
    // the wrong screen.
    QWidget* panel = outer->top()->content();
    if (panel && (panel == this || panel->isAncestorOf(this))) outer->pop();
}

// With the About page open the inner depth is 2, so the first back returns to the list; the next
// one finds depth 1 and closes the menu.
void ControlMenuSheet::back() {
    ui::Navigator* n = pages();
    if (n && n->depth() > 1) {
        pageBack()();
        return;
    }
    closeMenu();
}

void ControlMenuSheet::keyPressEvent(QKeyEvent* event) {
    // Escape and the platform's back key share one path. The event is accepted so that it does not
    // travel on to the parents, where it could be handled a second time.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        event->accept();
        back();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A child widget hands its Tab moves up to its parent, so moves from any control in the menu end
// here. The result is true on each path, even when nothing moves, because false would tell Qt that
// no target was found.
bool ControlMenuSheet::focusNextPrevChild(bool next) {
    // Focus moves stop at the menu's first and last control: they neither leave the menu for the game
    // screen nor come round to its other end.
    QList<QWidget*> order;
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the sheet, and isAncestorOf() drops the controls of the game screen. The visibility test
    // leaves out rows that are folded away, such as the collapsed pad positions.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) order.append(w);
    }
    if (order.isEmpty()) return true;
    QWidget* current = focusWidget();
    // Gives -1 when the sheet itself has the focus, as it does just after opening, because the
    // sheet is not in the list.
    const qsizetype at = current ? order.indexOf(current) : -1;
    // From -1, Tab goes to the first control and Shift+Tab to the last. Otherwise the index moves
    // by one and is clamped: with five controls, Tab at index 4 gives 5, cut back to 4, so the
    // focus stays where it is.
    const qsizetype to = at < 0 ? (next ? 0 : order.size() - 1) : std::clamp<qsizetype>(at + (next ? 1 : -1), 0, order.size() - 1);
    if (to != at) order[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// The sheet takes the focus instead of a first row, so back works at once and no row is drawn as
// focused until the player tabs to it.
void ControlMenuSheet::showEvent(QShowEvent*) { setFocus(Qt::OtherFocusReason); }

// --- ControlMenuRootPage -------------------------------------------------------------------------

ControlMenuRootPage::ControlMenuRootPage(game::IsoHuntGame& game, QWidget* hostContext, const ControlMenuHost& host,
                                         Actions actions, l10n::Lang lang, QWidget* parent)
    : QWidget(parent), game_(game), hostContext_(hostContext), actions_(std::move(actions)), lang_(lang) {
    setObjectName(QStringLiteral("control-menu-list"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = darkScrollArea();
    scroll_->setObjectName(QStringLiteral("control-menu-scroll"));
    outer->addWidget(scroll_);
    auto* body = new QWidget;
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(0, 0, 0, 12);
    column_->setSpacing(0);
    // The members must be set before this call, since build() reads them. The host is used only
    // during the call: row handlers take copies of the functions they need. The stretch has to
    // follow the rows, so that a list shorter than the view stays at the top.
    build(host);
    column_->addStretch(1);
    scroll_->setWidget(body);
}

// The divider goes below the row, so the last row passes false to leave the end of the list
// without a line.
void ControlMenuRootPage::addRow(QWidget* row, bool divider) {
    column_->addWidget(row);
    if (divider) column_->addWidget(listDivider());
}

// The opener is taken by value so that the queued call owns its copy. An empty opener still closes
// the menu and does nothing more.
void ControlMenuRootPage::closeThenOpen(std::function<void(QWidget* host)> opener) {
    if (actions_.onClose) actions_.onClose();
    if (!opener) return;
    // The host screen can be destroyed before the queued call runs; the guarded pointer is then
    // null and nothing opens.
    QPointer<QWidget> host = hostContext_;
    // A later turn: the target opens on the host screen after the menu's close has started.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [host, opener = std::move(opener)] {
            // The target hides the companion's microphone while open, and a voice command may close it.
            if (host) openVoiceClosable(host.data(), [&] { opener(host); });
        },
        Qt::QueuedConnection);
}

// Unlike closeThenOpen(), the follow-up runs in the same turn and gets no host widget. An empty
// one leaves just the closing.
void ControlMenuRootPage::closeThenFollow(const std::function<void()>& followUp) {
    if (actions_.onClose) actions_.onClose();
    if (followUp) followUp();
}

void ControlMenuRootPage::build(const ControlMenuHost& host) {
    const l10n::Lang lang = lang_;
    const auto row = [&](const QString& key, char16_t icon, const LocalizedText& title, const LocalizedText* subtitle,
                         QColor color = QColor(Qt::white)) {
        return new MenuRow(key, icon, title.in(lang), subtitle ? subtitle->in(lang) : QString(), color, lang);
    };
    const auto onClick = [this](MenuRow* r, std::function<void()> action) {
        // The page is the context, so a connection ends with the page or with its row, whichever
        // goes first.
        QObject::connect(r, &QAbstractButton::clicked, this, std::move(action));
    };
    const auto arrow = [] { return glyphLabel(Icon::chevronRight, 20, withAlpha(Qt::white, 0.54)); };
    // Handlers below capture this name by reference and outlive build(). That is valid because it
    // is itself a reference: they refer to the game object, not to a local.
    game::IsoHuntGame& game = game_;

    column_->addWidget(new SheetHandle([this] {
        if (actions_.onClose) actions_.onClose();
    }));
    if (host.stagingLine) {
        // The host may return null, in which case no line is added.
        if (QWidget* staging = host.stagingLine()) column_->addWidget(staging);
    }
    // The row needs both an entry in the host and a true answer from it; without the entry the
    // player counts as no guest.
    if (host.isGuest && host.isGuest()) {
        MenuRow* r = row(QStringLiteral("account-upgrade"), Icon::personAdd, menu_texts::kCreateAccount, nullptr,
                         QColor::fromRgba(kAmber));
        onClick(r, [this, open = host.openAccountUpgrade] { closeThenFollow(open); });
        addRow(r);
    }

    MenuRow* characters = row(QStringLiteral("characters"), Icon::people, menu_texts::kCharacters, nullptr);
    // The callback is fetched at the click and not while building, so a value set in the meantime
    // is the one that runs.
    onClick(characters, [this, &game] { closeThenFollow(game.callbacks().onLeaveToLobby); });
    addRow(characters);

    struct SheetEntry {
        const char* key;
        char16_t icon;
        const LocalizedText* title;
        const LocalizedText* subtitle;
        ControlMenuOpener opener;
    };
    // The order here is the order on screen. A null subtitle gives a one-line row. Travel and
    // auto-attack open sheets with the game itself, while the others use the host's openers, which
    // may be empty; such a row is still listed and its click just closes the menu.
    const SheetEntry sheets[] = {
        {"travel", Icon::nearMe, &menu_texts::kTravel, &menu_texts::kTravelSub,
         [&game](QWidget* h) { showDestinationSheet(h, game); }},
        {"leaderboard", Icon::star, &menu_texts::kLeaderboard, &menu_texts::kLeaderboardSub, host.openLeaderboard},
        {"community", Icon::forum, &menu_texts::kCommunity, &menu_texts::kCommunitySub, host.openBoard},
        {"messages", Icon::mail, &menu_texts::kMessages, &menu_texts::kMessagesSub, host.openMessages},
        {"blocked-users", Icon::block, &menu_texts::kBlocked, nullptr, host.openBlockedUsers},
        {"sound-settings", Icon::volumeUp, &menu_texts::kSound, nullptr, host.openSoundSettings},
        {"graphics", Icon::image, &menu_texts::kGraphics, nullptr, host.openGraphicsSettings},
        {"auto-attack-settings", Icon::flash, &menu_texts::kAutoAttackSettings, &menu_texts::kAutoAttackSettingsSub,
         [&game](QWidget* h) { showAutoAttackSettingsSheet(h, game); }},
    };
    for (const SheetEntry& e : sheets) {
        MenuRow* r = row(QString::fromLatin1(e.key), e.icon, *e.title, e.subtitle);
        // The opener is copied because the table is a local array that ends with build().
        onClick(r, [this, opener = e.opener] { closeThenOpen(opener); });
        addRow(r);
    }

    addRow(padPositionGroup());

    MenuRow* hide = row(QStringLiteral("hide-controls"), Icon::visibilityOff, menu_texts::kHideControls, nullptr);
    onClick(hide, [this, &game] {
        if (actions_.onClose) actions_.onClose();
        game.controlPadVisible.setValue(false);
    });
    addRow(hide);

    MenuRow* overhead = row(QStringLiteral("overhead-display"), Icon::label, menu_texts::kOverhead, &menu_texts::kOverheadSub);
    overhead->setTrailing(arrow());
    onClick(overhead, [this] {
        // Pushes a page inside the menu, so unlike the rows above this one does not close it.
        if (actions_.onOpenVisualOptions) actions_.onOpenVisualOptions();
    });
    addRow(overhead);

    column_->addWidget(groupHeader(menu_texts::kSettings.in(lang), lang));
    // Added directly instead of through addRow(), so no divider separates this row from the
    // Animation row below it. The map-lines row further down is joined to the debug panel row in
    // the same way.
    column_->addWidget(switchRow(QStringLiteral("path-route"), Icon::timeline, menu_texts::kPathRoute, menu_texts::kPathRouteSub,
                                 game.pathRouteVisible));
    MenuRow* animation = row(QStringLiteral("animation"), Icon::movie, menu_texts::kAnimation, &menu_texts::kAnimationSub);
    animation->setTrailing(arrow());
    onClick(animation, [this] {
        if (actions_.onOpenAnimation) actions_.onOpenAnimation();
    });
    addRow(animation);

    column_->addWidget(groupHeader(menu_texts::kDeveloper.in(lang), lang));
    column_->addWidget(switchRow(QStringLiteral("debug-bounds"), Icon::gridOn, menu_texts::kMapLines, menu_texts::kMapLinesSub,
                                 game.debugBounds));
    addRow(switchRow(QStringLiteral("debug-hud"), Icon::bugReport, menu_texts::kDebugPanel, menu_texts::kDebugPanelSub,
                     game.debugHudVisible));

    MenuRow* about = row(QStringLiteral("about"), Icon::info, menu_texts::kAbout, nullptr);
    about->setTrailing(arrow());
    onClick(about, [this] {
        if (actions_.onOpenAbout) actions_.onOpenAbout();
    });
    addRow(about);

    MenuRow* info = row(QStringLiteral("game-info"), Icon::infoOutline, menu_texts::kGameInfo, nullptr);
    onClick(info, [this, open = host.openGameInfo] { closeThenFollow(open); });
    addRow(info);

    MenuRow* logOut = row(QStringLiteral("log-out"), Icon::exitToApp, menu_texts::kLogOut, nullptr, QColor::fromRgba(kAlertRed));
    // The menu stays open: declining leaves it as it was.
    onClick(logOut, [logOut, road = host.logOut] {
        // The task is deliberately not awaited in this slot: a QCoro task starts running when it
        // is called and goes on after its handle is dropped. The row is handed over as the widget
        // the question is asked from.
        if (road) road(logOut);
    });
    addRow(logOut, false);
}

// The whole row acts as the switch. A click inverts the notifier, say from false to true, and the
// listener then calls setChecked(true); the switch itself never receives the mouse. The notifier
// is held by reference, so it must outlive the page, as the game's own members passed in here do.
QWidget* ControlMenuRootPage::switchRow(const QString& key, char16_t icon, const LocalizedText& title,
                                        const LocalizedText& subtitle, base::ValueNotifier<bool>& notifier) {
    auto* r = new MenuRow(key, icon, title.in(lang_), subtitle.in(lang_), QColor(Qt::white), lang_);
    auto* s = new ui::Switch;
    s->setObjectName(QStringLiteral("control-menu-switch-") + key);
    s->setAccent(QColor::fromRgba(kAmber));
    r->setTrailing(s);
    const auto follow = [s](bool on) { s->setChecked(on); };
    follow(notifier.value());
    subscriptions_.push_back(notifier.listen(follow));
    QObject::connect(r, &QAbstractButton::clicked, this, [&notifier] { notifier.setValue(!notifier.value()); });
    return r;
}

QWidget* ControlMenuRootPage::padPositionGroup() {
    auto* group = new QWidget;
    group->setObjectName(QStringLiteral("control-menu-pad-group"));
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new MenuRow(QStringLiteral("pad-position"), Icon::gamepad, menu_texts::kPadPosition.in(lang_), {},
                               QColor(Qt::white), lang_);
    QLabel* expand = glyphLabel(Icon::expandMore, 22, withAlpha(Qt::white, 0.7));
    header->setTrailing(expand);
    column->addWidget(header);
    auto* choices = new QWidget;
    choices->setObjectName(QStringLiteral("control-menu-pad-choices"));
    auto* choiceColumn = new QVBoxLayout(choices);
    choiceColumn->setContentsMargins(20, 0, 0, 4);
    choiceColumn->setSpacing(0);
    choices->setVisible(false);  // collapsed when the menu opens
    column->addWidget(choices);
    QObject::connect(header, &QAbstractButton::clicked, this, [choices, expand] {
        // Flips the shown state, and the next line reads isVisible() again to pick the arrow for
        // the new state: expandLess once open, expandMore once folded. The test works because a
        // header that can be clicked is itself on screen; under a hidden parent isVisible() would
        // be false in either state.
        choices->setVisible(!choices->isVisible());
        expand->setText(glyphText(choices->isVisible() ? Icon::expandLess : Icon::expandMore));
    });

    struct Choice {
        ControlPadPlacement placement;
        const char* key;
        const LocalizedText* title;
    };
    const Choice all[] = {{ControlPadPlacement::rightCenter, "rightCenter", &menu_texts::kRightCenter},
                          {ControlPadPlacement::rightBottom, "rightBottom", &menu_texts::kRightBottom},
                          {ControlPadPlacement::leftCenter, "leftCenter", &menu_texts::kLeftCenter},
                          {ControlPadPlacement::leftBottom, "leftBottom", &menu_texts::kLeftBottom}};
    // Pairs each placement with its row so that follow() below can find the chosen one without
    // asking the widgets.
    std::vector<std::pair<ControlPadPlacement, MenuRow*>> rows;
    for (const Choice& c : all) {
        auto* r = new MenuRow(QStringLiteral("pad-") + QLatin1String(c.key), Icon::radioOff, c.title->in(lang_), {},
                              QColor(Qt::white), lang_);
        // The value is copied out for the handler, because the table it comes from ends with this
        // method.
        const ControlPadPlacement placement = c.placement;
        QObject::connect(r, &QAbstractButton::clicked, this, [this, placement] {
            // A choice also closes the menu. The placement is written first, while the page is
            // certain to exist.
            game_.controlPadPlacement.setValue(placement);
            if (actions_.onClose) actions_.onClose();
        });
        choiceColumn->addWidget(r);
        rows.emplace_back(placement, r);
    }
    // Goes over all four rows each time, so the old choice is cleared in the same pass that marks
    // the new one. The property repeats the choice in a form that can be read from the widget, as
    // the icon is just a glyph.
    const auto follow = [rows](ControlPadPlacement selected) {
        for (const auto& [placement, r] : rows) {
            r->setIcon(placement == selected ? Icon::radioOn : Icon::radioOff);
            r->setProperty("selected", placement == selected);
        }
    };
    // The rows start with the empty radio icon, so without this first call none would look chosen
    // until the placement changed.
    follow(game_.controlPadPlacement.value());
    subscriptions_.push_back(game_.controlPadPlacement.listen(follow));
    return group;
}

// --- Presenting ----------------------------------------------------------------------------------

QCoro::Task<> showControlMenuSheet(QWidget* context, game::IsoHuntGame& game, ControlMenuHost host) {
    // With no context, or no navigator around it, the coroutine ends before anything is created.
    ui::Navigator* navigator = context ? ui::Navigator::of(context) : nullptr;
    if (!navigator) co_return;
    const bool side = GamePanelLayout::usesSidePanel(navigator->size());
    const MenuPanelSize size = menuPanelSize(navigator->size(), side);
    // The context goes along as the host screen on which rows later open their sheets. The sheet
    // is then given to the surface, the widget that the route shows.
    auto* sheet = new ControlMenuSheet(game, context, std::move(host));
    auto* surface = new GamePanelSurface(size.width, size.height, side, sheet);
    // A window resized while the menu is open gives it the size of the new window (in the same form).
    new NavigatorSizeFollower(*navigator, surface, [surface, side](QSize screen) {
        // The bare surface pointer is valid here because the follower is a child of the surface
        // and cannot outlive it.
        const MenuPanelSize resized = menuPanelSize(screen, side);
        surface->setPanelSize(resized.width, resized.height);
    });
    // The navigator focuses the route's content: the focus lands on the menu, which takes the back key.
    surface->setFocusProxy(sheet);
    ui::setRouteSurface(surface, Qt::transparent, 20);
    // The coroutine is suspended here until the route's show() completes, so the size follower,
    // focus proxy and route surface all have to be in place before this line.
    co_await GamePanelRoute::show(*navigator, surface);
}

}  // namespace hud
