# Combat particles, cinematic skill sprites and the skill effect director with its recipes; the
# pop-ups, fade messages, screen flashes, hit bursts and potion heart of the game world.
# Reaches the game object only through the narrow host interface of combat_effects.h.
virnak_app_library(app_effects
  SOURCES
    world/render/vfx/vfx_atlas.cpp
    world/render/vfx/combat_vfx_pool.cpp
    world/render/vfx/combat_vfx_renderer.cpp
    world/render/vfx/combat_vfx_system.cpp
    world/render/vfx/cinematic_skill_vfx_atlas.cpp
    world/render/vfx/cinematic_vfx_item.cpp
    world/render/vfx/cinematic_skill_vfx_renderer.cpp
    world/render/vfx/cinematic_skill_vfx_system.cpp
    world/render/vfx/skill_timeline.cpp
    world/render/vfx/skill_vfx_director.cpp
    world/render/vfx/strike_skill_recipes.cpp
    world/render/vfx/field_skill_recipes.cpp
    world/render/vfx/damage_popup_component.cpp
    world/render/vfx/xp_popup_component.cpp
    world/render/vfx/crit_label_component.cpp
    world/render/vfx/fade_message_component.cpp
    world/render/vfx/screen_fade_component.cpp
    world/render/vfx/disc_stamp.cpp
    world/render/vfx/impact_burst_component.cpp
    world/render/vfx/potion_use_effect.cpp
    world/render/vfx/zone_ambience.cpp
    world/render/vfx/environment_particle_system.cpp
    world/render/vfx/zone_tint_component.cpp
  LIBS game2d atlas_pages app_zone app_l10n app_game_settings Qt6::Gui QCoro6::Core)
# The emitters' `emit` is a plain member function: Qt's `emit` keyword macro is off for this slice
# and everything that uses it (Q_EMIT still works).
target_compile_definitions(app_effects PUBLIC QT_NO_EMIT)
