#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "l10n/localized_text.h"
#include "protocol/inventory_records.h"

namespace sheets {

/// Sizes of the paper doll for the width it is given.
struct MannequinLayout {
    bool narrow = false;
    int boxWidth = 0;
    int figureWidth = 0;
    int figureHeight = 0;
    int height = 0;
    bool operator==(const MannequinLayout&) const = default;
};
MannequinLayout mannequinLayoutFor(int width);

/// The figure's body colour: plain grey, mixed 18 % toward the worn full set's tint.
QColor mannequinBodyColour(const std::optional<QString>& fullSetId);

/// The colour of each filled auxiliary slot (slot id to item colour); empty slots have no entry.
QMap<QString, QColor> mannequinSlotColours(const zone::InventoryState& inventory);

/// The paper doll of the Armor tab: the drawn figure, the five auxiliary slot boxes beside it with
/// link lines to the body, and the badge counting the filled slots. A tap on a filled box asks to
/// take that piece off (by slot id). Given the slot colours of the doll shown before, a box that was
/// filled or emptied since fades its fill in or out over 190 ms (at once under reduced motion).
class GearMannequin : public QWidget {
public:
    static constexpr int kFillMs = 190;

    GearMannequin(const zone::InventoryState& inventory, l10n::Lang lang, int baseAttack, int width,
                  std::function<void(const QString& slot, const QString& name)> onUnequip, QWidget* parent,
                  const std::optional<QMap<QString, QColor>>& previous = std::nullopt);

    int filledCount() const { return int(slotColours_.size()); }
    QString badgeText() const;
    /// How filled a slot box looks now, from 0 (empty) to 1 (filled).
    double slotFill(const QString& slot) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    l10n::Lang lang_;
    MannequinLayout layout_;
    QMap<QString, QColor> slotColours_;
    QMap<QString, std::function<double()>> fills_;
};

}  // namespace sheets
