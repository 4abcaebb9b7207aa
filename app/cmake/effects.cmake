# Combat particles, cinematic skill sprites and the skill effect director with its recipes.
# Reaches the game object only through the narrow host interface of combat_effects.h.
virnak_app_library(app_effects
  SOURCES
    features/game/render/vfx/vfx_atlas.cpp
    features/game/render/vfx/combat_vfx_pool.cpp
    features/game/render/vfx/combat_vfx_renderer.cpp
    features/game/render/vfx/combat_vfx_system.cpp
    features/game/render/vfx/cinematic_skill_vfx_atlas.cpp
    features/game/render/vfx/cinematic_vfx_item.cpp
    features/game/render/vfx/cinematic_skill_vfx_renderer.cpp
    features/game/render/vfx/cinematic_skill_vfx_system.cpp
    features/game/render/vfx/skill_timeline.cpp
    features/game/render/vfx/skill_vfx_director.cpp
    features/game/render/vfx/strike_skill_recipes.cpp
    features/game/render/vfx/field_skill_recipes.cpp
  LIBS game2d app_zone Qt6::Gui QCoro6::Core)
# The emitters' `emit` is a plain member function: Qt's `emit` keyword macro is off for this slice
# and everything that uses it (Q_EMIT still works).
target_compile_definitions(app_effects PUBLIC QT_NO_EMIT)
