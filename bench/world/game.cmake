# One full update of the game object over a busy zone.
if(TARGET app_world)
  virnak_add_benchmark(NAME world_game_update_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/game_update_bench.cpp
                       LIBS app_world app_game_loop Qt6::Widgets)
  target_compile_definitions(world_game_update_bench PRIVATE VIRNAK_ASSET_DIR="${VIRNAK_ASSET_DIR}")
endif()
