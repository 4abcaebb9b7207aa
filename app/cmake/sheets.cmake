# The HUD sheets opened during play over the game object: the gear sheet, the supply crate dialog, the
# trade overlay and the level-up stat choice.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
virnak_app_library(app_sheets
  SOURCES
    features/game/sheets/stat_allocation.cpp
    features/game/sheets/lv_up_stat_choice.cpp
    features/game/sheets/trade_rows.cpp
    features/game/sheets/trade_overlay.cpp
    features/game/sheets/supply_crate_attempt.cpp
    features/game/sheets/supply_crate_dialog.cpp
    features/game/sheets/gear_set_cards.cpp
    features/game/sheets/gear_mannequin.cpp
    features/game/sheets/gear_sheet.cpp
  LIBS app_world app_game_loop app_catalogs app_core app_zone app_l10n ui Qt6::Widgets QCoro6::Core)
