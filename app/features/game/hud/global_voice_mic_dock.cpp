/*
 * Puts the companion's microphone over its parent widget and turns a tap or long press into calls
 * on the voice controller. Value listeners and the parent's resize events lead to rebuild(), which
 * reads the current values afresh, decides whether the dock shows, makes or updates the button,
 * and ends in place() for positions and mask. The sound level goes straight to the bars instead.
 * dim() fades opacityValue_, which applyOpacity() and paintEvent() share. toggle() chooses its
 * call by voice state, or leaves it to notReadyNotice() while the boot status is not ready;
 * askTyped() is a coroutine that waits for a dialog's answer and sends it as a question.
 */
#include "features/game/hud/global_voice_mic_dock.h"

#include <QDialog>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/game/hud/mic_level_bars.h"
#include "features/game/hud/pulsing_mic_button.h"
#include "features/game/hud/voice_ui_registry.h"
#include "ui/fonts.h"
#include "ui/ticker_mode.h"

namespace hud {
namespace {

constexpr int kBoxWidth = 260;
constexpr int kAbove = 64;  // room above the button for the level bars and the hint
// How long a notice stays before the scheduler removes it; each notice has its own timer.
constexpr int kNoticeMs = 2600;
constexpr int kFadeMs = 190;  // instant under reduced motion
constexpr double kDimmedOpacity = 0.18;

struct MicRow {
    const char* en;
    const char* ko;
    const char* ja;
    const char* zh;
};

}  // namespace

// The enum value is the row index, so the rows must stay in the order of MicText and a new
// enumerator needs its row at the same position. The code must match exactly: "ko" gives Korean,
// while an unknown code or one with a region, such as "zh-TW", falls through to English.
QString micText(MicText text, const QString& languageCode, int percent) {
    static const MicRow rows[] = {
        {"Voice command", "음성 명령", "音声コマンド", "语音指令"},
        {"Please turn on the mic", "마이크를 켜 주세요", "マイクをオンにしてください", "请打开麦克风"},
        {"Eluma AI is getting ready…", "eluma 인공지능 준비 중이에요…", "elumaAIを準備中です…", "elumaAI正在准备中…"},
        {"Downloading Eluma AI (%1%)", "eluma 인공지능 다운로드 중입니다 (%1%)", "elumaAIをダウンロード中です（%1%）",
         "正在下载elumaAI（%1%）"},
        {"Download failed. Retrying…", "다운로드에 실패했어요. 다시 시도할게요", "ダウンロードに失敗しました。再試行します",
         "下载失败，正在重试"},
        {"Ask AI (text)", "AI에게 묻기 (텍스트)", "AIに質問 (テキスト)", "向AI提问 (文本)"},
        {"Type your question…", "질문을 입력하세요…", "質問を入力してください…", "输入你的问题…"},
        {"Cancel", "취소", "キャンセル", "取消"},
        {"Send", "보내기", "送信", "发送"},
    };
    const MicRow& row = rows[static_cast<int>(text)];
    const char* chosen = languageCode == QLatin1String("ko")   ? row.ko
                         : languageCode == QLatin1String("ja") ? row.ja
                         : languageCode == QLatin1String("zh") ? row.zh
                                                               : row.en;
    QString out = QString::fromUtf8(chosen);
    // The downloading row alone holds a %1 placeholder, and calling arg() on the others would log
    // a Qt warning. With percent 42 the English text ends in "(42%)", as the second percent sign
    // is plain text.
    return text == MicText::downloading ? out.arg(percent) : out;
}

// One flag for the whole process, not per dock, so a dock built later does not repeat the
// prefetch. It is returned by reference so that callers can also set it.
bool& GlobalVoiceMicDock::prefetchDone() {
    static bool done = false;
    return done;
}

// The parent must not be null: its resize events are filtered here and rebuild() measures it. The
// hint and the bars are made before the listeners and the closing rebuild(), which use both
// without a null check; the button waits until the dock first shows.
GlobalVoiceMicDock::GlobalVoiceMicDock(VoiceMicDeps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("globalVoiceMicDock"));
    setAttribute(Qt::WA_TranslucentBackground);
    hint_ = new QLabel(micText(MicText::turnOnMic, lang()), this);
    hint_->setObjectName(QStringLiteral("micHint"));
    hint_->setFont(ui::Fonts::text(lang(), 13, QFont::DemiBold));
    hint_->setStyleSheet(QStringLiteral("color: white; background: rgba(0,0,0,168); border: 1px solid rgba(255,200,87,178); "
                                        "border-radius: 14px; padding: 7px 12px;"));
    hint_->hide();
    bars_ = new MicLevelBars(this);
    bars_->hide();
    parent->installEventFilter(this);
    // Generic over its argument because the notifiers carry different value types. The value is
    // ignored, since rebuild() reads them all again.
    const auto refresh = [this](const auto&) { rebuild(); };
    auto& voice = deps_.voice;
    subscriptions_.push_back(deps_.voiceAssistantEnabled.listen(refresh));
    subscriptions_.push_back(VoiceUiRegistry::revision().listen(refresh));
    subscriptions_.push_back(deps_.panelOpen.listen(refresh));
    subscriptions_.push_back(voice.state().listen(refresh));
    subscriptions_.push_back(voice.micGranted().listen(refresh));
    subscriptions_.push_back(voice.micPermission().listen(refresh));
    // Bypasses rebuild(), so a change of level moves the bars without a new layout and mask.
    subscriptions_.push_back(voice.level().listen([this](const double& level) { bars_->setLevel(level); }));
    subscriptions_.push_back(deps_.bootStatus.listen(refresh));
    subscriptions_.push_back(deps_.bootProgress.listen(refresh));
    if (deps_.watchActiveGame) gameSub_ = deps_.watchActiveGame([this] { rebuild(); });
    if (deps_.watchSubtitle) subscriptions_.push_back(deps_.watchSubtitle([this] { rebuild(); }));
    rebuild();
}

