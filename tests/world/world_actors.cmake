# Snapshot interpolation, entity sync, separation, camera, monsters and remote players.
virnak_add_gtest(NAME world_interpolator_tests LABELS world
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/snapshot_interpolator_test.cpp
  LIBS app_world base)
virnak_add_gtest(NAME world_actors_tests GUI LABELS world
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/world_actors_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mob_component_test.cpp
  LIBS app_world base game2d)
target_sources(world_actors_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/remote_player_component_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_bubble_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera_pointer_input_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/separation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world_sync_test.cpp)
# A monster's late-loaded rows come from a generated sheet.
target_compile_definitions(world_actors_tests PRIVATE VIRNAK_ASSET_DIR="${VIRNAK_ASSET_DIR}")
add_dependencies(world_actors_tests assets)

# The main map with actors from snapshots, drawn into a picture in the build tree.
virnak_add_gtest(NAME world_scene_tests GUI LABELS world TIMEOUT 300
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/world_actors_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/world_scene_test.cpp
  LIBS app_world base game2d)
target_compile_definitions(world_scene_tests PRIVATE VIRNAK_ASSET_DIR="${VIRNAK_ASSET_DIR}"
  VIRNAK_WORLD_SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/screenshots")
add_dependencies(world_scene_tests assets)
