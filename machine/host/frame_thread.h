// The emulation thread: each turn polls the pads, asks the sound output
// whether a segment is free and then, holding frame_lock, runs the frames
// that the sound output asks for (without picture while it is behind, then
// one into the locked off-screen surface), writes each frame's samples into
// the next segment and shows the picture.
//
// Every debug callback of the core is made inside those frames, so on this
// thread and with frame_lock held. The lock is re-entrant, so that a
// callback may call the exports that take it; what must not happen in the
// middle of a frame (a load, a reset) is deferred to the frame's end.
// Between two frames of a turn the thread hands the lock to any export that
// is waiting for it, so no export waits behind a long run of frames.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

// Held by the emulation thread around each frame and by the exports that
// change the machine or the point lists; take it through frame_lock_hold.
extern std::recursive_mutex frame_lock;
// 1 from InitKESTROM to DestroyKESTROM.
extern std::atomic<uint32_t> frame_thread_running;

// An export's hold of frame_lock. Until it has the lock it counts as
// waiting, which makes the emulation thread let go between frames.
class frame_lock_hold {
public:
    frame_lock_hold();
    ~frame_lock_hold();
    frame_lock_hold(const frame_lock_hold&) = delete;
    frame_lock_hold& operator=(const frame_lock_hold&) = delete;
};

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
