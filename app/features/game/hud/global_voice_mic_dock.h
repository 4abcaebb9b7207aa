#pragma once

#include <QWidget>
#include <functional>
#include <list>
#include <optional>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/subscription.h"
#include "base/value_notifier.h"
#include "nakama/nakama_client.h"
#include "services/voice/eluma_model_bootstrap.h"
#include "services/voice/eluma_voice_controller.h"
#include "ui/navigator.h"
#include "ui/tween.h"

class QLabel;

namespace hud {

class MicLevelBars;
class PulsingMicButton;

/// The running game as the microphone uses it.
struct MicGame {
    QString characterId;
    std::function<std::optional<QString>()> contextLine;
    companion::VoiceExecutor executor;
    companion::CallNameSetter callNameSetter;
    bool potionBarVisible = false;
    bool padOnLeft = false;  // the control pad sits at the left centre or bottom left
};

/// What the dock reads and drives.
struct VoiceMicDeps {
    companion::ElumaVoiceController& voice;
    base::ValueNotifier<voice::ElumaBootStatus>& bootStatus;
    base::ValueNotifier<double>& bootProgress;
    std::function<void(bool immediate)> startBootstrap;
    std::function<void()> retryBootstrap;
    base::ValueNotifier<bool>& voiceAssistantEnabled;
    base::ValueNotifier<bool>& panelOpen;
    /// The running game, none outside a game; and a way to hear when it, or the HUD placement the
    /// dock follows (pad side, potion bar), changes.
    std::function<std::optional<MicGame>()> activeGame;
    std::function<base::Subscription(std::function<void()>)> watchActiveGame;
    std::function<std::optional<nakama::Session>()> session;
    std::function<nakama::NakamaClient*()> client;
    /// The display locale's language code.
    std::function<QString()> localeCode;
    /// The root navigator for notices and the typed question; none before it exists.
    std::function<ui::Navigator*()> navigator;
    base::Clock& clock;
    base::Scheduler& scheduler;
    /// Whether the companion's narration subtitle is on screen, and a way to hear when that changes:
    /// the microphone's hint gives way to it (both stand above the bottom of the screen). None: no
    /// subtitle is ever shown.
    std::function<bool()> subtitleShown = {};
    std::function<base::Subscription(std::function<void()>)> watchSubtitle = {};
};

/// Texts of the microphone in a language code ("ko", "ja", "zh", else English).
enum class MicText { voiceCommand, turnOnMic, gettingReady, downloading, retrying, askTitle, askHint, cancel, send };
QString micText(MicText text, const QString& languageCode, int percent = 0);

/// The companion's microphone over every route: shown only while a game runs, the voice assistant is on and
/// no voice-closable sheet is open; faded, inert and with its pulse held while a game panel is open. A
/// tap drives the voice controller by its state, a long press asks a typed question.
class GlobalVoiceMicDock : public QWidget {
public:
    explicit GlobalVoiceMicDock(VoiceMicDeps deps, QWidget* parent);
    ~GlobalVoiceMicDock() override;

    /// Whether the first configuration prefetch of this run has been started.
    static bool& prefetchDone();

    bool micShown() const;
    /// The dock's opacity now (1 at rest, 0.18 while a game panel is open).
    double opacity() const { return opacityValue_; }
    bool compact() const { return compact_; }
    double micSize() const { return compact_ ? 44.0 : 48.0; }
    PulsingMicButton* button() const { return button_; }
    /// The level bars over the button (shown while listening).
    MicLevelBars* levelBars() const { return bars_; }
    void toggle();
    QCoro::Task<> askTyped();
    /// The notices shown now, newest last.
    QStringList notices() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void dim(bool dimmed);
    /// Gives the button, the hint and the level bars the dock's opacity.
    void applyOpacity();
    void place();
    void prefetch();
    void notReadyNotice();
    void showNotice(const QString& text);
    QString lang() const;

    VoiceMicDeps deps_;
    bool compact_ = true;
    PulsingMicButton* button_ = nullptr;
    QLabel* hint_ = nullptr;
    MicLevelBars* bars_ = nullptr;
    double opacityValue_ = 1.0;
    bool dimmed_ = false;
    ui::Tween fade_;
    std::list<std::pair<QString, ui::OverlayEntry>> notices_;
    std::vector<base::Subscription> subscriptions_;
    base::Subscription gameSub_;
    base::Lifetime lifetime_;
};

}  // namespace hud
