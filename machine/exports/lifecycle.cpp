// Start and stop of the core, loading and resetting a cartridge.
#include "lifecycle.h"

#include "core.h"
#include "frame_thread.h"
#include "input.h"
#include "md_sound.h"
#include "md_window.h"
#include "sound_output.h"
#include "video_output.h"

#include "cart_view.h"

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace {

// How long DestroyKESTROM waits for the emulation thread; the environment
// variable (milliseconds) changes it, so that a test need not wait as long.
constexpr uint32_t DESTROY_WAIT_MS = 50000;
constexpr char DESTROY_WAIT_VARIABLE[] = "VANTRIX_DESTROY_WAIT_MS";

// InitKESTROM and DestroyKESTROM one at a time, whatever threads call them.
std::mutex start_and_stop;

// The library's reference to itself while its emulation thread may run:
// a host that unloads the library then cannot unmap the thread's code.
void* self_reference = nullptr;

uint32_t destroy_wait_ms()
{
    const char* text = std::getenv(DESTROY_WAIT_VARIABLE);
    if (!text || !*text)
        return DESTROY_WAIT_MS;
    char* end = nullptr;
    const unsigned long ms = std::strtoul(text, &end, 10);
    return *end || ms > UINT32_MAX ? DESTROY_WAIT_MS : static_cast<uint32_t>(ms);
}

void hold_library()
{
    Dl_info info{};
    if (self_reference || !dladdr(reinterpret_cast<void*>(&InitKESTROM), &info) || !info.dli_fname)
        return;
    self_reference = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

// Only once the thread has ended; the host still holds its own reference
// (it is calling in), so this never unloads the library.
void release_library()
{
    if (self_reference)
        dlclose(self_reference);
    self_reference = nullptr;
}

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

void give_focus()
{
    md_window_post([] { md_window_focus(); });
}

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

int core_stop(uint32_t timeout_ms)
{
    frame_thread_running.store(0);
    if (!frame_thread_stop(timeout_ms))
        return 0;  // the thread lives on: everything it uses stays, the library too
    {
        // An export under way on another thread (a screen shot, a load)
        // finishes with the outputs first; the ones after it find none.
        frame_lock_hold guard;
        sound_enabled.store(0);
        release_outputs();
    }
    release_library();
    return 1;
}

extern "C" int32_t InitKESTROM(debug_callback_fn callback)
{
    if (frame_thread_is_current())
        return 0;
    std::lock_guard<std::mutex> guard(start_and_stop);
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
    {
        frame_lock_hold held;  // exports on other threads use the chips and the lists
        sound_chips_init();
        debug_callback.store(callback);
        core_free_points();
        local_break_point.store(M68K_NO_BREAK);
        exception_debug.store(0);
    }
    hold_library();
    if (!frame_thread_start()) {
        frame_thread_running.store(0);
        {
            frame_lock_hold held;
            release_outputs();
        }
        release_library();
        return 0;
    }
    return 1;
}

extern "C" int32_t DestroyKESTROM(void)
{
    if (frame_thread_is_current())
        return 0;
    std::lock_guard<std::mutex> guard(start_and_stop);
    if (!frame_thread_running.load())
        return 0;
    return core_stop(destroy_wait_ms());
}

namespace {

// Under frame_lock. The machine's old image and save RAM are taken away
// before the load frees them: lock-free readers may still be copying from
// them, and the publish frees them once they are done.
int load_now(md_machine* m, const uint8_t* data, int32_t size)
{
    cart_view* next = cart_view_alloc();
    if (!next)
        return 0;
    uint8_t* old_rom = m->rom;
    uint8_t* old_save_ram = m->save_ram;
    m->rom = nullptr;
    m->save_ram = nullptr;
    if (!md_load_cart(m, data, size)) {
        m->rom = old_rom;
        m->save_ram = old_save_ram;
        cart_view_free(next);
        return 0;
    }
    cart_publish(next, m, old_rom, old_save_ram);
    sound_silence();
    set_title_from_cart(m);
    give_focus();
    clear_frame_sound();
    return 1;
}

void reset_now(md_machine* m)
{
    give_focus();
    md_hard_reset(m);
}

// From a callback, in the middle of a frame: the copy is taken now, the
// load itself once the frame has ended.
int load_after_frame(md_machine* m, const uint8_t* data, int32_t size)
{
    std::shared_ptr<uint8_t[]> copy;
    if (size > 0) {
        copy.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
        if (!copy)
            return 0;
        std::memcpy(copy.get(), data, static_cast<size_t>(size));
    }
    frame_thread_defer([m, copy, size] { load_now(m, copy.get(), size); });
    return 1;
}

}  // namespace

extern "C" int32_t LoadROM(const uint8_t* data, int32_t size)
{
    md_machine* m = core_machine();
    if (!m || size < 0 || size == INT32_MAX || (size > 0 && !data))
        return 0;
    if (frame_thread_is_current())
        return load_after_frame(m, data, size);
    frame_lock_hold guard;
    return load_now(m, data, size);
}

extern "C" void ResetKESTROM(void)
{
    md_machine* m = core_machine();
    if (!m)
        return;
    if (frame_thread_is_current()) {
        frame_thread_defer([m] { reset_now(m); });
        return;
    }
    frame_lock_hold guard;
    reset_now(m);
}
