# The HUD sheets opened during play over the game object: the level-up stat choice.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
virnak_app_library(app_sheets
  SOURCES
    features/game/sheets/stat_allocation.cpp
    features/game/sheets/lv_up_stat_choice.cpp
  LIBS app_world app_game_loop app_core app_zone app_l10n ui Qt6::Widgets QCoro6::Core)
