#include "shell/virnak_app.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <vector>

#include "features/game/hud/companion_game_bridge.h"
#include "features/game/hud/design/game_panel.h"
#include "features/game/hud/global_voice_mic_dock.h"
#include "features/version/version_gate_overlay.h"
#include "game2d/view/game_view.h"
#include "l10n/display_locale.h"
#include "net/connectivity_provider.h"
#include "net/nakama_client_provider.h"
#include "services/platform_call.h"
#include "services/url_launcher.h"
#include "shell/app_services.h"
#include "shell/navigation.h"
#include "state/active_game.h"
#include "state/auth_providers.h"
#include "state/providers.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/global_tap_sound.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace app {

namespace {

std::unique_ptr<l10n::AppLocalizations> localizationsFor(const QLocale& device) {
    const l10n::Locale display = l10n::resolveDisplayLocale(l10n::Locale::fromQLocale(device));
    auto lookup = l10n::lookupAppLocalizations(display);
    if (lookup.set) return std::move(lookup.set);
    return std::make_unique<l10n::AppLocalizationsEn>();
}

QLabel* dialogLabel(const QString& text, int pixelSize, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QCoro::Task<> openStoreDetached(engine::BinaryMessenger* messenger, QString address) {
    co_await version::openStore(std::move(address), [messenger](QString url) {
        return core::launchUrl(*messenger, std::move(url));
    });
}

}  // namespace

VirnakApp::VirnakApp(std::unique_ptr<ui::ProviderContainer> container, engine::BinaryMessenger* messenger,
                     QWidget* parent)
    : QWidget(parent),
      container_(std::move(container)),
      messenger_(messenger),
      localizations_(localizationsFor(container_->read(deviceLocaleProvider))),
      theme_(ui::Theme::fromSeed(QColor::fromRgba(kSeedColor))) {
    setObjectName(QStringLiteral("VirnakApp"));
    setPalette(theme_.palette());
    setFont(ui::Fonts::text(localizations_->localeName()));
    setAutoFillBackground(true);
    // The application's own title; the host's window keeps the title the host gives it.
    setWindowTitle(localizations_->appTitle());
    // The window is made for the world's OpenGL view before it is shown: otherwise entering the zone
    // replaces the window on screen, which shows blank for a moment.
    game2d::GameView::prepareWindow(*this);
    buildShell();
    installLifecycleHandler();
}

VirnakApp::~VirnakApp() {
    if (lifecycle_) lifecycle_->setMethodCallHandler({});
    // A close request still waiting for its dialog stops here rather than resuming into teardown.
    lifetime_.invalidate();
    deleteChildren();
}

void VirnakApp::deleteChildren() {
    // The pages and overlays go while the providers, the router, the theme and the texts they may
    // read on their way out are still there; the members (the container last) follow.
    std::vector<QPointer<QObject>> owned;
    for (QObject* child : children()) owned.emplace_back(child);
    for (const QPointer<QObject>& child : owned) delete child.data();
}

VirnakApp* VirnakApp::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* root = dynamic_cast<const VirnakApp*>(w)) return const_cast<VirnakApp*>(root);
    return nullptr;
}

void VirnakApp::buildShell() {
    auto* navigator = new ui::Navigator(&rootNavigatorKey);
    navigator->setTheme(theme_);
    navigator->addObserver(&soundObserver_);
    // The routed page with its tap sound, and the companion's microphone dock over that page (under
    // the dialogs, sheets and pages shown over it).
    auto* layers = new QWidget;
    auto* fill = new QVBoxLayout(layers);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(new GlobalTapSound(navigator));
    addMicDock(*navigator);  // places itself over the page; not in the layout
    gate_ = new VersionGateOverlay(layers, container_->read(gateStateProvider), lang(),
                                   [this](const QString& address) { openStore(address); }, this);
    router_ = container_->read(routerProvider);
    router_->attach();
    gateListener_ = container_->read(gateStateProvider)->listen([this](const GateState& gate) {
        if (gate.blocks()) leaveGameBehindUpdatePage();
    });
    // The connectivity state runs from the start, so the entry screens know it when they open.
    container_->read(connectivityProvider);
}

void VirnakApp::addMicDock(ui::Navigator& navigator) {
    AppServices* services = AppServices::current();
    if (!services || !services->companion) return;  // a shell without the application's services (tests)
    CompanionServices& companion = *services->companion;
    voice::ElumaModelBootstrap& bootstrap = companion.speech().bootstrap();
    ui::ProviderContainer* container = container_.get();
    const QString localeCode = localizations_->localeName();
    auto* dock = new hud::GlobalVoiceMicDock(
        hud::VoiceMicDeps{
            companion.voice(), bootstrap.status(), bootstrap.combinedProgress(),
            [&bootstrap](bool immediate) { bootstrap.start(immediate); }, [&bootstrap] { bootstrap.retry(); },
            services->audio.voiceAssistantEnabled(), hud::GamePanelRoute::panelOpen(),
            // The game that has loaded, not the one still entering behind its spinner.
            []() -> std::optional<hud::MicGame> {
                game::IsoHuntGame* game = game::IsoHuntGame::activeNotifier().value();
                if (!game) return std::nullopt;
                return hud::micGameOf(*game);
            },
            [](std::function<void()> changed) {
                return hud::watchMicGame(game::IsoHuntGame::activeNotifier(), std::move(changed));
            },
            [container] { return container->read(state::authControllerProvider)->session(); },
            [container] { return container->read(nakamaClientProvider).get(); },
            [localeCode] { return localeCode; }, [] { return rootNavigatorKey.currentState(); },
            services->clock, services->scheduler,
            [&companion] { return companion.bubble().current().value().has_value(); },
            [&companion](std::function<void()> changed) {
                return companion.bubble().current().listen([changed = std::move(changed)](const auto&) { changed(); });
            }},
        &navigator);
    navigator.setPageLayer(dock);
}

