# The town characters' sheets: the character sheet with its greeting, the quests, the exchange with its
# quantity dialog and the mission, with the rules they follow apart from any widget.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
virnak_app_library(app_town_rules
  SOURCES
    features/game/sheets/quest_board.cpp
    features/game/sheets/exchange_rules.cpp
    features/game/sheets/mission_progress.cpp
  LIBS app_catalogs app_zone app_l10n Qt6::Core)

virnak_app_library(app_town_sheets
  SOURCES
    features/game/sheets/town_sheet_kit.cpp
    features/game/sheets/town_npc_sheet.cpp
    features/game/sheets/quest_sheet.cpp
    features/game/sheets/npc_exchange_sheet.cpp
    features/game/sheets/mission_sheet.cpp
  LIBS app_town_rules app_sheet_kit app_hud app_world app_catalogs app_l10n ui Qt6::Widgets QCoro6::Core)
