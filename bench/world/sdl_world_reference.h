#pragma once

#include <QImage>
#include <memory>

#include "support/sdl_target.h"

namespace busy {

class BusyZone;

/// The busy zone drawn directly on SDL2's renderer, as a minimal program would: every visible tile,
/// decor image, actor frame, name label and HP bar copied one by one every frame (decor the player
/// stands behind is drawn faded), sorted by ground line, into a 1280 x 720 target, on the display's
/// accelerated renderer or on SDL2's software renderer.
class SdlWorldReference {
public:
    using Renderer = bench_support::SdlTarget::Renderer;
    /// Null when SDL cannot open a window and renderer on this display.
    static std::unique_ptr<SdlWorldReference> create(const BusyZone& zone, Renderer kind = Renderer::accelerated);
    ~SdlWorldReference();
    /// One frame at the zone's next step: draw, then wait until the renderer has finished.
    void frame();
    const char* rendererName() const;
    QImage lastFrame() const;

private:
    SdlWorldReference() = default;
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace busy
