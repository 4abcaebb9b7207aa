#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "game_data/character.h"
#include "l10n/localized_text.h"
#include "ui/tween.h"

namespace character {

class CharacterBaseSprite;
class FadeScaleEffect;

/// The actions of one card.
struct RosterCardActions {
    std::function<void()> enter;
    std::function<void()> edit;
    std::function<void()> remove;
};

/// One character of the roster: its animated sprite with the position badge, the name, the level and
/// gender line, the play marker and the card's menu (edit, delete). A tap anywhere but the menu
/// button enters the character. Male cards are cyan, female ones violet; the last played one has a
/// stronger border and a lightning before its number.
class RosterCard : public QWidget {
public:
    RosterCard(const QString& assetRoot, l10n::Lang lang, const Character& character, int position, bool lastPlayed,
               RosterCardActions actions, QWidget* parent = nullptr);

    static QColor accentOf(CharacterGender gender);
    /// "01", "02", ...
    static QString positionText(int position);

    static constexpr int kPulseMs = 2200;
    static constexpr int kHoverMs = 180;
    static constexpr double kHoverScale = 1.006;
    static constexpr double kRise = 20;
    /// The entrance of the card at a position: 480 ms plus 90 ms per position.
    static int entranceMs(int position) { return 480 + 90 * position; }

    /// The entrance from 0 (hidden, 20 lower) to 1 (in place).
    double entrance() const { return entrance_; }
    /// The hover from 0 (pointer away) to 1 (pointer over the card).
    double hover() const { return hover_; }
    /// The glow's pulse, 0 to 1 and back; 0.42 under reduced motion.
    double pulse() const { return pulse_; }
    /// The glow's opacity and blur now.
    double glowOpacity() const { return 0.10 + 0.14 * hover_ + 0.04 * pulse_; }
    double glowBlur() const { return 14 + 8 * hover_; }
    /// Puts the card in place without its entrance: for a card rebuilt for a character whose card
    /// was already shown. Call before the card is first shown.
    void skipEntrance();
    /// The card's fade, rise and hover growth while any of them is under way; none at rest.
    FadeScaleEffect* motionEffect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void runPulse(double from, double to);
    void hoverTo(double target);
    void applyMotion();
    /// Everything of the card's face but the glow: its fill, decoration, play marker and border.
    QPixmap renderDecoration() const;

    QColor accent_;
    bool lastPlayed_;
    int position_;
    bool shownOnce_ = false;
    double entrance_ = 0;
    double hover_ = 0;
    double pulse_ = 0.42;
    ui::Tween entranceTween_;
    ui::Tween hoverTween_;
    ui::Tween pulseTween_;
    QAbstractButton* surface_;
    QWidget* spriteBox_;
    CharacterBaseSprite* sprite_;
    QAbstractButton* menuButton_;
    QPixmap decoration_;
};

/// The card that leads to character creation, with the slot count.
class CreateCharacterCard : public QAbstractButton {
public:
    CreateCharacterCard(l10n::Lang lang, int slotsUsed, int slotsMax, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString slotCount_;
};

}  // namespace character
