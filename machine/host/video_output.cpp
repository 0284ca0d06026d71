/*
 * Keeps the off-screen picture that the emulation draws and the window thread copies to the
 * window. A frame is drawn between video_lock and video_unlock, which hold surface_lock
 * throughout; video_blit then requests a repaint, and video_repaint does the copy on the window
 * thread. A non-null bitmap.pixels marks the surface as locked.
 */
#include "video_output.h"

#include "md_window.h"

#include <new>

std::atomic<video_output*> video_out{nullptr};

namespace {

constexpr uint32_t FIFTEEN_BIT_GREEN = 0x3E0;

uint32_t surface_bits(const SDL_Surface* s)
{
    const uint32_t bits = s->format->BitsPerPixel;
    // Tells the two 16-bit layouts apart by green: five bits (mask 0x3E0) report 15, while the
    // RGB565 surface made here, with six, reports 16.
    return bits == 16 && s->format->Gmask == FIFTEEN_BIT_GREEN ? 15 : bits;
}

}  // namespace

video_output* video_create()
{
    video_output* v = new (std::nothrow) video_output;
    if (!v)
        return nullptr;
    v->bitmap = screen_bitmap{nullptr, 0, 0, 0, 0};
    v->offscreen = nullptr;
    // A failure here is not fatal, as video_lock tries again.
    video_setup(v);
    return v;
}

int video_setup(video_output* v)
{
    if (!v->offscreen)
        v->offscreen = SDL_CreateRGBSurfaceWithFormat(0, VIDEO_SURFACE_WIDTH, VIDEO_SURFACE_HEIGHT, 16,
                                                      SDL_PIXELFORMAT_RGB565);
    return v->offscreen ? 1 : 0;
}

void video_release(video_output* v)
{
    SDL_FreeSurface(v->offscreen);
    v->offscreen = nullptr;
}

void video_free(video_output* v)
{
    if (!v)
        return;
    video_release(v);
    delete v;
}

// On success surface_lock stays held until video_unlock, which must run on the same thread. On
// failure pixels is null and the lock is already released.
screen_bitmap video_lock(video_output* v)
{
    v->surface_lock.lock();
    v->bitmap.pixels = nullptr;
    if (!video_setup(v) || SDL_LockSurface(v->offscreen) != 0) {
        // Drops the surface, so that the next lock starts with a new one.
        video_release(v);
        v->surface_lock.unlock();
        return v->bitmap;
    }
    SDL_Surface* s = v->offscreen;
    v->bitmap =
        screen_bitmap{static_cast<uint8_t*>(s->pixels), static_cast<uint32_t>(s->w),
                      static_cast<uint32_t>(s->h), static_cast<uint32_t>(s->pitch), surface_bits(s)};
    return v->bitmap;
}

void video_unlock(video_output* v)
{
    // Null pixels means the lock was not obtained, so unlocking after a failed video_lock does
    // nothing.
    if (!v->bitmap.pixels)
        return;
    SDL_UnlockSurface(v->offscreen);
    v->bitmap.pixels = nullptr;
    v->surface_lock.unlock();
}

void video_blit(video_output*) { md_window_request_repaint(); }

void video_repaint(SDL_Window* window)
{
    video_output* v = video_out.load(std::memory_order_acquire);
    if (!v || !window)
        return;
    // Only tries the lock, so the window thread keeps pumping events instead of waiting for a
    // frame to finish.
    std::unique_lock<std::mutex> held(v->surface_lock, std::try_to_lock);
    if (!held.owns_lock() || !v->offscreen)
        return;  // a frame is being drawn; its own blit follows
    // Fetched anew for each copy, because SDL invalidates the window's surface when the window is
    // resized.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target)
        return;
    SDL_Rect source{VIDEO_PICTURE_X, VIDEO_PICTURE_Y, VIDEO_PICTURE_WIDTH, VIDEO_PICTURE_HEIGHT};
    SDL_Rect place{0, 0, VIDEO_PICTURE_WIDTH, VIDEO_PICTURE_HEIGHT};
    if (SDL_BlitSurface(v->offscreen, &source, target, &place) == 0)
        SDL_UpdateWindowSurface(window);
}
