# The game world: the isometric world with its map, decor, actors and sheet caches, and the game
# object that owns it. Every source of features/game/render/ belongs to it (effects live in their
# own folder), except the records that other slices already carry.
find_package(Qt6 REQUIRED COMPONENTS Gui Concurrent)
file(GLOB _world_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/features/game/render/*.cpp)
list(REMOVE_ITEM _world_sources ${CMAKE_CURRENT_SOURCE_DIR}/features/game/render/auto_combat_session.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/features/game/render/asset_manifest.cpp)
# The asset manifest's reader alone, so its fuzz target links nothing of the world.
virnak_app_library(app_asset_manifest
  SOURCES features/game/render/asset_manifest.cpp
  LIBS Qt6::Core)
virnak_app_library(app_world
  SOURCES ${_world_sources}
  LIBS app_asset_manifest app_auto_combat_session app_game_loop app_effects app_companion_text app_hunt_targets app_nav app_catalogs app_zone app_core app_character_model app_audio ui
       game2d tiled atlas base Qt6::Gui Qt6::Concurrent QCoro6::Core)
