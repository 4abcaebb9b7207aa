/*
 * Opens an SDL2 renderer with a texture to draw into, and carries pixels between it and QImage.
 * The renderer sits on a hidden window or on a surface in memory, and both kinds share the code
 * after that choice. Pictures go in through upload, which keeps each texture for the destructor to
 * free, and the drawn result comes out through read.
 */
#include "support/sdl_target.h"

namespace bench_support {

std::unique_ptr<SdlTarget> SdlTarget::open(const char* title, int width, int height, Renderer kind) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // From here an early return runs the destructor, which frees what exists so far and balances
    // the SDL_InitSubSystem call.
    std::unique_ptr<SdlTarget> sdl(new SdlTarget);
    sdl->width_ = width;
    sdl->height_ = height;
    if (kind == Renderer::software) {
        sdl->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!sdl->surface_) return nullptr;
        sdl->renderer_ = SDL_CreateSoftwareRenderer(sdl->surface_);
    } else {
        sdl->window_ = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_HIDDEN);
        if (!sdl->window_) return nullptr;
        sdl->renderer_ =
            SDL_CreateRenderer(sdl->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!sdl->renderer_) return nullptr;
    SDL_GetRendererInfo(sdl->renderer_, &sdl->info_);
    // SDL reads this hint when a texture is created, so it must precede the target and the
    // uploads.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    sdl->target_ =
        SDL_CreateTexture(sdl->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    return sdl;
}

SdlTarget::~SdlTarget() {
    // Textures go before their renderer, and the renderer before the window or surface it draws
    // on.
    for (SDL_Texture* t : uploads_)
        if (t) SDL_DestroyTexture(t);
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlTarget::forgetCurrentContext() {
    if (window_) SDL_GL_MakeCurrent(window_, nullptr);
}

QImage SdlTarget::read() {
    QImage image(width_, height_, QImage::Format_ARGB32);
    // Must come before the renderer calls below, which need SDL's own context current.
    forgetCurrentContext();
    SDL_SetRenderTarget(renderer_, target_);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, image.bits(),
                         int(image.bytesPerLine()));
    SDL_SetRenderTarget(renderer_, nullptr);
    return image;
}

SDL_Texture* SdlTarget::upload(const QImage& image, SDL_BlendMode mode) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       rgba.width(), rgba.height());
    SDL_UpdateTexture(t, nullptr, rgba.constBits(), int(rgba.bytesPerLine()));
    SDL_SetTextureBlendMode(t, mode);
    uploads_.push_back(t);
    return t;
}

}  // namespace bench_support
