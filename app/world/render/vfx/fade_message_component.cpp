/*
 * Shows a centred message that fades in, holds and fades out, driven by a small state machine.
 * beginFade() starts it, update() advances the phase and ends each active frame in applyStyle(),
 * which refreshes colour, font size and text together. The derived classes supply the wording
 * through displayText() and fix the timings, colour and placement in their constructors. The
 * language is asked for again at each refresh, so a change shows while a message is visible.
 */
#include "world/render/vfx/fade_message_component.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace vfx {

// Sets no text, because displayText() belongs to the derived class, which is not yet constructed
// here. options_ is initialised before the body runs, and homeIn() depends on that.
FadeMessageComponent::FadeMessageComponent(QColor colour, QSizeF screenSize, double fadeIn, double hold,
                                           double fadeOut, double fontSize, Options options)
    : colour_(colour), fadeIn_(fadeIn), hold_(hold), fadeOut_(fadeOut), fontSize_(fontSize), options_(options) {
    setAnchor(QPointF(0.5, 0.5));
    setPriority(options_.priority);
    setPosition(homeIn(screenSize));
    // Invisible and empty until the first trigger.
    game2d::TextStyle style;
    style.color = QColor(colour_.red(), colour_.green(), colour_.blue(), 0);
    style.fontSize = fontSize_;
    style.weight = 700;
    setStyle(style);
}

QPointF FadeMessageComponent::homeIn(QSizeF screen) const {
    // An offset is measured up from the bottom edge: 175 on a screen 600 high gives y = 425.
    const double y = options_.bottomOffset ? screen.height() - *options_.bottomOffset : screen.height() / 2;
    return QPointF(screen.width() / 2, y);
}

void FadeMessageComponent::beginFade() {
    // Without allowRestart, a trigger during a running message is ignored; with it, the fade
    // starts again from zero opacity.
    if (!options_.allowRestart && phase_ != FadePhase::idle) return;
    phase_ = FadePhase::fadeIn;
    elapsed_ = 0;
    applyStyle(0);
}

void FadeMessageComponent::update(double dt) {
    // Runs before the idle check, so a hidden message also follows a resized screen and is in
    // place when it is next triggered.
    if (auto* screen = dynamic_cast<game2d::PositionComponent*>(parent())) {
        const QPointF home = homeIn(screen->size());
        if (home != position()) setPosition(home);
    }
    if (phase_ == FadePhase::idle) return;
    // Each phase starts again from zero and drops any excess time, and one call changes the phase
    // at most once. A single frame of 5 s therefore ends the fade-in but still leaves the hold and
    // the fade-out to come.
    elapsed_ += dt;
    double opacity = 0;
    switch (phase_) {
        case FadePhase::fadeIn:
            opacity = std::clamp(elapsed_ / fadeIn_, 0.0, 1.0);
            if (elapsed_ >= fadeIn_) {
                phase_ = FadePhase::hold;
                elapsed_ = 0;
            }
            break;
        case FadePhase::hold:
            opacity = 1;
            if (elapsed_ >= hold_) {
                phase_ = FadePhase::fadeOut;
                elapsed_ = 0;
            }
            break;
        case FadePhase::fadeOut:
            opacity = std::clamp(1 - elapsed_ / fadeOut_, 0.0, 1.0);
            if (elapsed_ >= fadeOut_) {
                // Opacity is already 0 here, and the applyStyle() call below still runs, so the
                // message is left fully transparent.
                phase_ = FadePhase::idle;
                elapsed_ = 0;
            }
            break;
        case FadePhase::idle:
            break;
    }
    applyStyle(opacity);
}

double FadeMessageComponent::effectiveFontSize(double width) {
    if (!options_.autoFitWidth) return fontSize_;
    const QString text = displayText();
    if (text.isEmpty() || width <= 0) return fontSize_;
    // Measuring text is costly, so the result is kept until the text or the width changes, for
    // example through another language or a resize.
    if (fitSize_ > 0 && fitText_ == text && fitWidth_ == width) return fitSize_;
    const double limit = std::min(kFitShare * width, kMaxFitWidth);
    game2d::TextStyle probe;
    probe.fontSize = fontSize_;
    probe.weight = 700;
    const double measured = QFontMetricsF(probe.font()).horizontalAdvance(text);
    // Shrinks in proportion and never enlarges: with a limit of 300, a text measuring 420 at size
    // 56 gets size 40.
    double size = measured > limit && measured > 0 ? fontSize_ * limit / measured : fontSize_;
    // The lower bound wins over the limit, so a very long text can still be wider than it.
    // std::clamp requires kMinFitSize to be no larger than fontSize_.
    size = std::clamp(size, kMinFitSize, fontSize_);
    fitText_ = text;
    fitWidth_ = width;
    fitSize_ = size;
    return size;
}

