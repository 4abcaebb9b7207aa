#pragma once

#include <QImage>
#include <QRect>
#include <vector>

#include "atlas/texture_atlas.h"

namespace atlas {

/// The bands of rows that the region `bounds` of `page` takes the least room as (each stored with the
/// ring of pixels around it): at most six runs of rows, each only as wide as the pixels that are not
/// clear in its rows and the rows next to it, plus one pixel on either side, so that a scaled draw of
/// the bands fills every pixel a draw of the whole region would. Runs of clear rows are left out.
/// Empty when the region stays whole: cutting saves no room, the page has no clear pixels (it has
/// no alpha, or fewer than 8 bits a pixel), the region is clear, off the page, or taller than 1024 rows
/// (the search grows with the square of the height; frames are far shorter).
std::vector<AtlasRegion::Band> regionBands(const QImage& page, const QRect& bounds);

}  // namespace atlas
