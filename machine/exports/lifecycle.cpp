// Start and stop of the core, loading and resetting a cartridge.
#include "lifecycle.h"

#include "core.h"
#include "frame_thread.h"
#include "input.h"
#include "md_sound.h"
#include "md_window.h"
#include "sound_output.h"
#include "video_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

constexpr uint32_t DESTROY_WAIT_MS = 50000;

void set_title_from_cart(const md_machine* m)
{
    char name[MD_CART_NAME_SIZE];
    if (!md_cart_name(m, name))
        return;
    char title[MD_CART_NAME_SIZE + 64];
    std::snprintf(title, sizeof title, "Brannik Kestrom %s - [%s]", MD_VERSION_TEXT, name);
    const std::string text = title;
    md_window_post([text] { md_window_set_title(text.c_str()); });
}

void give_focus() { md_window_post([] { md_window_focus(); }); }

void clear_frame_sound()
{
    std::fill(sound_left, sound_left + MD_SAMPLES_PER_FRAME, int16_t{0});
    std::fill(sound_right, sound_right + MD_SAMPLES_PER_FRAME, int16_t{0});
}

void release_outputs()
{
    md_window_call([] {
        destroy_md_win();
        sound_release();
        input_release();
        video_free(video_out.exchange(nullptr));
    });
}

}  // namespace

md_machine* core_machine()
{
    md_machine* m = md_instance;
    return m && m->ram_block && m->vdp.ready ? m : nullptr;
}

bool core_halted() { return (debug_state.load(std::memory_order_acquire) & DEBUG_HALTED) != 0; }

void core_free_points()
{
    std::free(break_points);
    break_points = nullptr;
    std::free(watch_points);
    watch_points = nullptr;
}

int core_stop(uint32_t timeout_ms)
{
    frame_thread_running.store(0);
    if (!frame_thread_stop(timeout_ms))
        return 0;
    sound_enabled.store(0);
    release_outputs();
    return 1;
}

extern "C" int32_t InitKESTROM(debug_callback_fn callback)
{
    if (frame_thread_running.load() || frame_thread_alive())
        return 0;
    frame_thread_running.store(1);
    md_window_call([] {
        create_md_win();  // again after DestroyKESTROM destroyed it
        if (!video_out.load())
            video_out.store(video_create());
        input_setup();
        md_window_focus();
        sound_setup();
    });
    sound_chips_init();
    debug_callback.store(callback);
    core_free_points();
    local_break_point.store(M68K_NO_BREAK);
    exception_debug.store(0);
    if (!frame_thread_start()) {
        frame_thread_running.store(0);
        release_outputs();
        return 0;
    }
    return 1;
}

extern "C" int32_t DestroyKESTROM(void)
{
    if (!frame_thread_running.load() || frame_thread_is_current())
        return 0;
    core_stop(DESTROY_WAIT_MS);
    return 1;
}

extern "C" int32_t LoadROM(const uint8_t* data, int32_t size)
{
    md_machine* m = core_machine();
    if (!m || size < 0 || (size > 0 && !data))
        return 0;
    std::lock_guard<std::mutex> guard(frame_lock);
    if (!md_load_cart(m, data, size))
        return 0;
    sound_silence();
    set_title_from_cart(m);
    give_focus();
    clear_frame_sound();
    return 1;
}

extern "C" void ResetKESTROM(void)
{
    md_machine* m = core_machine();
    if (!m)
        return;
    std::lock_guard<std::mutex> guard(frame_lock);
    give_focus();
    md_hard_reset(m);
}
