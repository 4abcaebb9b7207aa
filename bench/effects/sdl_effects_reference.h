#pragma once

#include <QImage>
#include <memory>

namespace effects_bench {

/// The same effect load drawn directly on SDL2's renderer, as a minimal program would: its own
/// particle records stepped the same way, each copied with rotation, tint and blending, and the
/// large sprites after them, into a 1280 x 720 target.
class SdlEffectsReference {
public:
    /// Null when SDL cannot open a window and renderer on this display or the atlases are missing.
    static std::unique_ptr<SdlEffectsReference> create();
    ~SdlEffectsReference();
    /// One frame: top up, step and draw, then wait until the renderer has finished.
    void frame();
    const char* rendererName() const;
    int liveParticles() const;
    QImage lastFrame() const;

private:
    SdlEffectsReference() = default;
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace effects_bench
