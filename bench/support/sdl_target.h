#pragma once

#include <SDL.h>

#include <QImage>
#include <memory>
#include <vector>

namespace bench_support {

/// What the SDL2 reference programs draw with: a hidden window, its accelerated renderer and a target
/// texture of the view's size. It owns the textures it uploads.
class SdlTarget {
public:
    /// Null when SDL cannot open a window and renderer on this display.
    static std::unique_ptr<SdlTarget> open(const char* title, int width, int height);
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
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    SDL_RendererInfo info_{};
    std::vector<SDL_Texture*> uploads_;
};

}  // namespace bench_support