GlobalVoiceMicDock::~GlobalVoiceMicDock() = default;

QString GlobalVoiceMicDock::lang() const { return deps_.localeCode ? deps_.localeCode() : QStringLiteral("en"); }

bool GlobalVoiceMicDock::micShown() const { return isVisible() && button_ != nullptr && button_->isVisible(); }

bool GlobalVoiceMicDock::eventFilter(QObject* watched, QEvent* event) {
    // A resize may cross the 600 px line between the corner and the bottom-centre form.
    if (watched == parent() && event->type() == QEvent::Resize) rebuild();
    // The base class does not consume the event, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Safe to repeat: it derives everything from the current values, so callers need not say what
// changed. While hidden it stops after dimming and visibility, leaving the button as it was until
// the next showing.
void GlobalVoiceMicDock::rebuild() {
    const std::optional<MicGame> game = deps_.activeGame ? deps_.activeGame() : std::nullopt;
    const bool show = game && deps_.voiceAssistantEnabled.value() && !VoiceUiRegistry::hasOpenSheet();
    // Runs before the early return, so the dimmed state follows the panel even while the dock is
    // hidden and is already right when it shows again.
    dim(deps_.panelOpen.value());
    setVisible(show);
    if (!show) return;
    prefetch();
    const QWidget* host = parentWidget();
    const bool wide = std::min(host->width(), host->height()) >= 600;
    // The two flags are opposites, so equal values mean the existing button has the wrong form. A
    // host of 800 x 500 has a shorter side of 500 and is compact; 1024 x 768 is wide. Going from
    // the first to the second finds both flags true and replaces the button.
    if (button_ == nullptr || compact_ == wide) {
        // Must come before the button is made, because micSize() reads it: 44 when compact, 48
        // when wide.
        compact_ = !wide;
        delete button_;
        button_ = new PulsingMicButton(micSize(), micText(MicText::voiceCommand, lang()), deps_.clock, deps_.scheduler,
                                       this);
        button_->onTap = [this] { toggle(); };
        button_->onLongPress = [this] { askTyped(); };
        button_->show();
        // A new button has no opacity effect yet. Without this, one made while a panel is open
        // would stand at full strength beside dimmed parts.
        applyOpacity();
    }
    button_->setVoiceState(deps_.voice.state().value());
    button_->setBoot(deps_.bootStatus.value(), deps_.bootProgress.value());
    hint_->setText(micText(MicText::turnOnMic, lang()));
    // place() uses the hint's size for its position and for the mask, so the size must fit the new
    // text first.
    hint_->adjustSize();
    // While the companion's subtitle is on screen the hint waits: both would stand in the same place.
    const bool subtitle = deps_.subtitleShown && deps_.subtitleShown();
    hint_->setVisible(deps_.voice.state().value() == companion::ElumaVoiceState::idle &&
                      deps_.voice.micPermission().value() == companion::MicPermissionState::denied && !subtitle);
    const bool listening = deps_.voice.state().value() == companion::ElumaVoiceState::listening;
    // A new turn's bars start at the level as it is; from then on they move with it.
    if (listening && bars_->isHidden()) bars_->resetTo(deps_.voice.level().value());
    bars_->setVisible(listening);
    // Comes last because the mask depends on which parts were just shown or hidden.
    place();
    update();
}

void GlobalVoiceMicDock::dim(bool dimmed) {
    // rebuild() calls this on each change, and without this check an unrelated change would
    // restart a running fade.
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    // Lets clicks through to whatever lies below, for the children as well as the dock itself.
    setAttribute(Qt::WA_TransparentForMouseEvents, dimmed);
    ui::TickerMode::setPaused(this, dimmed);
    // Starts from the opacity reached so far, so a panel closed in the middle of a fade at 0.6
    // brings the dock from 0.6 to 1 without a jump.
    fade_.start(opacityValue_, dimmed ? kDimmedOpacity : 1.0, kFadeMs, QEasingCurve::OutCubic, [this](double v) {
        opacityValue_ = v;
        applyOpacity();
    });
}

void GlobalVoiceMicDock::applyOpacity() {
    // Each part fades by itself: the toolkit draws a masked widget that carries an opacity effect
    // shifted by its mask's top-left corner, which would move the button up and left while dimmed.
    QWidget* const parts[] = {button_, hint_, bars_};
    for (QWidget* part : parts) {
        // The button is still null when dim() is called from the first rebuild(), which fades
        // before it creates the button.
        if (part == nullptr) continue;
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(part->graphicsEffect());
        if (effect == nullptr) {
            effect = new QGraphicsOpacityEffect(part);
            part->setGraphicsEffect(effect);
        }
        effect->setOpacity(opacityValue_);
        effect->setEnabled(opacityValue_ < 1.0);  // at rest the parts draw directly
    }
    update();  // the hint's tail
}

// Sizes the dock, moves it within the host and lays out its parts. The button widget is larger
// than the visible button by the glow, so the margin is added back to measure distances from the
// visible edge: its bottom ends 24 px above the host's bottom when wide, and 40 px when compact,
// or 116 px with the potion bar showing.
void GlobalVoiceMicDock::place() {
    if (button_ == nullptr || parentWidget() == nullptr) return;
    const QWidget* host = parentWidget();
    const std::optional<MicGame> game = deps_.activeGame ? deps_.activeGame() : std::nullopt;
    const int extent = button_->width();
    const int margin = (extent - static_cast<int>(micSize())) / 2;  // the glow around the button
    resize(kBoxWidth, extent + kAbove);
    int buttonX = (kBoxWidth - extent) / 2;
    QPoint origin;
    if (!compact_) {
        origin = QPoint((host->width() - kBoxWidth) / 2, host->height() - 24 - height() + margin);
    } else {
        const bool right = game && game->padOnLeft;
        const int bottom = game && game->potionBarVisible ? 116 : 40;
        // The button takes the side away from the control pad. Its visible edge ends 12 px from
        // the host's edge on either side, with the glow reaching into that gap.
        buttonX = right ? kBoxWidth - extent : 0;
        const int x = right ? host->width() - 12 - kBoxWidth + margin : 12 - margin;
        origin = QPoint(x, host->height() - bottom - height() + margin);
    }
    move(origin);
    button_->move(buttonX, kAbove);
    // Lines the hint up with the visible left edge of the button, then shifts it as needed to stay
    // inside the box. With a 200 px hint the largest x is 60.
    const int hintX = std::clamp(buttonX + margin, 0, kBoxWidth - hint_->width());
    // Leaves 7 px for the tail and a 6 px gap between its tip and the top of the visible button.
    hint_->move(hintX, kAbove + margin - 6 - 7 - hint_->height());
    // The bars stand 2 px above the top of the button, centred over it.
    bars_->move(buttonX + (extent - MicLevelBars::kWidth) / 2, kAbove + margin - 2 - MicLevelBars::kMaxHeight);
    // The box is much larger than what it shows. The mask limits it to the visible parts, so
    // clicks beside them reach the widgets below. The hint's area grows by 7 px downwards because
    // the mask would otherwise cut off the tail.
    QRegion region(button_->geometry());
    if (hint_->isVisible()) region += hint_->geometry().adjusted(0, 0, 0, 7);
    if (bars_->isVisibleTo(this)) region += bars_->geometry();
    setMask(region);
}

void GlobalVoiceMicDock::paintEvent(QPaintEvent*) {
    if (button_ == nullptr) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The dock itself paints the tail and carries no opacity effect, so the fade has to be applied
    // here by hand.
    p.setOpacity(opacityValue_);
    if (hint_->isVisible()) {  // the hint's tail, pointing at the button's centre
        const QRect h = hint_->geometry();
        // Half the button less half the 14 px tail. For a 48 px button this is 17, so the tip
        // falls 24 px from the hint's left edge, which is the button's centre when both start at
        // the same x.
        const double indent = std::clamp(micSize() / 2 - 7, 0.0, 1000.0);
        const double left = h.left() + indent;
        QPolygonF tail({QPointF(left, h.bottom() + 1), QPointF(left + 14, h.bottom() + 1), QPointF(left + 7, h.bottom() + 8)});
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 168));
        p.drawPolygon(tail);
    }
}

