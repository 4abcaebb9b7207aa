# Snapshot interpolation, entity sync, separation, camera, monsters and remote players.
virnak_add_gtest(NAME world_interpolator_tests LABELS world
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/snapshot_interpolator_test.cpp
  LIBS app_world base)
