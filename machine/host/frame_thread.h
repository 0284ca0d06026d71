// The emulation thread: each turn polls the pads, asks the sound output
// whether a segment is free and then, holding frame_lock, runs the frames
// that the sound output asks for (without picture while it is behind, then
// one into the locked off-screen surface), writes each frame's samples into
// the next segment and shows the picture.
//
// Every debug callback of the core is made inside those frames, so on this
// thread and with frame_lock held.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

// Held by the emulation thread around a turn's frames and by the exports
// that change the machine or the point lists.
extern std::mutex frame_lock;
// 1 from InitKESTROM to DestroyKESTROM.
extern std::atomic<uint32_t> frame_thread_running;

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
