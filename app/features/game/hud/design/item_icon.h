#pragma once

#include <QColor>
#include <QString>

#include "features/game/hud/design/hud_glyphs.h"

namespace hud {

/// An item of the catalogs as every screen draws it: its own catalog icon in its colour. Draw it with
/// `catalogIconLabel` or in the icon's font.
struct ItemIcon {
    CatalogIcon icon;
    QColor colour;
};

/// The icon of an item id: a potion, else a material (crates and key items too), else a gear item,
/// whose catalog gives an id it does not know its placeholder look.
ItemIcon itemIconOf(const QString& itemId);

}  // namespace hud
