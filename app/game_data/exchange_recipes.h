#pragma once

#include <array>

/// The town character's exchange recipes as plain data, with no library behind them: the client
/// lists them while the zone server has sent none, and the zone test peer serves them.
namespace sheets::exchange_recipes {

struct Recipe {
    const char* id;
    const char* inItem;
    int inCount;
    const char* outItem;
    int outCount;
};

inline constexpr std::array<Recipe, 8> kRecipes{{
    {"battery_crate", "material_broken_battery", 8, "container_recovered_supply", 1},
    {"battery_hp", "material_broken_battery", 3, "potion_hp", 5},
    {"battery_scrap", "material_broken_battery", 2, "material_scrap_part", 3},
    {"npu_crate", "material_npu_chip", 3, "container_recovered_supply", 1},
    {"gpu_crate", "material_ai_gpu_module", 3, "container_recovered_supply", 1},
    {"die_crate", "material_2nm_processor_die", 2, "container_recovered_supply", 1},
    {"hbm4_crate", "material_hbm4_stack", 2, "container_recovered_supply", 2},
    {"photonics_crate", "material_silicon_photonics", 2, "container_recovered_supply", 2},
}};

}  // namespace sheets::exchange_recipes