void VirnakApp::resizeEvent(QResizeEvent*) { gate_->setGeometry(rect()); }

void VirnakApp::leaveGameBehindUpdatePage() {
    // The update page replaces the application: a game must not go on behind it. Leaving its route
    // ends it as leaving does (the zone hears goodbye, the game, its timers and the listening stop).
    // On a later turn: the page itself may be what refused the zone's protocol, still running.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (gate_->updateRequiredPage() && holdsGame(router_->location())) router_->go(QStringLiteral("/characters"));
        },
        Qt::QueuedConnection);
}

void VirnakApp::installLifecycleHandler() {
    if (!messenger_) return;
    lifecycle_ = std::make_unique<engine::MethodChannel>(*messenger_, kLifecycleChannel);
    lifecycle_->setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodReply reply) {
        if (call.method == "onCloseRequested")
            answerCloseRequest(std::move(reply), true);
        else if (call.method == "onExitRequested")
            answerCloseRequest(std::move(reply), false);
        else
            reply.success();
    });
}

QCoro::Task<> VirnakApp::answerCloseRequest(engine::MethodReply reply, bool ask) {
    co_await handleCloseRequested(ask);
    reply.success();
}

QCoro::Task<> VirnakApp::handleCloseRequested(bool ask) {
    if (closeInProgress_) {
        // Told to end while the question is open: the answer is "Exit", and the request that asked goes on.
        if (!ask && closeDialog_)
            if (auto* exit = closeDialog_->findChild<QAbstractButton*>(QStringLiteral("closeExit"))) exit->click();
        co_return;
    }
    closeInProgress_ = true;
    const base::LifetimeGuard guard = lifetime_.guard();
    const std::shared_ptr<ZoneLink> zone = container_->read(zoneLinkProvider);
    const bool zoneLive = zone->isLive && zone->isLive();

    ui::Navigator* navigator = rootNavigatorKey.currentState();
    // The navigator counts as mounted only while it is on screen (not replaced by the update page).
    if (ask && navigator && navigator->isVisibleTo(this)) {
        closeDialog_ = buildCloseDialog(zoneLive);
        // Awaited from a local: temporaries inside a co_await expression are not safe with every compiler.
        ui::RouteResult asked = navigator->showDialog(closeDialog_, QStringLiteral("closeDialog"));
        const QVariant choice = co_await asked;
        if (!guard) co_return;
        closeDialog_ = nullptr;
        if (!(choice.typeId() == QMetaType::Bool && choice.toBool())) {
            closeInProgress_ = false;
            co_return;
        }
    }
    // No connectivity check starts or stays waiting while the application goes, and what waits on an
    // open sheet or dialog is answered now, while the loop still turns, rather than left suspended.
    if (const std::shared_ptr<core::ConnectivityController> connectivity = container_->read(connectivityProvider))
        connectivity->stop();
    if (navigator) navigator->popModals();
    if (zoneLive && zone->disconnect) {
        QCoro::Task<> disconnecting = zone->disconnect();
        co_await std::move(disconnecting);
        if (!guard) co_return;
    }
    // A sound setting changed just before quitting is still waiting for its save: it is written now,
    // while the store can still be reached.
    if (AppServices* services = AppServices::current()) {
        QCoro::Task<> flushing = services->audio.flushPendingSave();
        co_await std::move(flushing);
        if (!guard) co_return;
    }
    if (!messenger_) co_return;
    core::PlatformCall confirm(*messenger_, kLifecycleChannel, "confirmClose");
    co_await confirm;
}

QWidget* VirnakApp::buildCloseDialog(bool zoneLive) {
    const l10n::AppLocalizations& texts = *localizations_;
    auto* dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("closeDialog"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(dialogLabel(texts.exitTitle(), 22, dialog, true));
    auto* message = dialogLabel(zoneLive ? texts.exitMessageZoneLive() : texts.exitMessage(), 15, dialog);
    message->setObjectName(QStringLiteral("closeMessage"));
    column->addWidget(message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new ui::Button(texts.cancel(), ui::Button::Style::text, 0, dialog);
    cancel->setObjectName(QStringLiteral("closeCancel"));
    auto* exit = new ui::Button(texts.exitTitle(), ui::Button::Style::filled, 0, dialog);
    exit->setObjectName(QStringLiteral("closeExit"));
    buttons->addWidget(cancel);
    buttons->addWidget(exit);
    column->addLayout(buttons);
    connect(cancel, &QAbstractButton::clicked, dialog, [] {
        if (auto* navigator = rootNavigatorKey.currentState()) navigator->pop(false);
    });
    connect(exit, &QAbstractButton::clicked, dialog, [] {
        if (auto* navigator = rootNavigatorKey.currentState()) navigator->pop(true);
    });
    return dialog;
}

void VirnakApp::didHaveMemoryPressure() {
    if (ActiveGame* game = activeGameNotifier().value()) game->emergencyReleaseSprites();
}

void VirnakApp::openStore(const QString& address) {
    if (messenger_) openStoreDetached(messenger_, address);
}

}  // namespace app
