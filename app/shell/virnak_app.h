#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "engine/method_channel.h"
#include "l10n/app_localizations.h"
#include "shell/sound_navigator_observer.h"
#include "ui/provider_container.h"
#include "ui/theme.h"

namespace engine {
class BinaryMessenger;
}
namespace ui {
class Navigator;
class Router;
}  // namespace ui

namespace app {

class VersionGateOverlay;

/// The application's root widget, alive for the whole run. It owns the provider container, applies the
/// theme, fonts and title of the display language, shows the routed pages inside the version gate and
/// the tap sound, answers "onCloseRequested" on "virnak/lifecycle" with its close dialog and
/// "onExitRequested" (the program was told to end: Ctrl+C in its terminal) without it, and passes
/// memory pressure on to the live game world.
class VirnakApp : public QWidget {
public:
    static constexpr QRgb kSeedColor = 0xFF3F51B5;
    static constexpr const char* kLifecycleChannel = "virnak/lifecycle";

    /// `messenger` carries the lifecycle channel; without one, no close request arrives.
    explicit VirnakApp(std::unique_ptr<ui::ProviderContainer> container, engine::BinaryMessenger* messenger = nullptr,
                       QWidget* parent = nullptr);
    ~VirnakApp() override;

    ui::ProviderContainer& container() { return *container_; }
    const l10n::AppLocalizations& localizations() const { return *localizations_; }
    l10n::Lang lang() const { return localizations_->lang(); }
    const ui::Theme& theme() const { return theme_; }
    ui::Router& router() const { return *router_; }
    VersionGateOverlay* gateOverlay() const { return gate_; }

    /// Set while a close request is being handled; cleared only when the close dialog is cancelled.
    bool closeInProgress() const { return closeInProgress_; }
    /// Asks whether to close (unless a request is already being handled; with `ask` false it does not
    /// ask, and a question already open is answered "Exit"), then, on the way out, ends the
    /// connectivity checks, disconnects a live zone session, writes pending settings and sends
    /// "confirmClose".
    QCoro::Task<> handleCloseRequested(bool ask = true);
    /// The platform is short of memory: the live game world drops its sprite sheets.
    void didHaveMemoryPressure();

    /// The root widget above `widget`, or none.
    static VirnakApp* of(const QWidget* widget);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildShell();
    /// Deletes the child widgets (the routed pages among them) before the members they depend on.
    void deleteChildren();
    void addMicDock(ui::Navigator& navigator);
    void installLifecycleHandler();
    QCoro::Task<> answerCloseRequest(engine::MethodReply reply, bool ask);
    QWidget* buildCloseDialog(bool zoneLive);
    void openStore(const QString& address);
    /// Leaves the game route, when the application is on one, once the update page covers everything.
    void leaveGameBehindUpdatePage();

    std::unique_ptr<ui::ProviderContainer> container_;
    engine::BinaryMessenger* messenger_;
    std::unique_ptr<engine::MethodChannel> lifecycle_;
    std::unique_ptr<l10n::AppLocalizations> localizations_;
    ui::Theme theme_;
    SoundNavigatorObserver soundObserver_;
    std::shared_ptr<ui::Router> router_;
    VersionGateOverlay* gate_ = nullptr;
    base::Subscription gateListener_;
    bool closeInProgress_ = false;
    QPointer<QWidget> closeDialog_;  // the question while it is open
    base::Lifetime lifetime_;
};

}  // namespace app
