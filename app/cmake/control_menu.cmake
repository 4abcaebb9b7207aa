# The control menu of the game screen: the list with its own page stack, the overhead-display and
# animation pages and the game-info dialog. What it opens outside the HUD comes from the game page.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
virnak_app_library(app_control_menu
  SOURCES
    features/game/hud/menu/control_menu_sheet.cpp
    features/game/hud/menu/control_menu_pages.cpp
    features/game/hud/menu/game_info_dialog.cpp
  LIBS app_hud app_accounts app_game_settings app_l10n ui QCoro6::Core Qt6::Widgets)
