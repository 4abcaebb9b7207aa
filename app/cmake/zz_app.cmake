# The application library data/app.so that the engine loads: the entry point over every slice.
# Included after all other fragments, so every slice is declared by now.
get_property(_app_libraries GLOBAL PROPERTY VIRNAK_APP_LIBRARIES)
add_library(app SHARED app_main.cpp app_screens.cpp)
target_link_libraries(app PRIVATE ${_app_libraries} virnak_engine)
set_target_properties(app PROPERTIES
  PREFIX ""
  OUTPUT_NAME app
  SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${VIRNAK_DATA_DIR}
  BUILD_RPATH "$ORIGIN/.."
  INSTALL_RPATH "$ORIGIN/..")
# Only the entry point is looked up in it: the slices' symbols stay out of its dynamic table.
target_link_options(app PRIVATE -Wl,--exclude-libs,ALL)
virnak_warnings(app)
