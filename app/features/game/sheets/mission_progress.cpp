/*
 * Works out the state of the three mission operations from the values passed in, keeping nothing
 * between calls, so equal inputs give equal results.
 */
#include "features/game/sheets/mission_progress.h"

#include <algorithm>

namespace sheets {

MissionProgress missionProgress(int level, const std::optional<zone::LvUpPointsEvent>& lvUpPoints,
                                const std::function<bool(const QString&)>& isQuestDone) {
    MissionProgress progress;
    int skillQuests = 0;
    for (const char* id : {"quest_skill_1", "quest_skill_2", "quest_skill_3"})
        if (isQuestDone(QString::fromLatin1(id))) ++skillQuests;
    progress.operations[0] = {skillQuests == 3, QStringLiteral("%1/3").arg(skillQuests)};

    // The first operand is widened, which makes the whole sum 64-bit. With no event yet the sum
    // stays 0 and the second operation cannot be done.
    qint64 spent = 0;
    if (const auto& e = lvUpPoints)
        spent = qint64(e->atkSpent) + e->hpSpent + e->evaSpent + e->defSpent + e->aspdSpent + e->mspdSpent +
                e->mpSpent + e->critSpent;
    // Clamped for display only: level 130 with nothing spent shows "128/128" and is still not
    // done.
    const int shownLevel = std::clamp(level, 0, MissionProgress::kTargetLevel);
    progress.operations[1] = {level >= MissionProgress::kTargetLevel && spent > 0,
                              QStringLiteral("%1/%2").arg(shownLevel).arg(MissionProgress::kTargetLevel)};

    // No input decides this one, so it is never done and has no count.
    progress.operations[2] = {false, std::nullopt};
    return progress;
}

}  // namespace sheets
