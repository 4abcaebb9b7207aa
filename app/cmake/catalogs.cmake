# Item, quest, skill and town-character catalogs and the gear-sheet slot vocabulary: constant tables and pure lookups.
virnak_app_library(app_catalogs
  SOURCES
    game_data/gear_slots.cpp
    game_data/gear_catalog.cpp
    game_data/gear_stats.cpp
    game_data/potion_catalog.cpp
    game_data/material_catalog.cpp
    game_data/quest_catalog.cpp
    game_data/skill_catalog.cpp
    game_data/npc_catalog.cpp
  LIBS app_l10n Qt6::Core)
