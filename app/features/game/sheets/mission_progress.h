#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "protocol/zone_records.h"

namespace sheets {

/// The three operations of the long-term mission, computed from the level, the spent stat points and
/// the skill quests done.
struct MissionOperation {
    bool done = false;
    /// "n/3" or "L/128"; none for an operation without a count.
    std::optional<QString> progress;
};

struct MissionProgress {
    static constexpr int kTargetLevel = 128;
    std::array<MissionOperation, 3> operations;
};

/// `isQuestDone` answers for "quest_skill_1".."quest_skill_3"; `lvUpPoints` is the last level-up points
/// event, none while none has arrived.
MissionProgress missionProgress(int level, const std::optional<zone::LvUpPointsEvent>& lvUpPoints,
                                const std::function<bool(const QString&)>& isQuestDone);

}  // namespace sheets
