# The game world: the isometric world with its map, decor, actors and sheet caches, and the game
# object that owns it. Every source of world/ and world/render/ belongs to it (effects, the loop's
# helpers and the route finder live in their own folders and slices), except the records that other
# slices already carry.
find_package(Qt6 REQUIRED COMPONENTS Gui Concurrent)
file(GLOB _world_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/world/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/world/render/*.cpp)
list(REMOVE_ITEM _world_sources ${CMAKE_CURRENT_SOURCE_DIR}/world/hunt_target.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/world/render/asset_manifest.cpp)
# The asset manifest's reader alone, so its fuzz target links nothing of the world.
virnak_app_library(app_asset_manifest
  SOURCES world/render/asset_manifest.cpp
  LIBS Qt6::Core)
virnak_app_library(app_world
  SOURCES ${_world_sources}
  LIBS app_asset_manifest app_auto_combat_session app_game_loop app_effects app_companion_text app_hunt_targets app_nav app_catalogs app_zone app_core app_character_model app_audio ui
       game2d tiled atlas atlas_pages base Qt6::Gui Qt6::Concurrent QCoro6::Core)
