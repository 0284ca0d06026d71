// The emulation thread: each turn polls the pads, asks the sound output
// whether a segment is free and then, holding frame_lock, runs the frames
// that the sound output asks for (without picture while it is behind, then
// one into the locked off-screen surface), writes each frame's samples into
// the next segment and shows the picture.
//
// Every debug callback of the core is made inside those frames, so on this
// thread and with frame_lock held (frame_lock.h: re-entrant, and handed to
// waiting exports after every frame); what must not happen in the middle of
// a frame (a load, a reset) is deferred to the frame's end.
#pragma once

#include "frame_lock.h"

#include <atomic>
#include <cstdint>
#include <functional>

// 1 from InitKESTROM to DestroyKESTROM.
extern std::atomic<uint32_t> frame_thread_running;

// Emulation thread only (inside a frame): runs `work` once the frame has
// ended, still under frame_lock and before any further frame.
void frame_thread_defer(std::function<void()> work);

// One turn.
void frame_thread_step();
// Starts a new emulation thread; 1 on success.
int frame_thread_start();
// Asks the thread to end and waits at most timeout_ms; 1 when it ended. A
// thread that has not ended is left to end on its own (frame_thread_alive).
int frame_thread_stop(uint32_t timeout_ms);
// Whether a thread started earlier has not ended yet.
bool frame_thread_alive();
// Frees what is kept of the last thread, once it has ended (library unload).
void frame_thread_release();
// Whether the caller is the emulation thread.
bool frame_thread_is_current();
