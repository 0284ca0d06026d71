#include "md_window.h"

#include "input.h"
#include "message_box.h"
#include "video_output.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <mutex>

std::atomic<uint32_t> window_active{0};

namespace {

// Bounds the wait for events, so input snapshots and the stop flag are still served about every 10
// ms when nothing happens.
constexpr uint32_t EVENT_WAIT_MS = 10;
constexpr int32_t WAKE_CODE = 0x6D64;

// Heap-held, so that nothing of it is torn down by static destructors before
// the library's own exit code has stopped the thread.
struct window_thread_state {
    SDL_Thread* thread = nullptr;  // an SDL thread: SDL frees its per-thread data
    SDL_threadID id = 0;
    std::mutex tasks_lock;
    std::deque<std::function<void()>> tasks;
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    // Merges repaint requests: however many arrive before the next pass, one copy is made.
    std::atomic<bool> repaint_pending{false};
    SDL_Window* window = nullptr;  // window thread only
};

window_thread_state* state = nullptr;

void wake()
{
    if (!state->ready.load(std::memory_order_acquire))
        return;  // SDL's events are not up yet; the loop runs the queue when it starts
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    e.user.code = WAKE_CODE;
    SDL_PushEvent(&e);
}

// Takes tasks in posting order and runs each with tasks_lock released, so a task may itself post;
// the new task is run by this same loop.
void run_tasks()
{
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> guard(state->tasks_lock);
            if (state->tasks.empty())
                return;
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
        }
        task();
    }
}

void handle_window_event(const SDL_WindowEvent& e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED: video_repaint(state->window); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: window_active.store(1, std::memory_order_relaxed); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: window_active.store(0, std::memory_order_relaxed); break;
    default: break;  // closing from the window menu does nothing
    }
}

void handle(const SDL_Event& e)
{
    // The host may have SDL windows of its own; their events are told apart by window ID and
    // passed over.
    if (e.type == SDL_WINDOWEVENT && state->window &&
        e.window.windowID == SDL_GetWindowID(state->window))
        handle_window_event(e.window);
    // SDL_QUIT is ignored: the core window cannot be closed by the user.
}

void pump_events()
{
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, EVENT_WAIT_MS)) {
        handle(e);
        // Drains the queue before the snapshot below, so that the key state reflects all events
        // that have arrived.
        while (SDL_PollEvent(&e))
            handle(e);
    }
    // The flag is cleared before the copy: a request made while copying sets it again and gets a
    // pass of its own.
    if (state->repaint_pending.exchange(false))
        video_repaint(state->window);
    input_refresh();
}

// The SDL start-up: it loads further libraries (the video driver's, the
// desktop bus), which takes the dynamic loader's lock. The loading thread
// makes it while the loader runs the library's entry, so that thread holds
// that lock already; done on the window thread instead, it would wait for
// the lock, and a host that unloads the library at once would hold the lock
// while the unload waits for the window thread.
void start_video()
{
    // The host keeps its own signal handling; input arrives while the
    // window is in the background, as the console's pads should; the window
    // gets the picture by a plain copy (an accelerated one would load the
    // graphics library later, on the window thread).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || !create_md_win()) {
        md_message_box("I cann't create a windows!");
        std::_Exit(1);
    }
    state->ready.store(true, std::memory_order_release);
}

int window_thread_main(void*)
{
    while (!state->stop.load(std::memory_order_acquire)) {
        run_tasks();
        pump_events();
    }
    run_tasks();
    return 0;
}

}  // namespace

void md_window_thread_start()
{
    if (state)
        return;
    state = new window_thread_state;
    start_video();
    state->thread = SDL_CreateThread(window_thread_main, "md_win", nullptr);
    if (!state->thread) {
        md_message_box("I cann't create a windows!");
        std::_Exit(1);
    }
    state->id = SDL_GetThreadID(state->thread);
}

void md_window_thread_stop()
{
    if (!state)
        return;
    state->stop.store(true, std::memory_order_release);
    wake();
    SDL_WaitThread(state->thread, nullptr);
    destroy_md_win();  // the thread has ended: this one owns the window now
    delete state;
    state = nullptr;
}

bool md_window_call(const std::function<void()>& task)
{
    if (!state || state->stop.load(std::memory_order_acquire))
        return false;
    // Queuing from the window thread itself would wait for a loop that is blocked right here.
    if (SDL_ThreadID() == state->id) {
        task();
        return true;
    }
    // Shared because std::function needs a copyable callable and a promise can only be moved.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    md_window_post([task, done] {
        task();
        done->set_value();
    });
    // The caller must not hold a lock that this task, or one queued before it, needs; both sides
    // would wait forever.
    finished.wait();
    return true;
}

void md_window_post(std::function<void()> task)
{
    if (!state)
        return;
    {
        std::lock_guard<std::mutex> guard(state->tasks_lock);
        state->tasks.push_back(std::move(task));
    }
    wake();
}

void md_window_request_repaint()
{
    // exchange returns the old value, so only the request that raises the flag wakes the loop.
    if (state && !state->repaint_pending.exchange(true))
        wake();
}

int create_md_win()
{
    if (state->window)
        return 1;
    char title[64];
    std::snprintf(title, sizeof title, "Brannik Studio - Kestrom %s", MD_VERSION_TEXT);
    state->window =
        SDL_CreateWindow(title, MD_WIN_X, MD_WIN_Y, MD_WIN_WIDTH, MD_WIN_HEIGHT, SDL_WINDOW_SHOWN);
    return state->window ? 1 : 0;
}

void destroy_md_win()
{
    if (!state->window)
        return;
    SDL_DestroyWindow(state->window);
    state->window = nullptr;
    // Cleared by hand, since handle() drops a focus-lost event once the window pointer is null.
    window_active.store(0, std::memory_order_relaxed);
}

SDL_Window* md_win_handle() { return state ? state->window : nullptr; }

void md_window_set_title(const char* title)
{
    if (state->window)
        SDL_SetWindowTitle(state->window, title);
}

void md_window_focus()
{
    if (!state->window)
        return;
    SDL_RaiseWindow(state->window);
    SDL_SetWindowInputFocus(state->window);
}
