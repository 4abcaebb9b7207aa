# Combat particles, cinematic skill sprites and the skill effect director with its recipes; the
# pop-ups, fade messages, screen flashes, hit bursts and potion heart of the game world.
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
    features/game/render/vfx/damage_popup_component.cpp
    features/game/render/vfx/xp_popup_component.cpp
    features/game/render/vfx/crit_label_component.cpp
    features/game/render/vfx/fade_message_component.cpp
    features/game/render/vfx/screen_fade_component.cpp
    features/game/render/vfx/disc_stamp.cpp
    features/game/render/vfx/impact_burst_component.cpp
    features/game/render/vfx/potion_use_effect.cpp
    features/game/render/vfx/zone_ambience.cpp
    features/game/render/vfx/environment_particle_system.cpp
    features/game/render/vfx/zone_tint_component.cpp
  LIBS game2d app_zone app_l10n app_game_settings Qt6::Gui QCoro6::Core)
# The emitters' `emit` is a plain member function: Qt's `emit` keyword macro is off for this slice
# and everything that uses it (Q_EMIT still works).
target_compile_definitions(app_effects PUBLIC QT_NO_EMIT)
