#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

#include "base/clock.h"
#include "l10n/localized_text.h"
#include "world/pathfinding/poi.h"

class QLabel;

namespace game {
class IsoHuntGame;
}

namespace game_map {

class MapViewer;
class MiniIconButton;
class ZoneInfoCard;

/// The full-screen map over the dimmed, still running game: the pan-and-zoom map, the hint, the zoom
/// buttons, the close button and, while a hunting zone is selected, its card. A tap on a zone selects
/// it; a tap on open ground clears the selection or, with none, walks there and closes the map.
class FullscreenMinimap : public QWidget {
public:
    static constexpr int kRefreshMs = 120;
    static constexpr double kZoomStep = 1.4;

    explicit FullscreenMinimap(game::IsoHuntGame& game, QWidget* parent = nullptr);

    MapViewer* viewer() const { return viewer_; }
    /// The selected hunting zone, none while no card shows.
    const std::optional<nav::Poi>& selectedZone() const { return selected_; }
    ZoneInfoCard* zoneCard() const { return card_; }
    MiniIconButton* zoomInButton() const { return zoomIn_; }
    MiniIconButton* zoomOutButton() const { return zoomOut_; }
    MiniIconButton* resetButton() const { return reset_; }
    QWidget* closeButton() const { return close_; }

    /// Scales the view about the page's centre by `factor`, keeping the scale within 0.6 to 6.
    void zoomAtCenter(double factor);
    void resetZoom();
    /// A tap on the painted map at a point of the map's own coordinates.
    void tapMap(QPointF mapPoint);
    /// Closes the map (its route) and stops following the game.
    void close();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// Takes the player, the path and the view zoom into a new painter.
    void rebuild();
    void select(std::optional<nav::Poi> zone);
    void moveToSelectedZone();
    void layoutChildren();
    /// Whether the map is still a route of its navigator (it stops following the game once it is not).
    bool routed() const;

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
    MapViewer* viewer_;
    QLabel* hint_;
    MiniIconButton* zoomIn_;
    MiniIconButton* zoomOut_;
    MiniIconButton* reset_;
    QWidget* close_;
    ZoneInfoCard* card_ = nullptr;
    std::optional<nav::Poi> selected_;
    base::ScopedTimer refresh_;
    bool closed_ = false;
};

/// Pushes the full-screen map over the game as a see-through page that fades in over 180 ms and out
/// over 150 ms; completes when the map closes.
QCoro::Task<> showFullscreenMap(QWidget* context, game::IsoHuntGame& game);

}  // namespace game_map
