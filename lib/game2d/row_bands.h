#pragma once

#include <functional>

namespace game2d {

/// Draws the rows 0..height-1 of an image in bands side by side: `drawRows(top, bottom)` is called once
/// for each band (rows top..bottom inclusive), by the calling thread and the band threads, one per core
/// beside it. Bands are taken in turn, so that threads whose bands were light take more where the
/// drawing crowds. Returns once every band is drawn. Called while the band threads draw another batch
/// (from a band, or from another thread), it draws every row itself.
void drawRowBands(int height, const std::function<void(int top, int bottom)>& drawRows);

}  // namespace game2d
