#pragma once

#include <QColor>
#include <QSizeF>
#include <functional>
#include <optional>

#include "game2d/text_component.h"
#include "l10n/localized_text.h"

namespace vfx {

enum class FadePhase { idle, fadeIn, hold, fadeOut };

/// The display language of the game's message set, or none before the game has one (English then).
using MessageLanguage = std::function<std::optional<l10n::Lang>()>;

/// A big centred word in the camera's viewport that stays invisible until triggered, then fades in,
/// holds and fades out; optionally shrinks to fit the screen width or sits above the bottom edge.
class FadeMessageComponent : public game2d::TextComponent {
public:
    struct Options {
        bool allowRestart = false;
        bool autoFitWidth = false;
        std::optional<double> bottomOffset = std::nullopt;
        int priority = 10;
        double shadowBlur = 8;
    };
    /// The fitted text may take this share of the screen width, never more than kMaxFitWidth units.
    static constexpr double kFitShare = 0.8;
    static constexpr double kMaxFitWidth = 500;
    static constexpr double kMinFitSize = 24;

    FadeMessageComponent(QColor colour, QSizeF screenSize, double fadeIn, double hold, double fadeOut, double fontSize,
                         Options options);

    /// Starts the message; ignored while it shows, unless restarts are allowed.
    void beginFade();
    FadePhase phase() const { return phase_; }
    double phaseElapsed() const { return elapsed_; }
    /// The font size for a screen of `width` units (fitted and cached when auto-fit is on).
    double effectiveFontSize(double width);

protected:
    virtual QString displayText() const = 0;
    void update(double dt) override;

private:
    QPointF homeIn(QSizeF screen) const;
    void applyStyle(double opacity);

    QColor colour_;
    double fadeIn_;
    double hold_;
    double fadeOut_;
    double fontSize_;
    Options options_;
    FadePhase phase_ = FadePhase::idle;
    double elapsed_ = 0;
    QString fitText_;
    double fitWidth_ = -1;
    double fitSize_ = 0;
};

/// "BOSS DEFEATED!" in magenta when a boss dies.
class BossKillMessageComponent : public FadeMessageComponent {
public:
    BossKillMessageComponent(QSizeF screenSize, MessageLanguage language);

protected:
    QString displayText() const override;

private:
    MessageLanguage language_;
};

/// "LEVEL UP!" in gold.
class LevelUpMessageComponent : public FadeMessageComponent {
public:
    LevelUpMessageComponent(QSizeF screenSize, MessageLanguage language);

protected:
    QString displayText() const override;

private:
    MessageLanguage language_;
};

/// "DEFEATED" in white when the own character dies.
class DeathMessageComponent : public FadeMessageComponent {
public:
    DeathMessageComponent(QSizeF screenSize, MessageLanguage language);
    void activate() { beginFade(); }

protected:
    QString displayText() const override;

private:
    MessageLanguage language_;
};

/// "REVIVED" in green when the own character comes back.
class RespawnMessageComponent : public FadeMessageComponent {
public:
    RespawnMessageComponent(QSizeF screenSize, MessageLanguage language);
    void activate() { beginFade(); }

protected:
    QString displayText() const override;

private:
    MessageLanguage language_;
};

/// "7 COMBO!" above the bottom edge; every new streak restarts it.
class StreakMessageComponent : public FadeMessageComponent {
public:
    StreakMessageComponent(QSizeF screenSize, MessageLanguage language);
    void activate(int count);
    int count() const { return count_; }

protected:
    QString displayText() const override;

private:
    MessageLanguage language_;
    int count_ = 0;
};

}  // namespace vfx
