#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <functional>

#include "features/character/character.h"
#include "l10n/localized_text.h"
#include "ui/tween.h"

namespace character {

class CharacterBaseSprite;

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor accent_;
    bool lastPlayed_;
    bool hovered_ = false;
    double pulse_ = 0.42;
    ui::Tween pulseTween_;
    QAbstractButton* surface_;
    QWidget* spriteBox_;
    CharacterBaseSprite* sprite_;
    QAbstractButton* menuButton_;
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
