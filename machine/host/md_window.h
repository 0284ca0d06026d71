// The core window "md_win" and the thread that owns it.
//
// A window belongs to one thread, which must keep dispatching its events:
// its keyboard and joystick state moves only while that thread pumps
// events. A host of the core (a Qt front end, a test) runs no SDL event
// loop, so the core keeps a window thread of its own instead of borrowing
// the loading thread. When the library loads, the loading thread starts SDL
// and creates and shows the window (SDL's start-up loads further libraries,
// which only a thread inside the dynamic loader, as that one is, may do
// without waiting for the loader); then the window thread takes the window
// over: it pumps its events (repaint, focus, the input snapshot) and runs
// every other SDL set-up call of the core (window, sound device, joysticks),
// handed to it as a task by a caller that waits. Outside those tasks the
// window thread needs nothing of the dynamic loader, so the library's
// unload, which holds the loader's lock, may wait for it to end. The thread
// that loaded the library owes the core nothing.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>

constexpr int MD_WIN_X = 80;
constexpr int MD_WIN_Y = 40;
constexpr int MD_WIN_WIDTH = 320;  // the picture; the frame is the window manager's
constexpr int MD_WIN_HEIGHT = 224;
constexpr const char* MD_VERSION_TEXT = "v1.70(NT)";

// 1 while the core window has the keyboard focus (written by the window
// thread, read by the emulation thread).
extern std::atomic<uint32_t> window_active;

// Library entry: starts SDL's video, creates the window and starts the
// window thread; the process ends (message "I cann't create a windows!")
// when any of it fails.
void md_window_thread_start();
// Library unload: ends the window thread, then destroys the window.
void md_window_thread_stop();

// Runs a task on the window thread and waits for it (at once when called on
// that thread); false when the thread does not run.
bool md_window_call(const std::function<void()>& task);
// Queues a task for the window thread without waiting.
void md_window_post(std::function<void()> task);
// Asks the window thread to copy the picture into the window.
void md_window_request_repaint();

// Window thread only (and the library's entry and unload, before and after it).
// Creates and shows the window unless it exists; 1 when it exists.
int create_md_win();
void destroy_md_win();
SDL_Window* md_win_handle();
void md_window_set_title(const char* title);
void md_window_focus();
