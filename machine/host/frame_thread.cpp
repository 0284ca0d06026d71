#include "frame_thread.h"

#include "input.h"
#include "md_frame.h"
#include "md_machine.h"
#include "md_sound.h"
#include "md_window.h"
#include "sound_output.h"
#include "video_output.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include <SDL.h>

std::atomic<uint32_t> frame_thread_running{0};

namespace {

// Work deferred to the end of the frame under way. The emulation thread's
// own: a process that ends while the thread still runs destroys the
// library's globals before the library's exit has stopped the thread.
thread_local std::vector<std::function<void()>> deferred;

// A segment lasts 16.7 ms; waiting a millisecond for the next one keeps the
// pace without spinning a processor core.
constexpr auto IDLE_WAIT = std::chrono::milliseconds(1);

// What one emulation thread and its stopper share. Heap-held and shared, so
// that a thread left running after a timed-out stop still has it.
struct thread_control {
    std::atomic<bool> keep_running{true};
    std::mutex ended_lock;
    std::condition_variable ended_signal;
    bool ended = false;
};

// The latest thread: joined when it ended in time, else detached.
// An SDL thread, so that SDL frees the per-thread data of its calls.
struct frame_thread_handle {
    SDL_Thread* thread = nullptr;
    std::shared_ptr<thread_control> control;
};

frame_thread_handle* latest = nullptr;
thread_local bool on_frame_thread = false;

int frame_thread_proc(void* start)
{
    // The thread's own reference, handed over by frame_thread_start.
    std::shared_ptr<thread_control> c = std::move(*static_cast<std::shared_ptr<thread_control>*>(start));
    delete static_cast<std::shared_ptr<thread_control>*>(start);
    on_frame_thread = true;
    while (c->keep_running.load(std::memory_order_acquire))
        frame_thread_step();
    frame_lock_set_busy(false);
    std::lock_guard<std::mutex> guard(c->ended_lock);
    c->ended = true;
    c->ended_signal.notify_all();
    return 0;
}

frame_sound frame_block() { return frame_sound{sound_left, sound_right, MD_SAMPLES_PER_FRAME}; }

// What follows a frame: the work its callbacks deferred, then the exports
// that wait for the lock have it once.
void between_frames()
{
    std::vector<std::function<void()>> work;
    work.swap(deferred);
    for (const std::function<void()>& w : work)
        w();
    frame_lock_hand_over();
}

bool stop_not_asked() { return frame_thread_running.load(std::memory_order_acquire) != 0; }

void run_frames(md_machine* m, video_output* video, const uint32_t pads[MD_PAD_COUNT])
{
    // The pad words go in under the lock, which a reset (writing them too)
    // also holds.
    std::copy(pads, pads + MD_PAD_COUNT, m->pad_state);
    const frame_sound sound = frame_block();
    // A stop asked for ends the turn at the next frame's end, not the run's.
    while (stop_not_asked() && sound_pacing_test() == SOUND_BEHIND) {
        md_run_frame(m, nullptr, &sound);
        sound_write_segment(sound.left, sound.right);
        between_frames();
    }
    if (!stop_not_asked())
        return;
    const screen_bitmap bitmap = video_lock(video);
    if (!bitmap.pixels) {
        frame_lock_hand_over();  // no frame this turn: the waiting exports need not wait for one
        return;
    }
    md_run_frame(m, &bitmap, &sound);
    video_unlock(video);
    sound_write_segment(sound.left, sound.right);
    video_blit(video);
    between_frames();
}

}  // namespace

void frame_thread_step()
{
    md_machine* m = md_instance;
    if (!m)
        return;
    uint32_t pads[MD_PAD_COUNT];
    md_poll_pads(pads, window_active.load(std::memory_order_relaxed) == 0);
    if (sound_pacing_test() == SOUND_WAIT) {
        frame_lock_set_busy(false);
        std::this_thread::sleep_for(IDLE_WAIT);
        return;
    }
    video_output* video = video_out.load(std::memory_order_acquire);
    if (!video) {
        frame_lock_set_busy(false);
        return;
    }
    frame_lock_set_busy(true);
    frame_lock_begin_turn();
    run_frames(m, video, pads);
    frame_lock_end_turn();
}

void frame_thread_defer(std::function<void()> work) { deferred.push_back(std::move(work)); }

int frame_thread_start()
{
    auto c = std::make_shared<thread_control>();
    if (!latest)
        latest = new (std::nothrow) frame_thread_handle;
    if (!latest)
        return 0;
    auto* handed = new (std::nothrow) std::shared_ptr<thread_control>(c);
    if (!handed)
        return 0;
    latest->thread = SDL_CreateThread(frame_thread_proc, "frame_thread", handed);
    if (!latest->thread) {
        delete handed;
        return 0;
    }
    latest->control = c;
    return 1;
}

int frame_thread_stop(uint32_t timeout_ms)
{
    if (!latest || !latest->thread)
        return 1;
    thread_control& c = *latest->control;
    c.keep_running.store(false, std::memory_order_release);
    bool ended = false;
    {
        std::unique_lock<std::mutex> held(c.ended_lock);
        ended = c.ended_signal.wait_for(held, std::chrono::milliseconds(timeout_ms),
                                        [&] { return c.ended; });
    }
    if (ended)
        SDL_WaitThread(latest->thread, nullptr);
    else
        SDL_DetachThread(latest->thread);
    latest->thread = nullptr;
    return ended ? 1 : 0;
}

bool frame_thread_alive()
{
    if (!latest || !latest->control)
        return false;
    thread_control& c = *latest->control;
    std::lock_guard<std::mutex> guard(c.ended_lock);
    return !c.ended;
}

void frame_thread_release()
{
    if (frame_thread_alive())
        return;
    delete latest;
    latest = nullptr;
}

bool frame_thread_is_current() { return on_frame_thread; }