void FadeMessageComponent::applyStyle(double opacity) {
    const int alpha = std::clamp(int(std::lround(opacity * 255)), 0, 255);
    auto* screen = dynamic_cast<game2d::PositionComponent*>(parent());
    // Without a usable parent size the width is worked back from the position, since homeIn() puts
    // x at half the width: x = 400 means 800.
    const double width = screen && screen->size().width() > 0 ? screen->size().width() : 2 * position().x();
    game2d::TextStyle style;
    style.color = QColor(colour_.red(), colour_.green(), colour_.blue(), alpha);
    style.fontSize = effectiveFontSize(width);
    style.weight = 700;
    // The shadow shares the text's alpha and so disappears with it.
    style.shadows = {{QColor(0, 0, 0, alpha), QPointF(2, 2), options_.shadowBlur}};
    setStyle(style);
    setText(displayText());
}

namespace {

l10n::Lang languageOf(const MessageLanguage& language) {
    const auto lang = language ? language() : std::nullopt;
    // English is used both when no language source was given and when the source has no answer.
    return lang.value_or(l10n::Lang::En);
}

constexpr l10n::LocalizedText kBossKill{.en = "BOSS DEFEATED!", .ko = "보스 처치!", .ja = "ボス撃破！", .zh = "击败 Boss！"};
constexpr l10n::LocalizedText kLevelUp{.en = "LEVEL UP!", .ko = "레벨 업!", .ja = "レベルアップ！", .zh = "升级！"};
constexpr l10n::LocalizedText kDefeated{.en = "DEFEATED", .ko = "사망", .ja = "死亡", .zh = "死亡"};
constexpr l10n::LocalizedText kRevived{.en = "REVIVED", .ko = "부활", .ja = "復活", .zh = "复活"};
constexpr l10n::LocalizedText kComboSuffix{.en = " COMBO!", .ko = " 연쇄!", .ja = " 連鎖！", .zh = " 连击！"};

}  // namespace

// Takes 1.5 s in all: 0.2 in, 0.8 hold, 0.5 out.
BossKillMessageComponent::BossKillMessageComponent(QSizeF screenSize, MessageLanguage language)
    : FadeMessageComponent(QColor(255, 102, 255), screenSize, 0.2, 0.8, 0.5, 56,
                           {.autoFitWidth = true, .priority = 11}),
      language_(std::move(language)) {}

QString BossKillMessageComponent::displayText() const { return kBossKill.in(languageOf(language_)); }

LevelUpMessageComponent::LevelUpMessageComponent(QSizeF screenSize, MessageLanguage language)
    : FadeMessageComponent(QColor(255, 204, 0), screenSize, 0.18, 1.2, 0.55, 84, {.autoFitWidth = true}),
      language_(std::move(language)) {}

QString LevelUpMessageComponent::displayText() const { return kLevelUp.in(languageOf(language_)); }

DeathMessageComponent::DeathMessageComponent(QSizeF screenSize, MessageLanguage language)
    : FadeMessageComponent(QColor(255, 255, 255), screenSize, 0.15, 0.4, 0.5, 64, {.autoFitWidth = true}),
      language_(std::move(language)) {}

QString DeathMessageComponent::displayText() const { return kDefeated.in(languageOf(language_)); }

// The shortest of these messages, over after 0.6 s.
RespawnMessageComponent::RespawnMessageComponent(QSizeF screenSize, MessageLanguage language)
    : FadeMessageComponent(QColor(102, 255, 102), screenSize, 0.15, 0.2, 0.25, 64, {.autoFitWidth = true}),
      language_(std::move(language)) {}

QString RespawnMessageComponent::displayText() const { return kRevived.in(languageOf(language_)); }

// Restarting is allowed because a new count must replace the one on show. The text is not fitted
// to the width and stays at size 40.
StreakMessageComponent::StreakMessageComponent(QSizeF screenSize, MessageLanguage language)
    : FadeMessageComponent(QColor(102, 255, 255), screenSize, 0.15, 0.5, 0.4, 40,
                           {.allowRestart = true, .bottomOffset = 175, .priority = 12, .shadowBlur = 6}),
      language_(std::move(language)) {}

void StreakMessageComponent::activate(int count) {
    // Must be set before beginFade(), which builds the text from it at once.
    count_ = count;
    beginFade();
}

QString StreakMessageComponent::displayText() const {
    return QString::number(count_) + kComboSuffix.in(languageOf(language_));
}

}  // namespace vfx
