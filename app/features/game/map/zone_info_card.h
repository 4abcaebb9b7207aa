#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "l10n/localized_text.h"
#include "world/pathfinding/poi.h"

namespace game_map {

/// The experience a zone's monsters are worth at the player's level: "EXP 90%" in a rounded box
/// coloured green at 100, amber from 1 to 99 and grey at 0.
class ExpBadge : public QWidget {
public:
    ExpBadge(int percent, l10n::Lang lang, QWidget* parent = nullptr);

    int percent() const { return percent_; }
    const QString& text() const { return text_; }
    /// The text colour for a percentage (the box and its border are tints of it).
    static QRgb textColorFor(int percent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int percent_;
    QString text_;
    QFont font_;
};

/// The card of a selected hunting zone: its name with the experience badge and a cross that clears
/// the selection, the monsters that live there, and "Move here".
class ZoneInfoCard : public QWidget {
public:
    ZoneInfoCard(const nav::Poi& zone, std::optional<int> playerLevel, l10n::Lang lang, std::function<void()> onClose,
                 std::function<void()> onMove, QWidget* parent = nullptr);

    const QString& zoneId() const { return zoneId_; }
    /// The badge, none when the card shows none.
    ExpBadge* expBadge() const { return badge_; }
    /// The roster rows as shown: "name|Lv 12 ×3".
    QStringList rosterTexts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString zoneId_;
    ExpBadge* badge_ = nullptr;
};

}  // namespace game_map
