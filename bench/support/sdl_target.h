#pragma once

#include <SDL.h>

#include <QImage>
#include <memory>
#include <vector>

namespace bench_support {

/// What the SDL2 reference programs draw with: a hidden window and its accelerated renderer, or SDL2's
/// own software renderer on a surface in memory, and a target texture of the view's size. It owns the
/// textures it uploads.
class SdlTarget {
public:
    enum class Renderer {
        /// The display's accelerated renderer (OpenGL; under a virtual display, emulated in software
        /// on every core).
        accelerated,
        /// SDL2's software renderer, which draws on one thread.
        software,
    };
    /// Null when SDL cannot open a window and renderer on this display.
    static std::unique_ptr<SdlTarget> open(const char* title, int width, int height,
                                           Renderer kind = Renderer::accelerated);
    ~SdlTarget();

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Texture* target() const { return target_; }
    const char* rendererName() const { return info_.name; }
    /// Another library's OpenGL context may be current on this thread without SDL knowing: forgets
    /// SDL's idea of the current context, so that its renderer makes its own current again.
    void forgetCurrentContext();
    /// The target's pixels.
    QImage read();
    /// `image` as a static texture drawn with `mode`.
    SDL_Texture* upload(const QImage& image, SDL_BlendMode mode = SDL_BLENDMODE_BLEND);

private:
    SdlTarget() = default;

    int width_ = 0;
    int height_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // what the software renderer draws on
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    SDL_RendererInfo info_{};
    std::vector<SDL_Texture*> uploads_;
};

}  // namespace bench_support