void GlobalVoiceMicDock::prefetch() {
    if (prefetchDone()) return;
    const std::optional<nakama::Session> session = deps_.session ? deps_.session() : std::nullopt;
    nakama::NakamaClient* client = deps_.client ? deps_.client() : nullptr;
    // Leaves the flag unset, so a later rebuild() tries again once there is a session and a
    // client.
    if (!session || client == nullptr) return;
    // Set before the calls, so that a rebuild() caused by a value they change returns at once
    // instead of prefetching again.
    prefetchDone() = true;
    deps_.voice.ensureConfig(*client, *session);
    deps_.voice.refreshMicPermission();
}

// Without a running game a tap does nothing. Idle starts listening, listening ends the turn and
// sends it, thinking ignores the tap, and speaking stops the voice.
void GlobalVoiceMicDock::toggle() {
    const std::optional<MicGame> game = deps_.activeGame ? deps_.activeGame() : std::nullopt;
    if (!game) return;
    auto& voice = deps_.voice;
    switch (voice.state().value()) {
        case companion::ElumaVoiceState::idle:
            if (deps_.bootStatus.value() != voice::ElumaBootStatus::ready) return notReadyNotice();
            // Passes the context line twice: its value now, and the function itself, from which a
            // newer line can be read later.
            voice.listenAndAutoConverse(game->characterId, game->contextLine ? game->contextLine() : std::nullopt,
                                        game->contextLine, lang(), game->executor, game->callNameSetter);
            return;
        case companion::ElumaVoiceState::listening:
            voice.stopAndConverse(game->characterId, game->contextLine ? game->contextLine() : std::nullopt, lang(),
                                  game->executor, game->callNameSetter);
            return;
        case companion::ElumaVoiceState::thinking: return;
        case companion::ElumaVoiceState::speaking: voice.stopSpeaking(); return;
    }
}

