/*
 * Turns a time in milliseconds into what the preview shows at that moment. The time is wrapped
 * into the loop and split into a step and an action, and both pose and progress derive from that
 * one position, so they agree for equal times. Nothing is stored, so times can be asked for in any
 * order.
 */
#include "features/character/character_preview.h"

namespace character {

PreviewActionTiming previewTiming(CharacterPreviewAction action) {
    // The spans are 1120, 960 and 960 ms and add up to kPreviewStepMs. Changing one without the
    // step would cut attack short or hold its last frame.
    switch (action) {
        case CharacterPreviewAction::idle: return {8, 140};
        case CharacterPreviewAction::run: return {12, 80};
        case CharacterPreviewAction::attack: return {16, 60};
    }
    return {8, 140};
}

QString previewActionName(CharacterPreviewAction action) {
    switch (action) {
        case CharacterPreviewAction::idle: return QStringLiteral("idle");
        case CharacterPreviewAction::run: return QStringLiteral("run");
        case CharacterPreviewAction::attack: return QStringLiteral("attack");
    }
    return QStringLiteral("idle");
}

QString previewDirectionCode(int direction) {
    // The double modulo also brings negative directions into range: -1 becomes 15, "SSE".
    return QString::fromLatin1(kPreviewDirectionNames[std::size_t(((direction % 16) + 16) % 16)]).toUpper();
}

CharacterPreviewPosition characterPreviewPositionAt(std::int64_t ms) {
    const std::int64_t c = ((ms % kPreviewLoopMs) + kPreviewLoopMs) % kPreviewLoopMs;
    const int step = int(c / kPreviewStepMs);
    // At 4500 ms the step is 1 and w is 1460; taking off idle's 1120 leaves 340 ms into run.
    std::int64_t w = c % kPreviewStepMs;
    for (CharacterPreviewAction action :
         {CharacterPreviewAction::idle, CharacterPreviewAction::run, CharacterPreviewAction::attack}) {
        const int span = previewTiming(action).spanMs();
        if (w < span) return {action, w, step};
        w -= span;
    }
    // Reached only if the spans add up to less than a step; it then holds the last millisecond of
    // attack.
    return {CharacterPreviewAction::attack, previewTiming(CharacterPreviewAction::attack).spanMs() - 1, step};
}

CharacterPreviewPose characterPreviewFrameAt(std::int64_t ms) {
    const CharacterPreviewPosition at = characterPreviewPositionAt(ms);
    // Run in step 1 gives 3 + 1 = 4, "W". As 3 and 16 share no factor, idle faces each direction
    // once per loop.
    const int direction = (at.step * 3 + int(at.action)) % 16;
    return {at.action, direction, int(at.intoActionMs / previewTiming(at.action).frameMs)};
}

double characterPreviewActionProgressAt(std::int64_t ms) {
    const CharacterPreviewPosition at = characterPreviewPositionAt(ms);
    // Stays below 1: the last value in attack is 959/960.
    return double(at.intoActionMs) / previewTiming(at.action).spanMs();
}

QString characterBaseSpriteFramePath(CharacterGender gender, int frame, CharacterPreviewAction action, int direction) {
    return QStringLiteral("assets/image/character_preview/%1/%2_%3_%4.png")
        .arg(genderName(gender), previewActionName(action), previewDirectionCode(direction))
        .arg(frame, 2, 10, QLatin1Char('0'));
}

QColor characterPreviewAccent(CharacterGender gender) {
    return gender == CharacterGender::female ? QColor(199, 131, 255) : QColor(88, 217, 246);
}

}  // namespace character
