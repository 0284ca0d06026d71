// What runs when the library is loaded and unloaded: on the loading thread
// the machine is built, the configuration read and the core window created,
// and the window thread is started, which then owns the window. The unload
// runs inside the dynamic loader too, holding its lock: it waits only for
// threads that need nothing of the loader.
#include "cart_view.h"
#include "core.h"
#include "dasm.h"
#include "frame_thread.h"
#include "lifecycle.h"
#include "md_window.h"
#include "vantrix_ini.h"

#include <SDL.h>

#include <cstdlib>
#include <new>

namespace {

// How long unloading waits for an emulation thread that the host left
// running; it can only be held up by a callback that does not return.
constexpr uint32_t UNLOAD_STOP_MS = 1000;

__attribute__((constructor)) void library_entry()
{
    md_machine* m = new (std::nothrow) md_machine{};
    if (!m)
        std::_Exit(1);
    md_instance = md_construct(m);
    // The exports' readers go through the published cartridge view, which
    // a load on another thread never frees under them.
    dasm_set_read_hook(cart_peek_byte);
    read_vantrix_ini(md_instance);
    md_window_thread_start();
}

__attribute__((destructor)) void library_exit()
{
    if (frame_thread_running.load() && !core_stop(UNLOAD_STOP_MS))
        return;  // a thread still runs on the machine: leave everything to the process's end
    if (frame_thread_alive())
        return;
    frame_thread_release();
    core_free_points();
    cart_view_release();
    md_window_thread_stop();
    SDL_Quit();
    if (md_instance) {
        md_destroy(md_instance);
        delete md_instance;
        md_instance = nullptr;
    }
}

}  // namespace