void GlobalVoiceMicDock::notReadyNotice() {
    // Checked before the switch, so a tap that could show no notice does not start or retry the
    // boot either.
    if (!deps_.navigator || deps_.navigator() == nullptr) return;
    switch (deps_.bootStatus.value()) {
        case voice::ElumaBootStatus::idle:
            if (deps_.startBootstrap) deps_.startBootstrap(true);
            return showNotice(micText(MicText::gettingReady, lang()));
        case voice::ElumaBootStatus::downloading:
            return showNotice(micText(MicText::downloading, lang(), ringPercent(deps_.bootProgress.value())));
        case voice::ElumaBootStatus::error:
            if (deps_.retryBootstrap) deps_.retryBootstrap();
            return showNotice(micText(MicText::retrying, lang()));
        case voice::ElumaBootStatus::ready: return;
    }
}

void GlobalVoiceMicDock::showNotice(const QString& text) {
    ui::Navigator* navigator = deps_.navigator ? deps_.navigator() : nullptr;
    if (navigator == nullptr) return;
    auto* bubble = new QLabel(text);
    bubble->setObjectName(QStringLiteral("micNotice"));
    bubble->setAlignment(Qt::AlignCenter);
    bubble->setWordWrap(true);
    bubble->setFont(ui::Fonts::text(lang(), 14, QFont::DemiBold));
    bubble->setStyleSheet(QStringLiteral("color: white; background: rgba(26,29,36,176); border: 1px solid rgba(255,200,87,178); "
                                         "border-radius: 18px; padding: 10px 16px;"));
    bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    bubble->setMaximumWidth(navigator->width() - 48);
    bubble->adjustSize();
    bubble->move((navigator->width() - bubble->width()) / 2, navigator->height() - 140 - bubble->height());
    // The list holds the overlay entry for as long as the notice is to stay; erasing the element
    // destroys the entry.
    notices_.emplace_back(text, navigator->insertOverlay(bubble));
    bubble->show();
    // A std::list iterator stays valid while other notices come and go, so overlapping timers each
    // erase their own. Notices shown at 0 and 1000 ms go at 2600 and 3600 ms.
    auto entry = std::prev(notices_.end());
    // The timer can outlive the dock; the guard is tested before the callback touches any member.
    const base::LifetimeGuard guard = lifetime_.guard();
    deps_.scheduler.singleShot(kNoticeMs, [this, guard, entry] {
        if (guard) notices_.erase(entry);
    });
}

