/*
 * Keeps the name, starting volume and label of each sound category in one constant table and
 * answers the lookups from it.
 */
#include "services/audio/sound_category.h"

namespace game_audio {

namespace {

struct CategoryRow {
    std::string_view name;
    double defaultVolume;
    l10n::LocalizedText label;
};

// The rows must stand in enum order, because row() uses the enumerator's value as the index:
// footstep is 2 and takes the third row. Adding a category means changing the enum,
// kAllSoundCategories and this table together.
constexpr std::array<CategoryRow, 5> kRows = {{
    {"master", 0.33, {.en = "Master", .ko = "전체", .ja = "全体", .zh = "总音量"}},
    {"bgm", 0.6, {.en = "BGM", .ko = "배경음악", .ja = "BGM", .zh = "背景音乐"}},
    {"footstep", 1.0, {.en = "Footsteps", .ko = "걸음걸이", .ja = "足音", .zh = "脚步声"}},
    {"attack", 1.0, {.en = "Attack", .ko = "공격", .ja = "攻撃", .zh = "攻击"}},
    {"effects", 1.0, {.en = "Effects", .ko = "효과음", .ja = "効果音", .zh = "音效"}},
}};

const CategoryRow& row(SoundCategory category) {
    return kRows[static_cast<std::size_t>(category)];
}

}  // namespace

std::string_view categoryName(SoundCategory category) {
    return row(category).name;
}

std::optional<SoundCategory> categoryNamed(std::string_view name) {
    // The match is exact and case-sensitive, so "bgm" finds a category while "BGM" or an empty
    // name gives none.
    for (SoundCategory category : kAllSoundCategories)
        if (row(category).name == name) return category;
    return std::nullopt;
}

QString categoryText(SoundCategory category) {
    return QStringLiteral("SoundCategory.") + QString::fromUtf8(categoryName(category));
}

double defaultVolume(SoundCategory category) {
    return row(category).defaultVolume;
}

QString label(SoundCategory category, const l10n::AppLocalizations& messages) {
    return row(category).label.in(messages.lang());
}

}  // namespace game_audio
