/*
 * Holds the table of crafting materials, key items and the supply crate, and turns a category into
 * text. The table is constant data: constinit makes the build fail if a row ever needs run-time
 * work, so code that runs during static initialization can already read it. A row's category comes
 * from its own column and not from the prefix of its id, so a new row has to set both. Icons are
 * not unique, for the circuit board and the processor die share 62171, so a row has to be told
 * apart by its id.
 */
#include "game_data/material_catalog.h"

namespace catalogs {

namespace {
using C = MaterialCategory;
}

// There is no default label, so a compiler that checks enum switches can point here when a
// category is added. For example, keyitem gives "MaterialCategory.keyitem".
QString toString(MaterialCategory category) {
    switch (category) {
        case MaterialCategory::container:
            return QStringLiteral("MaterialCategory.container");
        case MaterialCategory::keyitem:
            return QStringLiteral("MaterialCategory.keyitem");
        case MaterialCategory::material:
            break;
    }
    // Reached for material and also for a value cast from a number outside the enum, so each call
    // returns a text.
    return QStringLiteral("MaterialCategory.material");
}

// Columns: id, icon, colour, category, rarity, then the name in the four languages.
// clang-format off
constinit const CatalogTable<MaterialItemDef, 12> kMaterialCatalog{std::to_array<MaterialItemDef>({
    {"material_broken_battery", 62943, 0xFF8D6E63, C::material, "common",
     {.en = "Broken Battery", .ko = "망가진 배터리", .ja = "壊れたバッテリー", .zh = "破损电池"}},
    {"material_scrap_part", 61459, 0xFF9E9E9E, C::material, "common",
     {.en = "Scrap Part", .ko = "고철 부품", .ja = "スクラップ部品", .zh = "废旧零件"}},
    {"material_damaged_circuit_board", 62171, 0xFF66BB6A, C::material, "uncommon",
     {.en = "Damaged Circuit Board", .ko = "손상된 회로판", .ja = "破損した回路基板", .zh = "受损电路板"}},
    {"material_data_fragment", 62776, 0xFF42A5F5, C::material, "uncommon",
     {.en = "Data Fragment", .ko = "데이터 조각", .ja = "データの欠片", .zh = "数据碎片"}},
    {"material_hbm4_stack", 62973, 0xFFAB47BC, C::material, "rare",
     {.en = "Damaged HBM4 Memory Stack", .ko = "파손된 HBM4 메모리 스택",
      .ja = "破損したHBM4メモリスタック", .zh = "损坏的HBM4内存堆栈"}},
    {"material_2nm_processor_die", 62171, 0xFFEF5350, C::material, "rare",
     {.en = "Cracked 2nm GAA Processor Die", .ko = "균열된 2나노 GAA 프로세서 다이",
      .ja = "亀裂した2nm GAAプロセッサダイ", .zh = "开裂的2纳米GAA处理器裸片"}},
    {"material_ai_gpu_module", 62003, 0xFF00E676, C::material, "rare",
     {.en = "Damaged AI Accelerator GPU Module", .ko = "손상된 AI 가속 GPU 모듈",
      .ja = "損傷したAIアクセラレータGPUモジュール", .zh = "受损的AI加速GPU模块"}},
    {"material_npu_chip", 57542, 0xFF26C6DA, C::material, "rare",
     {.en = "Contaminated NPU Neural Chip", .ko = "오염된 NPU 신경망 칩",
      .ja = "汚染されたNPUニューラルチップ", .zh = "受污染的NPU神经网络芯片"}},
    {"material_silicon_photonics", 63231, 0xFFFFD54F, C::material, "rare",
     {.en = "Broken Silicon Photonics Module", .ko = "파손된 실리콘 포토닉스 모듈",
      .ja = "破損したシリコンフォトニクスモジュール", .zh = "损坏的硅光子模块"}},
    {"keyitem_agi256_auth", 61572, 0xFFB388FF, C::keyitem, "rare",
     {.en = "AGI-256 Auth Key", .ko = "AGI-256 인증 키", .ja = "AGI-256認証キー", .zh = "AGI-256认证密钥"}},
    {"keyitem_photonics_module", 58757, 0xFF4DD0E1, C::keyitem, "rare",
     {.en = "6G Relay Photonics Module", .ko = "6G 광중계 포토닉스 모듈",
      .ja = "6G光中継フォトニクスモジュール", .zh = "6G光中继光子模块"}},
    {"container_recovered_supply", 62622, 0xFFFFB300, C::container, "common",
     {.en = "Recovered Supply Crate", .ko = "회수 보급 상자", .ja = "回収補給ボックス", .zh = "回收补给箱"}},
})};
// clang-format on

}  // namespace catalogs