QStringList GlobalVoiceMicDock::notices() const {
    QStringList out;
    for (const auto& [text, entry] : notices_) out.append(text);
    return out;
}

QCoro::Task<> GlobalVoiceMicDock::askTyped() {
    ui::Navigator* navigator = deps_.navigator ? deps_.navigator() : nullptr;
    if (navigator == nullptr) co_return;
    const base::LifetimeGuard guard = lifetime_.guard();
    const QString language = lang();
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("askAiDialog"));
    box->setMinimumWidth(360);
    auto* layout = new QVBoxLayout(box);
    auto* title = new QLabel(micText(MicText::askTitle, language), box);
    title->setFont(ui::Fonts::text(language, 17, QFont::Bold));
    layout->addWidget(title);
    auto* field = new QLineEdit(box);
    field->setObjectName(QStringLiteral("askAiField"));
    field->setPlaceholderText(micText(MicText::askHint, language));
    layout->addWidget(field);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* cancel = new QPushButton(micText(MicText::cancel, language), box);
    cancel->setObjectName(QStringLiteral("askAiCancel"));
    auto* send = new QPushButton(micText(MicText::send, language), box);
    send->setObjectName(QStringLiteral("askAiSend"));
    buttons->addWidget(cancel);
    buttons->addWidget(send);
    layout->addLayout(buttons);
    // The navigator may be destroyed while the dialog is open, so the button handlers hold a
    // pointer that then turns null.
    QPointer<ui::Navigator> nav(navigator);
    QObject::connect(cancel, &QPushButton::clicked, box, [nav] {
        if (nav) nav->pop();
    });
    // Shared by the Send button and the Enter key. The popped text becomes the awaited answer,
    // while Cancel pops without a value.
    const auto submit = [nav, field] {
        if (nav) nav->pop(field->text());
    };
    QObject::connect(send, &QPushButton::clicked, box, submit);
    QObject::connect(field, &QLineEdit::returnPressed, box, submit);
    auto result = navigator->showDialog(box, QStringLiteral("askAiDialog"), true);
    field->setFocus();
    const QVariant answer = co_await result;
    // The dock may have been destroyed during the wait, and everything below uses its members.
    if (!guard) co_return;
    const QString text = answer.toString().trimmed();
    // Covers Cancel, whose empty variant converts to an empty string, as well as input of nothing
    // but spaces.
    if (text.isEmpty()) co_return;
    // Read after the wait, not before, because the game may have ended or changed while the dialog
    // was open.
    const std::optional<MicGame> game = deps_.activeGame ? deps_.activeGame() : std::nullopt;
    if (!game) co_return;
    const std::optional<QString> line = game->contextLine ? game->contextLine() : std::nullopt;
    co_await deps_.voice.converse(text, game->characterId, line, language, game->executor, game->callNameSetter);
}

}  // namespace hud
