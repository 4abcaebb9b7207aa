#pragma once

#include <QImage>
#include <memory>

namespace stress {

/// The stress scene drawn directly on SDL2's renderer, as a minimal program would: the culled
/// tiles, actors, labels and particles copied one by one every frame into a 1280 x 720 target.
class SdlReference {
public:
    /// Null when SDL cannot open a window and renderer on this display.
    static std::unique_ptr<SdlReference> create();
    ~SdlReference();
    /// One frame: update and draw, then wait until the renderer has finished.
    void frame();
    const char* rendererName() const;
    /// The last frame's pixels (for looking at the scene).
    QImage lastFrame() const;

private:
    SdlReference() = default;
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace stress
