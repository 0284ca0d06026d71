// Run, pause, single step and run-to: single words that the execute loop
// reads at its next instruction boundary.
#include "core.h"
#include "md_window.h"

namespace {

constexpr uint32_t EVEN_ADDRESS = ~1u;

void give_focus()
{
    md_window_post([] { md_window_focus(); });
}

}  // namespace

// Leaves local_break_point alone, so a run-to set by SetLocalBreakPoint beforehand stays armed for
// this run.
extern "C" int32_t RunKESTROM(void)
{
    debug_state.store(DEBUG_RUN_REQUEST, std::memory_order_release);
    give_focus();
    return 1;
}

// A step of 0 resumes running and any other value requests a single step; both drop a pending
// run-to.
extern "C" int32_t PauseKESTROM(int32_t step)
{
    if (step == 0) {
        give_focus();
        // Cleared before the release store, so a thread that acquires the new state also sees no
        // run-to address.
        local_break_point.store(M68K_NO_BREAK);
        debug_state.store(DEBUG_RUN_REQUEST, std::memory_order_release);
        return 1;
    }
    local_break_point.store(M68K_NO_BREAK);
    debug_state.store(DEBUG_STEP_REQUEST, std::memory_order_release);
    return 1;
}

extern "C" void _OnlyPauseKESTROM(void) { debug_state.store(DEBUG_HALTED, std::memory_order_release); }

extern "C" int32_t SetSingleStep(void)
{
    local_break_point.store(M68K_NO_BREAK);
    debug_state.store(DEBUG_STEP_REQUEST, std::memory_order_release);
    return 1;
}

// Only arms the address, made even (0x1235 becomes 0x1234); debug_state is unchanged.
extern "C" int32_t SetLocalBreakPoint(uint32_t address)
{
    local_break_point.store(address & EVEN_ADDRESS);
    return 1;
}

extern "C" int32_t IsCPUHalted(void)
{
    return debug_state.load(std::memory_order_acquire) == DEBUG_HALTED ? 1 : 0;
}

// Returns the previous setting, so a caller can restore it.
extern "C" uint32_t SetExceptionDebug(uint32_t on) { return exception_debug.exchange(on); }

extern "C" void SetLayerControl(uint32_t mask)
{
    if (md_instance)
        md_set_layer_control(md_instance, mask);
}
