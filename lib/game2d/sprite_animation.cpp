/*
 * Builds animations whose frames share one step time, and plays them back. A ticker keeps its own
 * index and clock over an animation that others may share. Updates carry leftover time from frame
 * to frame, and a finished one-shot ignores them until it is reset, even if its index is set back.
 */
#include "game2d/sprite_animation.h"

namespace game2d {

std::shared_ptr<const SpriteAnimation> SpriteAnimation::fromFrames(std::vector<Sprite> sprites, double stepTime,
                                                                   bool loop) {
    auto a = std::make_shared<SpriteAnimation>();
    a->loop = loop;
    for (auto& s : sprites) a->frames.push_back({std::move(s), stepTime});
    return a;
}

double SpriteAnimation::totalDuration() const {
    double t = 0;
    for (const auto& f : frames) t += f.stepTime;
    return t;
}

// A null animation becomes an empty one, so the other methods dereference animation_ without
// checking it.
SpriteAnimationTicker::SpriteAnimationTicker(std::shared_ptr<const SpriteAnimation> animation)
    : animation_(animation ? std::move(animation) : std::make_shared<SpriteAnimation>()) {}

bool SpriteAnimationTicker::isLastFrame() const {
    return currentIndex + 1 >= static_cast<int>(animation_->frames.size());
}

bool SpriteAnimationTicker::done() const { return finished_; }

void SpriteAnimationTicker::reset() {
    currentIndex = 0;
    clock = 0;
    finished_ = false;
}

void SpriteAnimationTicker::update(double dt) {
    const auto& frames = animation_->frames;
    if (frames.empty() || finished_ || dt <= 0) return;
    // The index is publicly settable, so it is brought into range before it subscripts the frames.
    if (currentIndex < 0 || currentIndex >= static_cast<int>(frames.size())) currentIndex = 0;
    clock += dt;
    // Frames of zero length would never let the clock drain; stop after one full pass.
    std::size_t guardSteps = frames.size() + 1;
    // One long dt may cross several frames: with 0.5 s steps, 1.25 s from frame 0 ends on frame 2
    // with 0.25 left.
    while (clock >= frames[currentIndex].stepTime) {
        if (frames[currentIndex].stepTime <= 0 && guardSteps-- == 0) break;
        if (isLastFrame()) {
            if (!animation_->loop) {
                // Time past the end is dropped.
                clock = frames[currentIndex].stepTime;
                finished_ = true;
                return;
            }
            clock -= frames[currentIndex].stepTime;
            currentIndex = 0;
        } else {
            clock -= frames[currentIndex].stepTime;
            ++currentIndex;
        }
    }
}

const Sprite* SpriteAnimationTicker::currentSprite() const {
    const auto& frames = animation_->frames;
    if (frames.empty()) return nullptr;
    const int i = currentIndex < 0 || currentIndex >= static_cast<int>(frames.size()) ? 0 : currentIndex;
    return &frames[i].sprite;
}

}  // namespace game2d
