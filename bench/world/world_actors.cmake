virnak_add_benchmark(NAME world_interpolator_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/interpolator_bench.cpp
  LIBS app_world base)
