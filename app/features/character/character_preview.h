#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

#include "game_data/character.h"

namespace character {

/// The actions the preview cycles through, in this order.
enum class CharacterPreviewAction { idle, run, attack };

/// Frames, milliseconds per frame and span of one action.
struct PreviewActionTiming {
    int frames;
    int frameMs;
    int spanMs() const { return frames * frameMs; }
};
PreviewActionTiming previewTiming(CharacterPreviewAction action);
/// "idle", "run" or "attack".
QString previewActionName(CharacterPreviewAction action);

/// The 16 directions clockwise on screen from facing down: s, ssw, sw, ..., sse (index 0 to 15).
inline constexpr std::array<const char*, 16> kPreviewDirectionNames = {
    "s", "ssw", "sw", "wsw", "w", "wnw", "nw", "nnw", "n", "nne", "ne", "ene", "e", "ese", "se", "sse"};
/// The direction's asset code: its name in upper case ("SSW").
QString previewDirectionCode(int direction);

inline constexpr std::int64_t kPreviewStepMs = 3040;
inline constexpr std::int64_t kPreviewLoopMs = 16 * kPreviewStepMs;

/// One pose of the loop.
struct CharacterPreviewPose {
    CharacterPreviewAction action = CharacterPreviewAction::idle;
    int direction = 0;
    int frame = 0;
    bool operator==(const CharacterPreviewPose&) const = default;
};

/// Where a time falls in the loop: the action, the milliseconds into it and the step (0 to 15).
struct CharacterPreviewPosition {
    CharacterPreviewAction action;
    std::int64_t intoActionMs;
    int step;
};

CharacterPreviewPosition characterPreviewPositionAt(std::int64_t ms);
/// The pose at a time: within step k idle faces 3k, run the next direction and attack the one after.
CharacterPreviewPose characterPreviewFrameAt(std::int64_t ms);
/// Progress of the current action from 0 to 1.
double characterPreviewActionProgressAt(std::int64_t ms);
/// "assets/image/character_preview/<gender>/<action>_<DIR>_<NN>.png".
QString characterBaseSpriteFramePath(CharacterGender gender, int frame, CharacterPreviewAction action, int direction);
/// (88, 217, 246) for male, (199, 131, 255) for female.
QColor characterPreviewAccent(CharacterGender gender);

}  // namespace character
