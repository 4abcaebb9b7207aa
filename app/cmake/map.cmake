# The full-screen map: the painted isometric map with its cached walkable picture, the pan-and-zoom
# viewer, the zone card with its roster and experience badge, and the page that walks the player.
find_package(Qt6 REQUIRED COMPONENTS Widgets Concurrent)
virnak_app_library(app_map
  SOURCES
    features/game/map/zone_xp.cpp
    features/game/map/minimap_background.cpp
    features/game/map/minimap_painter.cpp
    features/game/map/map_tile.cpp
    features/game/map/map_layers.cpp
    features/game/map/map_viewer.cpp
    features/game/map/mini_icon_button.cpp
    features/game/map/zone_info_card.cpp
    features/game/map/fullscreen_map.cpp
  LIBS app_hud app_sheet_kit app_world app_hunt_targets app_nav app_core app_l10n ui base QCoro6::Core Qt6::Widgets Qt6::Concurrent)
