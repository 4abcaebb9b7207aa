#pragma once

#include <QPoint>
#include <QSize>
#include <QTransform>
#include <functional>
#include <memory>

#include "features/game/map/minimap_painter.h"

class QPainter;

namespace game_map {

/// The parts of the painted map that stay put while the player walks: the ground, under the path, and
/// the zones with their points and names, over it. They are kept in square tiles per view scale and
/// look, so that a refresh or a pan only copies tiles and draws the path and the player's dot over
/// them. Tiles that a pan uncovers or a new zoom needs are drawn on worker threads; until they arrive
/// their place shows the tiles of the scale last shown whole, stretched. The first paint, with nothing
/// to stand in yet, shows the path and the player's dot at once and the tiles as they arrive, so that
/// opening the map never waits for its drawing.
class MapLayers {
public:
    MapLayers();
    ~MapLayers();
    MapLayers(const MapLayers&) = delete;
    MapLayers& operator=(const MapLayers&) = delete;

    /// Paints `painter`'s map as seen through `transform` (a scale and a translation) on a device of
    /// `size` logical pixels at `dpr` device pixels each; `p` is untransformed. The translation is
    /// taken to whole device pixels, so that kept tiles are copied unfiltered.
    void paint(QPainter& p, const MinimapPainter& painter, QSize size, qreal dpr, const QTransform& transform);

    /// Called on this thread when tiles asked for have arrived: the owner repaints.
    std::function<void()> onTilesReady;
    /// Whether tiles are being drawn or waiting to be.
    bool busy() const;
    /// How many tiles have been drawn.
    int renderCount() const;
    /// Whether the last paint showed every tile at its own scale and look (none stretched or missing).
    bool lastPaintWhole() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace game_map
