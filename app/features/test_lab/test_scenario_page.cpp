/*
 * Enters a test character into a zone and runs a bare game on it while a header reports progress.
 * The constructor builds the loading layer and header, listens to the session state and leaves the
 * entry to bootstrap(), which fetches a ticket, creates game and view, then connects. From there
 * rebuild() turns each new session state into stream attachments, the timed script, labels or the
 * kick dialog. The page can be destroyed while a coroutine is suspended, so a lifetime guard is
 * tested after a co_await before members are touched.
 */
#include "features/test_lab/test_scenario_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/test_lab/test_lab_page.h"
#include "game2d/view/game_view.h"
#include "state/character_repository.h"
#include "state/zone_session_controller.h"
#include "ui/button.h"
#include "ui/frame.h"
#include "ui/navigator.h"
#include "ui/progress_ring.h"
#include "world/iso_hunt_game.h"

namespace test_lab {

namespace {

constexpr char16_t kBackIcon = 0xE5C4;  // Material "arrow_back"

// Plain text keeps a character name or server reason that contains markup from being rendered as
// rich text.
QLabel* line(int pixelSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

void setColor(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

}  // namespace

TestScenarioPage::TestScenarioPage(QString scenarioId, QString characterId, std::shared_ptr<TestLabDeps> deps,
                                   QWidget* parent)
    : QWidget(parent), scenarioId_(std::move(scenarioId)), characterId_(std::move(characterId)), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("TestScenarioPage"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    // The run is recorded when the page opens, so an entry that fails later still counts.
    lastScenarioRunAt()[scenarioId_] = deps_->clock->nowMs();

    // Until the game object exists: a spinning ring over the entering text, in the page's centre.
    loading_ = new QWidget(this);
    loading_->setObjectName(QStringLiteral("scenarioLoading"));
    auto* loadingColumn = new QVBoxLayout(loading_);
    loadingColumn->addStretch(1);
    auto* ring = new ui::ProgressRing(36, loading_);
    ring->setColor(Qt::white);
    loadingColumn->addWidget(ring, 0, Qt::AlignHCenter);
    loadingColumn->addSpacing(12);
    auto* loadingText = new QLabel(QStringLiteral("Entering TEST character..."), loading_);
    loadingText->setAlignment(Qt::AlignCenter);
    setColor(loadingText, Qt::white);
    loadingColumn->addWidget(loadingText);
    loadingColumn->addStretch(1);

    back_ = new ui::Button(QString(), ui::Button::Style::filled, kBackIcon, this);
    back_->setObjectName(QStringLiteral("scenarioBack"));
    back_->setAccessibleName(QStringLiteral("Back"));
    // back_ is held as a plain QWidget, hence the casts to reach the button's own members. Alpha
    // 128 of 255 leaves the game about half visible behind it.
    static_cast<ui::Button*>(back_)->setColors(QColor(0, 0, 0, 128), Qt::white);
    // Keys always reach the game view: the back button never takes the focus.
    back_->setFocusPolicy(Qt::NoFocus);
    connect(static_cast<ui::Button*>(back_), &QAbstractButton::clicked, this, [this] { leaveToLab(); });

    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("scenarioHeader"));
    QColor border = scenarioColor();
    border.setAlphaF(0.7f);
    // The #scenarioHeader selector keeps the border and background off the child labels. HexArgb
    // carries the 0.7 alpha into the style sheet, which the default colour name would drop.
    header_->setStyleSheet(QStringLiteral("#scenarioHeader { background: rgba(0,0,0,153); border: 2px solid %1; "
                                          "border-radius: 6px; }")
                               .arg(border.name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(header_);
    column->setContentsMargins(8, 6, 8, 6);
    auto* title = line(14, true, header_);
    title->setText(QStringLiteral("🧪 TEST: ") + scenarioTitle());
    setColor(title, scenarioColor());
    characterLine_ = line(11, false, header_);
    characterLine_->setObjectName(QStringLiteral("scenarioCharacter"));
    setColor(characterLine_, QColor(0xFF, 0xC1, 0x07));
    statusLabel_ = line(10, false, header_);
    statusLabel_->setObjectName(QStringLiteral("scenarioStatus"));
    column->addWidget(title);
    column->addWidget(characterLine_);
    column->addWidget(statusLabel_);

    // Listening starts before the first rebuild(). game_ is still null at that point, so this pass
    // cannot attach streams or reach the pure virtual runInject().
    sessionListener_ = zone().state().listen([this](const zone::ZoneSessionState&) { rebuild(); });
    rebuild();
    // The guard covers a page destroyed before the frame ends. bootstrap() returns here at its
    // first suspension, so gameView_ exists at this point only if the entry finished without
    // suspending; otherwise bootstrap() sets the focus itself.
    ui::Frame::addPostFrameCallback([this, guard = lifetime_.guard()] {
        if (!guard) return;
        bootstrap();
        if (gameView_) gameView_->setFocus();
    });
}

// The listener goes first, so state changes caused by the disconnect cannot call rebuild() on a
// page being torn down. The view is built on a reference to the game, so it is deleted before it;
// left to the QWidget destructor, it would go after game_ was already destroyed.
TestScenarioPage::~TestScenarioPage() {
    sessionListener_.cancel();
    const std::shared_ptr<zone::ZoneSessionController> session = deps_->zone;
    // The session is a parameter, not a capture: the coroutine frame keeps its own shared_ptr,
    // whereas captures would die with this temporary lambda at the first suspension.
    [](std::shared_ptr<zone::ZoneSessionController> s) -> QCoro::Task<> { co_await s->disconnect(); }(session);
    delete std::exchange(gameView_, nullptr);
    game_.reset();
}

QString TestScenarioPage::scenarioTitle() const {
    // The header's title of the boss scenario is shorter than its card's.
    if (scenarioId_ == QLatin1String("boss-test")) return QStringLiteral("boss kill fade");
    const auto meta = scenarioMeta(scenarioId_);
    return meta ? meta->title : scenarioId_;
}

// An id without metadata falls back to white, as the title falls back to the id itself.
QColor TestScenarioPage::scenarioColor() const {
    const auto meta = scenarioMeta(scenarioId_);
    return meta ? meta->color : QColor(Qt::white);
}

// Each early return stores its reason in status_ and calls rebuild() to show it. The local guard
// stays usable after the page is gone, which is why it is read before any member.
QCoro::Task<> TestScenarioPage::bootstrap() {
    const base::LifetimeGuard alive = lifetime_.guard();
    auto repo = deps_->characterRepository ? deps_->characterRepository() : nullptr;
    if (!repo) {
        status_ = QStringLiteral("No session");
        rebuild();
        co_return;
    }
    const auto entered = co_await repo->enter(characterId_);
    if (!alive) co_return;
    if (!entered) {
        status_ = QStringLiteral("Enter failed: %1").arg(entered.failure().text());
        rebuild();
        co_return;
    }
    ticket_ = entered.value();
    const std::shared_ptr<zone::ZoneSessionController> session = deps_->zone;
    // The client is looked up on each call because it can be null while there is no connection;
    // input is then dropped. The captured shared_ptr keeps the controller alive for as long as the
    // game holds these callbacks.
    auto send = [session](auto fn) {
        if (zone::V5ZoneClient* client = session->client()) fn(*client);
    };
    // The second callback forwards just the on/off flag and ignores its three numbers.
    game_ = std::make_unique<game::IsoHuntGame>(
        game::IsoHuntGameEnv{*deps_->clock, *deps_->scheduler}, [send] { send([](auto& c) { c.sendAttack(); }); },
        [send](bool on, int, int, int) { send([on](auto& c) { c.sendAuto(on); }); },
        [send](int x, int y) { send([x, y](auto& c) { c.sendInput(x, y); }); }, ticket_->character.gender(),
        ticket_->character.name());
    const auto backend = deps_->rasterView ? game2d::GameView::Backend::Raster : game2d::GameView::Backend::Auto;
    gameView_ = new game2d::GameView(*game_, *deps_->clock, *deps_->scheduler, backend, this);
    gameView_->setObjectName(QStringLiteral("scenarioGameView"));
    gameView_->setFocusPolicy(Qt::StrongFocus);
    // A child created after its parent became visible stays hidden until it is shown explicitly.
    gameView_->show();
    gameView_->setFocus();
    loading_->hide();
    status_ = QStringLiteral("Connecting Zone UDP... %1").arg(ticket_->udpAddr);
    // The new view has no geometry yet and lies on top of its older siblings; this sizes it and
    // raises the back button and header above it again.
    layoutHeader();
    rebuild();

    zone::ZoneConnectRequest request{ticket_->accountId, ticket_->character.id(), ticket_->character.name(),
                                     ticket_->nonce, ticket_->udpAddr};
    // The bot is drawn with its real appearance, as the game page does.
    request.appearance = ticket_->character.gender() == character::CharacterGender::female ? 1 : 0;
    // Success needs no code here, since the Connected state reaches rebuild() through the
    // listener. The local shared_ptr keeps the controller alive during the wait even if the page
    // goes away.
    const bool connected = co_await session->connect(std::move(request));
    if (!alive) co_return;
    if (!connected) {
        status_ = QStringLiteral("✗ Zone connection failed");
        rebuild();
    }
}

// Session states with a text of their own win; status_ shows through in the remaining ones, which
// is where bootstrap()'s progress and failure messages appear.
QString TestScenarioPage::statusLine() const {
    return std::visit(
        [this](const auto& s) -> QString {
            using S = std::decay_t<decltype(s)>;
            // In the Connected branch, sid fills %1 first, then the two-argument arg() fills %2
            // and %3 in one pass, so a percent sign in the address is not taken for a placeholder.
            // With sid 7 the line starts "✓ TEST scenario sid=7". DONE appears once the script's
            // timer is set, before the script itself runs.
            if constexpr (std::is_same_v<S, zone::ZoneSessionError>) return QStringLiteral("✗ ") + s.text;
            else if constexpr (std::is_same_v<S, zone::ZoneSessionServerShutdown>)
                return QStringLiteral("⟳ SERVER RESTART (%1)").arg(s.reason);
            else if constexpr (std::is_same_v<S, zone::ZoneSessionKicked>)
                return QStringLiteral("⚠ KICKED (%1)").arg(s.reason);
            else if constexpr (std::is_same_v<S, zone::ZoneSessionConnected>)
                return QStringLiteral("✓ TEST scenario sid=%1 (%2) — inject %3")
                    .arg(s.sid)
                    .arg(s.udpAddr, injectScheduled_ ? QStringLiteral("DONE") : QStringLiteral("WAITING"));
            else if constexpr (std::is_same_v<S, zone::ZoneSessionConnecting>)
                return QStringLiteral("Connecting... %1").arg(s.udpAddr);
            else
                return status_;
        },
        zone().stateValue());
}

// Called for each session change and after bootstrap()'s steps, so it has to cope with a missing
// ticket or game.
void TestScenarioPage::rebuild() {
    const zone::ZoneSessionState& state = zone().stateValue();
    // The kick is passed by value because the dialog's coroutine outlives this reference into the
    // session state.
    if (const auto* kicked = std::get_if<zone::ZoneSessionKicked>(&state); kicked && !kickShown_)
        showKickDialog(*kicked);
    const bool connected = std::holds_alternative<zone::ZoneSessionConnected>(state);
    // Connected alone is not enough: the streams need a game to feed. The attachments and the
    // progress request repeat on each rebuild while connected, but injectScheduled_ limits the
    // script to one run per page, reconnects included.
    if (connected && game_) {
        game_->attachSnapshotStream(zone().snapshots());
        game_->attachEventStream(zone().events());
        game_->attachProgStream(zone().progressions());
        if (zone::V5ZoneClient* client = zone().client()) client->sendProgRequest();
        if (!injectScheduled_) {
            injectScheduled_ = true;
            scheduler().singleShot(kInjectDelayMs, [this, alive = lifetime_.guard()] {
                // alive is tested before game_, since reading game_ on a destroyed page would be
                // invalid.
                if (alive && game_) runInject(*game_);
            });
        }
    }
    if (ticket_) {
        const bool female = ticket_->character.gender() == character::CharacterGender::female;
        characterLine_->setText(QStringLiteral("%1 (%2)").arg(ticket_->character.name(),
                                                              female ? QStringLiteral("Female") : QStringLiteral("Male")));
    } else {
        characterLine_->setText(QStringLiteral("Entering character..."));
    }
    statusLabel_->setText(statusLine());
    setColor(statusLabel_, connected ? QColor(0xAE, 0xD5, 0x81) : QColor(0xBD, 0xBD, 0xBD));
}

void TestScenarioPage::resizeEvent(QResizeEvent*) { layoutHeader(); }

// The header starts at 56, 8 px after the back button (8 + 40), and width() - 64 leaves 8 px on
// the right: at width 400 it is 336 wide and ends at 392. Below 64 the width is held at 0.
void TestScenarioPage::layoutHeader() {
    loading_->setGeometry(rect());
    if (gameView_) gameView_->setGeometry(rect());
    const int top = 40;
    back_->setGeometry(8, top, 40, 40);
    header_->setGeometry(56, top, std::max(0, width() - 64), header_->sizeHint().height());
    back_->raise();
    header_->raise();
}

// The disconnect is started but not awaited, so navigation happens at once; the coroutine's own
// shared_ptr lets it finish after the page is gone.
void TestScenarioPage::leaveToLab() {
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    const std::shared_ptr<zone::ZoneSessionController> session = deps_->zone;
    [](std::shared_ptr<zone::ZoneSessionController> s) -> QCoro::Task<> { co_await s->disconnect(); }(session);
    if (deps_->go) deps_->go(QStringLiteral("/test"));
}

QCoro::Task<> TestScenarioPage::showKickDialog(zone::ZoneSessionKicked kicked) {
    // Set before the first suspension, so a rebuild() while the dialog is open cannot open a
    // second one. It is not reset, which gives one dialog per page.
    kickShown_ = true;
    const base::LifetimeGuard alive = lifetime_.guard();
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (!navigator) co_return;
    auto* dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("scenarioKickDialog"));
    auto* column = new QVBoxLayout(dialog);
    auto* title = line(20, true, dialog);
    title->setText(QStringLiteral("Connected from another device"));
    auto* message = line(14, false, dialog);
    message->setWordWrap(true);
    message->setText(QStringLiteral("Single-session conflict while entering TEST scenario — %1 (%2)")
                         .arg(kicked.name, kicked.reason));
    auto* button = new ui::Button(QStringLiteral("To Test Lab"), ui::Button::Style::filled, 0, dialog);
    button->setObjectName(QStringLiteral("scenarioKickButton"));
    column->addWidget(title);
    column->addWidget(message);
    column->addWidget(button, 0, Qt::AlignRight);
    // Popping the dialog's route is what resumes the co_await on shown below.
    connect(button, &QAbstractButton::clicked, dialog, [dialog] {
        if (auto* n = ui::Navigator::of(dialog)) n->pop(true);
    });
    ui::RouteResult shown = navigator->showDialog(dialog, QStringLiteral("scenarioKickDialog"), false);
    co_await shown;
    if (!alive) co_return;
    // The kick is acknowledged after the dialog has closed, and only if the page still exists.
    zone().acknowledgeKick();
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    if (deps_->go) deps_->go(QStringLiteral("/test"));
}

}  // namespace test_lab
