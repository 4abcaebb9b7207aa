# The world's map, projection, actor sheets and sheet budgets.
virnak_add_gtest(NAME world_map_tests LABELS world GUI
  SOURCES projection_test.cpp sheet_eviction_test.cpp animation_set_test.cpp culling_test.cpp bounds_overlay_test.cpp
  LIBS app_world)

# Loads of the generated maps and sheets.
virnak_add_gtest(NAME world_map_asset_tests LABELS world GUI
  SOURCES map_load_test.cpp
  LIBS app_world
  TIMEOUT 300)
target_compile_definitions(world_map_asset_tests PRIVATE VIRNAK_ASSET_DIR="${VIRNAK_ASSET_DIR}")
add_dependencies(world_map_asset_tests assets)

# Both drawing backends compared on the test display; screenshots go to the build tree.
virnak_add_gtest(NAME world_map_render_tests LABELS world GUI
  SOURCES world_render_test.cpp
  LIBS app_world
  # The OpenGL driver keeps a few allocations until exit that the leak checker cannot attribute.
  ENV "ASAN_OPTIONS=detect_leaks=0"
  TIMEOUT 300)
target_compile_definitions(world_map_render_tests PRIVATE VIRNAK_ASSET_DIR="${VIRNAK_ASSET_DIR}"
  VIRNAK_WORLD_SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/screenshots")
add_dependencies(world_map_render_tests assets)

# The world-frame bench's SDL2 reference against the raster frame of the same busy-zone step.
find_package(SDL2 REQUIRED)
virnak_add_gtest(NAME world_reference_tests LABELS world GUI
  SOURCES sdl_reference_test.cpp ${CMAKE_SOURCE_DIR}/bench/world/busy_zone.cpp
    ${CMAKE_SOURCE_DIR}/bench/world/sdl_world_reference.cpp ${CMAKE_SOURCE_DIR}/bench/support/sdl_target.cpp
  LIBS app_world SDL2::SDL2
  ENV "SDL_VIDEODRIVER=dummy"
  TIMEOUT 300)
target_include_directories(world_reference_tests PRIVATE ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR}/bench/world)
target_compile_definitions(world_reference_tests PRIVATE VIRNAK_ASSET_DIR="${VIRNAK_ASSET_DIR}"
  VIRNAK_WORLD_SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/screenshots")
add_dependencies(world_reference_tests assets)
