/*
 * Builds the page in its entering state and wires it to what drives it later. The constructor
 * subscribes to the zone session and, where present, to party and chat, lays out a spinner with a
 * hidden way back, and leaves the real start to startStep after a frame. From then on session
 * changes pass through the listener here into onSessionStateChanged and rebuild, while a failed
 * entry ends in showEnteringFailure. The game object does not exist during construction, so
 * callbacks that touch it test it first.
 */
#include "features/game/game_page.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "features/game/game_page_texts.h"
#include "features/game/inventory_resync_debouncer.h"
#include "game2d/view/game_view.h"
#include "state/chat_controller.h"
#include "state/party_controller.h"
#include "state/zone_session_controller.h"
#include "ui/button.h"
#include "ui/frame.h"
#include "ui/progress_ring.h"
#include "world/iso_hunt_game.h"
#include "world/render/camera_pointer_input.h"

namespace game {

// The initial lastState_ is read through zone(), which dereferences deps_, so deps_ has to stay
// declared before lastState_ in the class.
GamePage::GamePage(QString id, std::shared_ptr<GamePageDeps> deps, l10n::Lang lang, QWidget* parent)
    : QWidget(parent), id_(std::move(id)), deps_(std::move(deps)), lang_(lang), lastState_(zone().stateValue()) {
    setObjectName(QStringLiteral("GamePage"));
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(0x10, 0x12, 0x16));
    setPalette(dark);

    // Returning to the character list never enters a character by itself again in this run.
    if (deps_->markAutoEntered) deps_->markAutoEntered();
    lifecycle_ = std::make_unique<ui::AppLifecycleListener>(this, clock(), scheduler());
    lifecycle_->setExitRequestHandler([this] { return onExitRequested(); });
    lifecycle_->setHideHandler([this] {
        if (deps_->companion.cancelListening) deps_->companion.cancelListening();
    });
    lifecycle_->setStateHandler(
        [this](ui::AppLifecycleState state, std::int64_t atMs) { didChangeAppLifecycleState(state, atMs); });

    sessionListener_ = zone().state().listen([this](const zone::ZoneSessionState& next) {
        // lastState_ takes the new state before the handler runs, and the handler gets both sides
        // of the change. rebuild comes second because it compares the sid with attachedSid_, which
        // the handler clears when the connection ends.
        const zone::ZoneSessionState previous = std::exchange(lastState_, next);
        onSessionStateChanged(previous, next);
        rebuild();
    });
    if (deps_->party) {
        // The party joined before the page is the one a later leave clears.
        previousPartyId_ = deps_->party->state().value().partyId;
        partyListener_ = deps_->party->listen([this](const social::PartyState&) { onPartyStateChanged(); });
    }
    if (deps_->chat)
        chatListener_ = deps_->chat->listen([this](const social::ChatState& chat) {
            if (game_) game_->blockedAccountIds = chat.blockedUserIds;
        });

    // The entering screen: a spinner, a 12 px gap and the white text.
    entering_ = new QWidget(this);
    entering_->setObjectName(QStringLiteral("enteringScreen"));
    auto* column = new QVBoxLayout(entering_);
    column->addStretch();
    auto* spinner = new ui::ProgressRing(36, entering_);
    spinner->setObjectName(QStringLiteral("enteringRing"));
    spinner->setColor(Qt::white);
    spinner->setStrokeWidth(4);
    enteringSpinner_ = spinner;
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    enteringText_ = new QLabel(game_page_texts::kEntering.in(lang_), entering_);
    enteringText_->setObjectName(QStringLiteral("enteringText"));
    enteringText_->setTextFormat(Qt::PlainText);
    enteringText_->setStyleSheet(QStringLiteral("color: white;"));
    enteringText_->setAlignment(Qt::AlignHCenter);
    column->addWidget(enteringText_);
    auto* back = new ui::Button(game_page_texts::kBackToCharacters.in(lang_), ui::Button::Style::outlined, 0, entering_);
    back->setObjectName(QStringLiteral("enteringBack"));
    back->hide();
    backButton_ = back;
    column->addSpacing(16);
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch();
    connect(back, &QAbstractButton::clicked, this, [this] { clearFocusAndGo(QStringLiteral("/characters")); });

    // The callback can come after the page is gone, so it carries a lifetime guard and tests it
    // before touching any member.
    ui::Frame::addPostFrameCallback([this, guard = lifetime_.guard()] {
        if (guard) startStep();
    });
}

GamePage::~GamePage() { dispose(); }

// Copies statusText_ as it is now, so callers set the text first.
void GamePage::showEnteringFailure() {
    // Failures before the game exists say why and offer the way back, instead of spinning on.
    if (enteringSpinner_) enteringSpinner_->hide();
    if (enteringText_) enteringText_->setText(statusText_);
    if (backButton_) backButton_->show();
}

}  // namespace game
