# Item, quest, skill and town-character catalogs and the gear-sheet slot vocabulary: constant tables and pure lookups.
virnak_app_library(app_catalogs
  SOURCES
    features/game/hud/gear_slots.cpp
    features/game/hud/gear_catalog.cpp
    features/game/hud/gear_stats.cpp
    features/game/hud/potion_catalog.cpp
    features/game/hud/material_catalog.cpp
    features/game/hud/quest_catalog.cpp
    features/game/hud/skill_catalog.cpp
    features/game/npc/npc_catalog.cpp
  LIBS app_l10n Qt6::Core)
