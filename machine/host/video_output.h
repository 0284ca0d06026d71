// The video output: a 336 x 240 off-screen surface that the renderers draw
// into while the emulation thread holds it locked, and the copy of its
// 320 x 224 picture (at (8, 8)) into the core window.
//
// The surface is plain memory in 16-bit 5-6-5, a depth both the renderers
// and the screen shot understand. Its lock is a mutex held from lock to
// unlock; the window thread's repaint only tries it, so a repaint never
// waits on a frame (the frame's own blit follows its unlock). The window's
// surface is touched on the window thread only.
#pragma once

#include "md_frame.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>

constexpr uint32_t VIDEO_SURFACE_WIDTH = 336;
constexpr uint32_t VIDEO_SURFACE_HEIGHT = 240;
constexpr int VIDEO_PICTURE_X = 8;
constexpr int VIDEO_PICTURE_Y = 8;
constexpr int VIDEO_PICTURE_WIDTH = 320;
constexpr int VIDEO_PICTURE_HEIGHT = 224;

struct video_output {
    screen_bitmap bitmap;     // of the last lock; pixels null when not locked
    SDL_Surface* offscreen;   // null until set up
    std::mutex surface_lock;  // held from a successful lock to its unlock
};

// The one video output, from InitKESTROM to DestroyKESTROM.
extern std::atomic<video_output*> video_out;

video_output* video_create();
// Creates the off-screen surface when it is missing; 1 when it exists.
int video_setup(video_output* video);
// Frees the off-screen surface (the next use sets it up again).
void video_release(video_output* video);
// Releases and frees the object.
void video_free(video_output* video);

// A copy of the bitmap of the locked surface; pixels null when it cannot be
// locked (the surface is then not held).
screen_bitmap video_lock(video_output* video);
void video_unlock(video_output* video);
// Shows the picture in the window (the window thread does the copy).
void video_blit(video_output* video);
// Window thread: copies the picture of video_out into the window.
void video_repaint(SDL_Window* window);
