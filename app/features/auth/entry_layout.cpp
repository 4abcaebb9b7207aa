/*
 * Picks the wide or narrow layout: 1000 x 960 is narrow, as 1.05 * 960 = 1008.
 */
#include "features/auth/entry_layout.h"

namespace entry {

bool isWideEntryLayout(QSize available) {
    return available.width() >= 840 && available.width() > 1.05 * available.height();
}

}  // namespace entry
