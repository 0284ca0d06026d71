// frame_lock: held by the emulation thread around the frames of a turn and
// by the exports that change the machine, the point lists or the VDP's
// palette and registers, or take a screen shot, so that none of them lands
// in the middle of a frame.
//
// The hand-over is fair both ways. Exports on host threads take the lock in
// the order they asked for it. While the emulation thread has frames to
// run, an export waits for the next hand-over, which the emulation thread
// makes after every frame: it lets in every export that is waiting by then,
// each once, and takes the lock back when they are done, so a frame runs
// between two hand-overs however many host threads poll. While the
// emulation thread waits for the sound output, or does not run at all,
// exports wait for no frame.
//
// The lock is re-entrant: an export called from inside a debug callback
// (the emulation thread, holding the lock in its frame) takes it again
// without waiting, and so does any export that another one calls.
#pragma once

#include <mutex>

extern std::recursive_mutex frame_lock;

// An export's hold of frame_lock.
class frame_lock_hold {
public:
    frame_lock_hold();
    ~frame_lock_hold();
    frame_lock_hold(const frame_lock_hold&) = delete;
    frame_lock_hold& operator=(const frame_lock_hold&) = delete;

private:
    bool nested_;  // taken while this thread held the lock already
};

// Emulation thread. Busy: from the moment it has frames to run until it
// next waits for the sound output or ends; exports meanwhile wait for a
// hand-over. Idle lets in every export that waits.
void frame_lock_set_busy(bool busy);
// Takes frame_lock for the frames of a turn, and lets it go.
void frame_lock_begin_turn();
void frame_lock_end_turn();
// After a frame, when exports wait: lets go of frame_lock until each of
// them has had it once.
void frame_lock_hand_over();
