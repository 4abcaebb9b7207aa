/*
 * Builds the lab's main screen: a fixed title bar above a body that is swapped whole between a
 * loading line, an error, the no-bot view and the grid of scenario cards. The constructor starts
 * reload(), which lists the characters and hands them to showList(). A successful creation ends in
 * another reload, and a successful reset goes on to a creation. showList() decides what to draw
 * from bot_ and botError_, which outlast the swapped widgets. Coroutines take a lifetime guard
 * first and test it after an await before touching the page again.
 */
#include "features/test_lab/test_lab_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "services/local_prefs.h"
#include "state/character_repository.h"
#include "ui/button.h"
#include "ui/navigator.h"

namespace test_lab {

namespace {

constexpr char16_t kBroomIcon = 0xF0FF;  // Material "cleaning_services"
constexpr char16_t kExitIcon = 0xE9BA;   // Material "logout"

QLabel* text(const QString& value, int pixelSize, const QColor& color, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(value, parent);
    // QLabel otherwise guesses the format, and a character name or failure text that looks like
    // markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

/// A card that opens its scenario when clicked.
class ScenarioCard : public QWidget {
public:
    ScenarioCard(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
        // A plain child widget does not paint its palette's window colour unless auto-fill is on.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        setPalette(p);
        setCursor(Qt::PointingHandCursor);
        setMaximumWidth(360);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release, and only inside the card, so pressing and then dragging off cancels the
        // click. An empty callback is ignored.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

}  // namespace

const QList<TestScenarioMeta>& testScenarios() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The ids serve as route segments, keys of the last-run map and the choices in
    // buildScenarioPage(), so all of these must change together. The list order is also the grid
    // order.
    static const QList<TestScenarioMeta> scenarios{
        {"manual-wasd", "manual WASD 8-direction",
         "AUTO OFF — verify WASD 8-direction + camera follow + isometric transform", QStringLiteral("⌨"),
         QColor(0x40, 0xC4, 0xFF)},
        {"auto-hunt", "autopilot WeakLink demo", "AUTO ON — score = distSq + hpRatio × HpRatioWeight auto hunt",
         QStringLiteral("🤖"), QColor(0xFF, 0xFF, 0x00)},
        {"boss-test", "boss kill fade visual",
         "Lv 100+ mob → magenta \"BOSS DEFEATED!\" message + fade cycle check", QStringLiteral("🔥"),
         QColor(0xFF, 0x40, 0x81)},
        {"death-cycle", "death/respawn cycle", "forced PC death + respawn loop → 5-message refactor regression guard",
         QStringLiteral("↺"), QColor(0x69, 0xF0, 0xAE)},
        {"stress-test", "stress-test repeated PROG",
         "simulate PROG every 1s for 30s — Lv 30 + streak 10 → FPS stability check", QStringLiteral("⏲"),
         QColor(0xFF, 0x6E, 0x40)},
    };
    return scenarios;
}

// Compares ids exactly and returns a copy, so the caller holds nothing that points into the list.
std::optional<TestScenarioMeta> scenarioMeta(const QString& id) {
    for (const TestScenarioMeta& meta : testScenarios())
        if (meta.id == id) return meta;
    return std::nullopt;
}

QString formatLastRun(std::int64_t runAtMs, std::int64_t nowMs) {
    // The clock time is in the machine's local time zone.
    const QString time = QDateTime::fromMSecsSinceEpoch(runAtMs).toString(QStringLiteral("HH:mm:ss"));
    // A run stamped later than now, as after the clock was set back, counts as 0 s instead of a
    // negative age.
    const std::int64_t seconds = std::max<std::int64_t>(0, (nowMs - runAtMs) / 1000);
    QString ago;
    // Divisions round down: 59,999 ms gives "59s", 60,000 ms gives "1m", 3,599 s gives "59m" and
    // 3,600 s gives "1h". Hours are not turned into days, so 90,000 s gives "25h".
    if (seconds <= 59)
        ago = QStringLiteral("%1s ago").arg(seconds);
    else if (seconds / 60 <= 59)
        ago = QStringLiteral("%1m ago").arg(seconds / 60);
    else
        ago = QStringLiteral("%1h ago").arg(seconds / 3600);
    return QStringLiteral("🕒 %1 (%2)").arg(time, ago);
}

std::optional<character::Character> findBot(const QList<character::Character>& characters) {
    // The match is case-sensitive and the first hit wins. createBotCharacter() uses the same
    // literal, so a change to one must be made in the other, or a new bot would not be found.
    for (const character::Character& c : characters)
        if (c.name() == QLatin1String("bot_lab")) return c;
    return std::nullopt;
}

TestLabPage::TestLabPage(std::shared_ptr<TestLabDeps> deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("TestLabPage"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);

    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(text(QStringLiteral("Test Lab — AI verification scenarios"), 20, Qt::white, this, true), 1);
    auto* reset = new ui::Button(QString(), ui::Button::Style::text, kBroomIcon, this);
    reset->setObjectName(QStringLiteral("testLabReset"));
    reset->setToolTip(QStringLiteral("Reset bot character (TestLab progression reset)"));
    // The button shows only an icon, so the tooltip doubles as the name a screen reader announces.
    reset->setAccessibleName(reset->toolTip());
    auto* lobby = new ui::Button(QString(), ui::Button::Style::text, kExitIcon, this);
    lobby->setObjectName(QStringLiteral("testLabLobby"));
    lobby->setToolTip(QStringLiteral("To lobby"));
    lobby->setAccessibleName(lobby->toolTip());
    bar->addWidget(reset);
    bar->addWidget(lobby);
    column->addLayout(bar);
    // Stays empty here; clearBody() puts the current view into it. The bar lies outside it, so
    // reset and lobby remain usable whatever the body shows.
    body_ = new QVBoxLayout;
    column->addLayout(body_, 1);
    connect(reset, &QAbstractButton::clicked, this, [this] { resetBotCharacter(); });
    connect(lobby, &QAbstractButton::clicked, this, [this] {
        if (deps_->go) deps_->go(QStringLiteral("/characters"));
    });
    // The task is not kept: a QCoro task starts running at once and goes on after its handle is
    // dropped. The body therefore already shows its first view when the constructor returns,
    // unless the listing has finished by then.
    reload();
}

void TestLabPage::clearBody() {
    // Each view is built under this one widget, so deleting it removes labels, cards and layouts
    // together and takes it out of body_. On the first call the pointer is null and the delete
    // does nothing. Pointers to widgets of the old view are invalid afterwards.
    delete content_;
    content_ = new QWidget(this);
    body_->addWidget(content_);
}

void TestLabPage::showLoading(const QString& value) {
    clearBody();
    auto* column = new QVBoxLayout(content_);
    auto* label = text(value, 14, Qt::white, content_);
    label->setObjectName(QStringLiteral("testLabLoading"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
}

void TestLabPage::showError(const QString& value) {
    clearBody();
    auto* column = new QVBoxLayout(content_);
    auto* label = text(value, 14, QColor(0xEF, 0x53, 0x50), content_);
    label->setObjectName(QStringLiteral("testLabError"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
}

QCoro::Task<> TestLabPage::reload() {
    const base::LifetimeGuard guard = lifetime_.guard();
    // The repository is fetched anew on each call, since it follows the session. The local shared
    // pointer keeps it alive during the await even if the user signs out meanwhile.
    auto repo = deps_->characterRepository ? deps_->characterRepository() : nullptr;
    if (!repo) {
        showError(QStringLiteral("No session — login required"));
        co_return;
    }
    showLoading(QStringLiteral("Loading..."));
    const auto listed = co_await repo->list();
    // The page may have been closed during the request; past this point members are used, so it
    // must stop here.
    if (!guard) co_return;
    if (!listed) {
        showError(QStringLiteral("Failed to load characters: %1").arg(listed.failure().text()));
        co_return;
    }
    showList(listed.value().characters);
}

void TestLabPage::showList(const QList<character::Character>& characters) {
    // Worked out again from each list, so bot_ never outlives the character it came from in the
    // view. createBotCharacter() passes an empty list after a failure, which leads to the no-bot
    // branch below.
    bot_ = findBot(characters);
    clearBody();
    auto* column = new QVBoxLayout(content_);
    if (!bot_) {
        // botError_ has three cases: unset means no creation has failed, empty means a failure
        // without text and shows "unknown error", and any other value is shown as it is.
        const QString message = botError_ ? QStringLiteral("Bot character creation failed:\n%1\n\nRefresh the page to retry.")
                                                .arg(botError_->isEmpty() ? QStringLiteral("unknown error") : *botError_)
                                          : QStringLiteral("No bot character yet.");
        auto* label = text(message, 14, botError_ ? QColor(0xEF, 0x53, 0x50) : Qt::white, content_);
        label->setObjectName(QStringLiteral("testLabNoBot"));
        label->setAlignment(Qt::AlignCenter);
        column->addStretch();
        column->addWidget(label);
        auto* create = new ui::Button(QStringLiteral("Create bot character"), ui::Button::Style::filled, 0, content_);
        create->setObjectName(QStringLiteral("testLabCreateBot"));
        column->addWidget(create, 0, Qt::AlignHCenter);
        column->addStretch();
        connect(create, &QAbstractButton::clicked, this, [this] { createBotCharacter(); });
        return;
    }
    const QString gender =
        bot_->gender() == character::CharacterGender::female ? QStringLiteral("Female") : QStringLiteral("Male");
    auto* barWidget = new QWidget(content_);
    barWidget->setAutoFillBackground(true);
    QPalette p = barWidget->palette();
    // An alpha of 77 out of 255 is about 30 %, so the black page shows through the tint.
    p.setColor(QPalette::Window, QColor(0x67, 0x3A, 0xB7, 77));
    barWidget->setPalette(p);
    auto* barLayout = new QVBoxLayout(barWidget);
    // Passing both values in one arg() call fills the markers in a single pass, so a "%2" inside
    // the name would not be replaced.
    auto* botLine = text(QStringLiteral("🤖 bot character: %1 (%2)\nSeparate from the user (Orrit) — zero single-session-login conflicts.")
                             .arg(bot_->name(), gender),
                         12, QColor(0x00, 0xFF, 0xFF), barWidget);
    botLine->setObjectName(QStringLiteral("testLabBotBar"));
    barLayout->addWidget(botLine);
    column->addWidget(barWidget);

    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    grid->setContentsMargins(12, 12, 12, 12);
    const auto& scenarios = testScenarios();
    // Three cards to a row, filled from the left: index 2 goes to row 0, column 2, and index 4 to
    // row 1, column 1.
    for (int i = 0; i < scenarios.size(); ++i) grid->addWidget(scenarioCard(scenarios[i]), i / 3, i % 3);
    column->addLayout(grid);
    column->addStretch();
}

// Called while showList() fills the grid, after it has set bot_ and made a new content_. The
// handler keeps its own copies of both ids, so the card still opens the bot it was drawn for;
// boss-test with bot id 42 goes to "/test/boss-test/42".
QWidget* TestLabPage::scenarioCard(const TestScenarioMeta& meta) {
    const QString botId = bot_ ? bot_->id() : QString();
    auto* card = new ScenarioCard(
        [this, id = meta.id, botId] {
            if (deps_->go) deps_->go(QStringLiteral("/test/%1/%2").arg(id, botId));
        },
        content_);
    card->setObjectName(QStringLiteral("scenarioCard_") + meta.id);
    card->setMinimumHeight(200);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    auto* head = new QHBoxLayout;
    head->addWidget(text(meta.icon, 28, meta.color, card));
    head->addWidget(text(meta.title, 16, meta.color, card, true), 1);
    column->addLayout(head);
    column->addWidget(text(meta.description, 12, QColor(0xBD, 0xBD, 0xBD), card));
    column->addStretch();
    auto* foot = new QHBoxLayout;
    // The age is worked out once, when the card is built, and does not tick on; the next
    // showList() refreshes it. The clock is read only if the scenario has run, and must be set by
    // then.
    const auto runs = lastScenarioRunAt();
    QLabel* last = nullptr;
    if (runs.contains(meta.id)) {
        QColor c = meta.color;
        c.setAlphaF(0.9f);
        last = text(formatLastRun(runs.value(meta.id), deps_->clock->nowMs()), 11, c, card);
    } else {
        last = text(QStringLiteral("🕒 0 entries"), 11, QColor(0x75, 0x75, 0x75), card);
    }
    last->setObjectName(QStringLiteral("lastRun_") + meta.id);
    foot->addWidget(last, 1);
    QColor routeColor = meta.color;
    routeColor.setAlphaF(0.7f);
    auto* route = text(QStringLiteral("/test/") + meta.id, 11, routeColor, card);
    // Replaces the whole font set by text(), so the size here is 8 points and not 11 pixels. The
    // colour sits in the palette and stays.
    route->setFont(QFont(QStringLiteral("monospace"), 8));
    foot->addWidget(route);
    column->addLayout(foot);
    return card;
}

QCoro::Task<> TestLabPage::createBotCharacter() {
    const base::LifetimeGuard guard = lifetime_.guard();
    auto repo = deps_->characterRepository ? deps_->characterRepository() : nullptr;
    if (!repo) {
        // Kept as well as shown, so that a later list without a bot still gives the reason.
        botError_ = QStringLiteral("No session — login required");
        showError(*botError_);
        co_return;
    }
    showLoading(QStringLiteral("Creating bot character..."));
    const auto created = co_await repo->create(character::CharacterGender::female, QStringLiteral("bot_lab"));
    if (!guard) co_return;
    if (!created) {
        botError_ = created.failure().text();
        // The empty list redraws the no-bot view with the error just stored and a button to try
        // again.
        showList({});
        co_return;
    }
    // Cleared on success, or a later list without a bot would still report the old failure.
    botError_.reset();
    // This record is what later allows resetBotCharacter() to delete the bot. It is written before
    // the reload, so leaving the page during that await does not lose it. Without prefs the bot is
    // still created, but a reset will refuse it.
    if (deps_->prefs) deps_->prefs->addLabBotId(created.value().id());
    co_await reload();
}

QCoro::Task<> TestLabPage::resetBotCharacter() {
    const base::LifetimeGuard guard = lifetime_.guard();
    ui::Navigator* navigator = ui::Navigator::of(this);
    // Checked before the dialog is built, because the dialog has no parent and would have no owner
    // if there were nothing to show it.
    if (!navigator) co_return;
    auto* dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("resetBotDialog"));
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(text(QStringLiteral("Reset bot character"), 20, palette().color(QPalette::Text), dialog, true));
    column->addWidget(text(QStringLiteral("Deletes the bot_lab character.\nServer progression (totalXp / Lv / totalKills) is "
                                          "removed too.\nA new bot character is auto-created on next entry.\n\nContinue?"),
                           14, palette().color(QPalette::Text), dialog));
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new ui::Button(QStringLiteral("Cancel"), ui::Button::Style::text, 0, dialog);
    cancel->setObjectName(QStringLiteral("resetBotCancel"));
    auto* confirm = new ui::Button(QStringLiteral("Reset"), ui::Button::Style::filled, 0, dialog);
    confirm->setObjectName(QStringLiteral("resetBotConfirm"));
    row->addWidget(cancel);
    row->addWidget(confirm);
    column->addLayout(row);
    // The dialog is the context and the only capture, so the button handlers do not depend on the
    // page still being there. The choice travels back through pop() as the result awaited below.
    connect(cancel, &QAbstractButton::clicked, dialog, [dialog] {
        if (auto* n = ui::Navigator::of(dialog)) n->pop(false);
    });
    connect(confirm, &QAbstractButton::clicked, dialog, [dialog] {
        if (auto* n = ui::Navigator::of(dialog)) n->pop(true);
    });
    ui::RouteResult shown = navigator->showDialog(dialog, QStringLiteral("resetBotDialog"), false);
    const QVariant answer = co_await shown;
    // Only a real boolean true goes on. An empty result, or one of another type that would convert
    // to true, counts as a cancel.
    if (!guard || !(answer.typeId() == QMetaType::Bool && answer.toBool())) co_return;
    // Looked up after the answer, since the session may have changed while the dialog was open.
    auto repo = deps_->characterRepository ? deps_->characterRepository() : nullptr;
    if (!repo) co_return;
    // Lists again instead of relying on bot_, which may be out of date by now or was never filled.
    const auto listed = co_await repo->list();
    if (!guard) co_return;
    const std::optional<character::Character> bot = listed ? findBot(listed.value().characters) : std::nullopt;
    if (!bot) {
        showMessage(QStringLiteral("No bot character — already cleaned"));
        co_return;
    }
    // Only a bot this lab made is ever deleted: a player's own character of that name stays.
    if (!deps_->prefs || !deps_->prefs->labBotIds().contains(bot->id())) {
        // Without prefs there is no record of who made the bot, so that case is refused here too.
        showMessage(QStringLiteral("Reset failed: bot_lab was not created by the test lab"));
        co_return;
    }
    const auto removed = co_await repo->remove(*bot);
    if (!guard) co_return;
    if (!removed) {
        showMessage(QStringLiteral("Reset failed: %1").arg(removed.failure().text()));
        co_return;
    }
    // Forgotten only once the removal has succeeded; after a failure the id stays on record and
    // the reset can be tried again.
    if (deps_->prefs) deps_->prefs->removeLabBotId(bot->id());
    botError_.reset();
    showMessage(QStringLiteral("Bot character reset — recreating..."));
    // Makes the replacement, records its new id and redraws the body. Nothing touches the page
    // after this await.
    co_await createBotCharacter();
}

void TestLabPage::showMessage(const QString& value) {
    ui::Navigator* navigator = ui::Navigator::of(this);
    // Without a navigator above the page there is nowhere to show the message, and it is dropped.
    if (!navigator) return;
    ui::SnackBar bar;
    bar.text = value;
    bar.durationMs = 4000;
    navigator->showSnackBar(bar);
}

QWidget* developerToolsOffPage(std::function<void(const QString&)> go) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("developerToolsOff"));
    auto* column = new QVBoxLayout(page);
    column->addStretch();
    auto* label = text(QStringLiteral("The developer tools are off in this deployment."), 14, page->palette().color(QPalette::Text), page);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    auto* back = new ui::Button(QStringLiteral("To lobby"), ui::Button::Style::outlined, 0, page);
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch();
    // The handler holds its own copy of go and is tied to the page, so it ends with it. If go is
    // empty, the button does nothing. The page is returned without a parent for the caller to take
    // over.
    QObject::connect(back, &QAbstractButton::clicked, page, [go] {
        if (go) go(QStringLiteral("/characters"));
    });
    return page;
}

}  // namespace test_lab
