#pragma once

#include <memory>
#include <vector>

#include "game2d/sprite.h"

namespace game2d {

/// One frame of an animation and how long it shows, in seconds.
struct SpriteAnimationFrame {
    Sprite sprite;
    double stepTime = 0.1;
};

/// Frames shown one after another, looping or stopping on the last frame.
struct SpriteAnimation {
    std::vector<SpriteAnimationFrame> frames;
    bool loop = true;

    static std::shared_ptr<const SpriteAnimation> fromFrames(std::vector<Sprite> sprites, double stepTime, bool loop);
    /// Sum of the frame durations.
    double totalDuration() const;
};

/// Playback state of one animation: the current frame and the time spent in it (both settable).
class SpriteAnimationTicker {
public:
    explicit SpriteAnimationTicker(std::shared_ptr<const SpriteAnimation> animation);

    const SpriteAnimation& animation() const { return *animation_; }
    std::shared_ptr<const SpriteAnimation> animationPtr() const { return animation_; }
    int currentIndex = 0;
    /// Seconds spent in the current frame.
    double clock = 0;

    /// Advances by dt seconds; a one-shot animation stops on its last frame.
    void update(double dt);
    /// True once a one-shot animation has reached the end of its last frame.
    bool done() const;
    void reset();
    const Sprite* currentSprite() const;
    bool isFirstFrame() const { return currentIndex == 0; }
    bool isLastFrame() const;

private:
    std::shared_ptr<const SpriteAnimation> animation_;
    bool finished_ = false;
};

}  // namespace game2d
