# A busy zone frame of the world on both backends beside an SDL2-renderer reference of the same frame.
find_package(SDL2 REQUIRED)
virnak_add_benchmark(NAME world_frame_bench
  SOURCES world_frame_bench.cpp busy_zone.cpp sdl_world_reference.cpp ${CMAKE_SOURCE_DIR}/bench/support/sdl_target.cpp
  LIBS app_world SDL2::SDL2)
target_compile_definitions(world_frame_bench PRIVATE VIRNAK_ASSET_DIR="${VIRNAK_ASSET_DIR}")
add_dependencies(world_frame_bench assets)
