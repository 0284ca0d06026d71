// Watch points on work-RAM bytes. The first enabled record that matches ends
// the scan; a match halts the 68000 and reports before the access completes.
#include "m68k.h"
#include "md_watch.h"

watch_point_list* watch_points = nullptr;

namespace {

// Watch addresses are matched on 24 bits, so an access to 0xFFFF0010 meets a record at 0xFF0010. A
// record that itself holds higher bits can never match.
constexpr uint32_t ADDRESS_MASK = 0xFFFFFF;

// Bytes compare unsigned and strictly: 0x7F to 0x80 counts as greater, while rewriting the same
// value satisfies only WATCH_IF_ANY. An unknown condition never holds.
bool write_condition_holds(uint8_t op_mode, uint8_t old_value, uint8_t new_value)
{
    switch (op_mode & WATCH_CONDITION_MASK) {
    case WATCH_IF_ANY: return true;
    case WATCH_IF_GREATER: return new_value > old_value;
    case WATCH_IF_LESS: return new_value < old_value;
    default: return false;
    }
}

// The halt ends the execute loop's stretch, so that the 68000 stops at the
// next instruction boundary whether or not a callback is registered.
void report_watch(int32_t code)
{
    // The halt is stored before the debugger is called, so the callback already finds the machine
    // halted.
    debug_state.store(DEBUG_HALTED, std::memory_order_relaxed);
    local_break_point.store(M68K_NO_BREAK, std::memory_order_relaxed);
    m68k_end_stretch();
    // Loaded once, so that the null test and the call use the same pointer even if another thread
    // changes it.
    debug_callback_fn callback = debug_callback.load(std::memory_order_relaxed);
    if (callback)
        m68k_call_debugger(callback, code);
}

template <class Match>
void scan(uint32_t address, Match match, int32_t code)
{
    watch_point_list* list = watch_points;
    if (!list || list->count <= 0)
        return;
    const watch_point_record* records = watch_point_records(list);
    for (int32_t i = 0; i < list->count; ++i) {
        const watch_point_record& r = records[i];
        if (r.enable && r.address == (address & ADDRESS_MASK) && match(r)) {
            report_watch(code);
            return;
        }
    }
}

}  // namespace

void md_watch_read(uint32_t address)
{
    scan(
        address, [](const watch_point_record& r) { return (r.op_mode & WATCH_READ) != 0; },
        DEBUG_CODE_WATCH_READ);
}

void md_watch_write(uint32_t address, uint8_t old_value, uint8_t new_value)
{
    // Unlike a read, a write must pass both the access-kind bit and the value condition.
    scan(
        address,
        [&](const watch_point_record& r) {
            return (r.op_mode & WATCH_WRITE) && write_condition_holds(r.op_mode, old_value, new_value);
        },
        DEBUG_CODE_WATCH_WRITE);
}
