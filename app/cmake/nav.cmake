# Navigation: the walkable grid of each map with its A* pathfinder, and the main map's points of
# interest and zone boxes. The walkability bitsets are generated at build time by tools/assetgen
# together with the maps (target `assets`) and compiled in as their own small library.
set(VIRNAK_NAV_BITSETS_CPP ${CMAKE_BINARY_DIR}/generated/nav/walkable_bitsets.cpp)
set_source_files_properties(${VIRNAK_NAV_BITSETS_CPP} PROPERTIES GENERATED TRUE)
add_library(app_nav_bitsets STATIC ${VIRNAK_NAV_BITSETS_CPP})
target_include_directories(app_nav_bitsets PUBLIC ${CMAKE_SOURCE_DIR}/app)
add_dependencies(app_nav_bitsets assets)

virnak_app_library(app_nav
  SOURCES
    world/pathfinding/active_map.cpp
    world/pathfinding/astar.cpp
    world/pathfinding/destination_resolver.cpp
    world/pathfinding/index_bitset.cpp
    world/pathfinding/path_simplify.cpp
    world/pathfinding/pathfinder.cpp
    world/pathfinding/poi.cpp
    world/pathfinding/walkable_grid.cpp
  LIBS app_core app_l10n app_nav_bitsets Qt6::Core)
