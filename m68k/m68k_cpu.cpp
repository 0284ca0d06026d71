// The processor state, the debugger words, reset and the execute loop with
// the debugger's state machine.
#include "m68k.h"
#include "m68k_ops.h"

#include <algorithm>
#include <cstring>
#include <limits>

m68k_cpu_state m68k_state;
uint8_t* m68k_read_map[M68K_MAP_PAGES];
uint8_t* m68k_write_map[M68K_MAP_PAGES];

std::atomic<uint8_t> debug_state{DEBUG_RUNNING};
std::atomic<uint32_t> local_break_point{M68K_NO_BREAK};
std::atomic<uint32_t> exception_debug{0};
std::atomic<debug_callback_fn> debug_callback{nullptr};
break_point_list* break_points = nullptr;

namespace {

constexpr uint32_t HISTORY_INDEX_MASK = M68K_HISTORY_SIZE - 1;
constexpr uint8_t TURN_BITS = 0xC0;
constexpr uint8_t HALT_BIT = 0x01;
constexpr uint32_t VDP_DATA_PORT = 0xC00000;
constexpr uint32_t VDP_DATA_PORT_MASK = 0xFFFFFC;
// The slice keeps cycles_left this far above the type's minimum, so that the
// instruction run on a very negative budget cannot overflow it.
constexpr int64_t CYCLES_FLOOR = std::numeric_limits<int32_t>::min() + 0x10000;
// While the debugger has nothing to do, the loop runs stretches of up to
// this many cycles whose only test per instruction is the cycle one.
// Requests from other threads wait at most one stretch, which is no
// different from their arriving that much later. Longer than a line of the
// machine (488 cycles, in two slices), so that each slice is one stretch.
constexpr int32_t STRETCH_CYCLES = 1024;
// What m68k_end_stretch leaves in cycles_left: below every stretch's floor
// (0 at least), so the stretch ends after the running instruction.
constexpr int32_t STRETCH_ENDED_LEFT = -1;

// The cycles m68k_end_stretch took out of cycles_left during the running
// instruction; the loop gives them back after it, so the slice's count is
// always cycles_left + stretch_bank. Core thread only, like the flag below:
// outside a slice there is no stretch to end and nothing is banked.
int64_t stretch_bank = 0;
bool slice_running = false;
// Set by m68k_halt_slice: the running slice ends at its next turn as a
// halted one, whatever the state holds by then. Its test costs nothing on
// the loop's way: a halted slice leaves the stretch through the bank.
bool slice_halted = false;

enum class turn_action { fetch, stop, retry };

// A report of the execute loop. The run-to address is one-shot whether or
// not a callback is registered; without one there is nobody to call.
void report(int32_t code)
{
    local_break_point.store(M68K_NO_BREAK, std::memory_order_relaxed);
    debug_callback_fn callback = debug_callback.load(std::memory_order_relaxed);
    if (callback)
        m68k_call_debugger(callback, code);
}

// After a report: the slice ends if the state, read again, has the halt bit.
// A request stored during or just after the callback is taken by the state
// machine like any other, never by the report's own turn: a step stored
// then runs one instruction, not this turn's and then another.
turn_action after_report()
{
    const uint8_t state = debug_state.load(std::memory_order_acquire);
    if (state & HALT_BIT)
        return turn_action::stop;
    return (state & TURN_BITS) ? turn_action::retry : turn_action::fetch;
}

// Moves the state from what this turn read to `to`; a request stored by
// another thread in between makes the turn start again on the new value.
// Acquire and release order the registers an export wrote while the
// processor was held (free on the usual hosts).
bool transition(uint8_t from, uint8_t to)
{
    return debug_state.compare_exchange_strong(from, to, std::memory_order_acq_rel,
                                               std::memory_order_acquire);
}

turn_action halt_and_report(uint8_t from, int32_t code)
{
    if (!transition(from, DEBUG_HALTED))
        return turn_action::retry;
    report(code);
    return after_report();
}

// The run-to address and the break points compare 24-bit addresses, so code
// reached through a sign-extended address still stops.
inline bool same_address(uint32_t a, uint32_t b) { return ((a ^ b) & M68K_ADDRESS_MASK) == 0; }

inline break_point_record* find_break_point(uint32_t pc)
{
    break_point_list* list = break_points;
    if (!list || list->count <= 0)
        return nullptr;
    break_point_record* records = break_point_records(list);
    for (int32_t i = 0; i < list->count; ++i)
        if (records[i].break_enable && same_address(records[i].address, pc))
            return &records[i];
    return nullptr;
}

turn_action break_test(uint8_t state)
{
    const uint32_t pc = m68k_state.pc;
    const uint32_t run_to = local_break_point.load(std::memory_order_relaxed);
    if (run_to != M68K_NO_BREAK && same_address(run_to, pc))
        return halt_and_report(state, DEBUG_CODE_BREAK);
    break_point_record* record = find_break_point(pc);
    if (!record)
        return turn_action::fetch;
    if (record->flags & BREAK_COUNTER_ENABLE) {
        record->hit_count = static_cast<uint16_t>(record->hit_count + 1);
        if (record->hit_count < record->break_counter)
            return turn_action::fetch;
        record->hit_count = 0;
    }
    if (record->flags & BREAK_AUTO_SAVE) {
        report(DEBUG_CODE_AUTO_SAVE);
        return after_report();
    }
    return halt_and_report(state, DEBUG_CODE_BREAK);
}

// One turn of the state machine, starting from the value the loop read.
// A halt stored during the last instruction (a watch hit, an exception
// report, a pause from another thread) stops here, before the next one:
// the debugger sees the state the processor stopped in.
turn_action turn(uint8_t state)
{
    for (;;) {
        if (state & HALT_BIT)
            return turn_action::stop;
        turn_action action = turn_action::retry;
        switch (state & TURN_BITS) {
        case DEBUG_RUNNING: action = break_test(state); break;
        case DEBUG_RUN_REQUEST:
            action = transition(state, DEBUG_RUNNING) ? turn_action::fetch : turn_action::retry;
            break;
        case DEBUG_PAUSE_REQUEST: action = halt_and_report(state, DEBUG_CODE_PAUSED); break;
        default:  // DEBUG_STEP_REQUEST: one instruction, then pause
            action = transition(state, DEBUG_PAUSE_REQUEST) ? turn_action::fetch : turn_action::retry;
            break;
        }
        if (action != turn_action::retry)
            return action;
        state = debug_state.load(std::memory_order_acquire);
    }
}

// Whether the break test can fire: a run-to address or a break-point list.
// Worked out when the slice starts and again whenever the debugger may have
// changed either (after every turn that had something to do and after every
// callback), so that with the debugger idle the loop's test between its
// stretches is one load of debug_state and one of this word.
uint32_t break_test_armed = 0;

void arm_break_test()
{
    break_test_armed =
        local_break_point.load(std::memory_order_relaxed) != M68K_NO_BREAK || break_points;
}

// Whether this turn needs the slow path: a request or a halt, or a break
// test that fires. The plain scan stays inline, counting and reporting do
// not.
[[gnu::always_inline]] inline bool turn_needed(uint8_t state, uint32_t pc)
{
    if (state != DEBUG_RUNNING)
        return true;
    const uint32_t run_to = local_break_point.load(std::memory_order_relaxed);
    break_point_list* const list = break_points;
    if (run_to != M68K_NO_BREAK && same_address(run_to, pc))
        return true;
    return list && find_break_point(pc);
}

// The loop's slow path, out of line: the turn on the state as read again
// now, if a request or the break test needs one. Returns whether the slice
// ends.
[[gnu::noinline]] bool slow_turn_stops()
{
    const uint8_t state = debug_state.load(std::memory_order_acquire);
    // After a halt the state is never DEBUG_RUNNING, which only this loop
    // stores, so a halted slice gets here and stops, whatever request came
    // in since.
    const bool stop =
        turn_needed(state, m68k_state.pc) && (slice_halted || turn(state) == turn_action::stop);
    arm_break_test();
    return stop;
}

// The fetch of an opcode word the direct map does not hold: two byte reads,
// so that the read watch points see opcode bytes, or the VDP data port, or
// an address error at an odd address. Out of the loop, so that the loop
// keeps its registers for the mapped fetch; the result is as wide as the
// table index, so that the loop need not widen it. For an even address,
// a + 1 stays inside the 24 bits.
[[gnu::noinline]] size_t fetch_opcode_bus(uint32_t pc)
{
    const uint32_t a = pc & M68K_ADDRESS_MASK;
    md_machine* m = md_current.load(std::memory_order_relaxed);
    if (!m)
        return 0;
    if (a & 1)
        m68k_raise_exception(M68K_VEC_ADDRESS_ERROR);
    if ((a & VDP_DATA_PORT_MASK) == VDP_DATA_PORT)
        return vdp_read_data(md_machine_vdp(m));
    return (static_cast<uint32_t>(md_read_byte(m, a)) << 8) |
           md_read_byte(m, (a + 1) & M68K_ADDRESS_MASK);
}

// The opcode word at pc: from the direct map where it holds the page (the
// VDP ports never are), else from the bus.
[[gnu::always_inline]] inline size_t fetch_opcode(uint32_t pc, const uint8_t* page)
{
    if (page && !(pc & 1)) [[likely]]
        return m68k_map_word(page, pc);
    return fetch_opcode_bus(pc);
}

// Runs the instruction at the pc and records it in the history. The index
// is read from the state each time: kept in a local, GCC copies it between
// two registers, which costs what the load does.
[[gnu::always_inline]] inline void execute_one()
{
    m68k_cpu_state& s = m68k_state;
    const uint32_t pc = s.pc;
    // The page is read before the pc moves on.
    const uint8_t* page = m68k_pc_read_page();
    const uint32_t next = s.pc_history_next;
    s.pc_history_next = (next + 1) & HISTORY_INDEX_MASK;
    s.pc_history[next] = pc;
    s.pc = pc + 2;
    const size_t op = fetch_opcode(pc, page);
    s.ir = static_cast<uint32_t>(op);
    opcode_table[op]();
}

// After an instruction: the cycles banked during it go back into
// cycles_left. Only an assignment leaves cycles_left at 0 or above after a
// bank (STOP ends the slice by setting 0); that ends the slice as before.
// A halted slice goes on to its next turn instead, which ends it.
[[gnu::noinline]] void return_banked_cycles()
{
    m68k_cpu_state& s = m68k_state;
    if (slice_halted)
        s.cycles_left = 1;
    else if (s.cycles_left < 0)
        s.cycles_left = static_cast<int32_t>(s.cycles_left + stretch_bank);
    stretch_bank = 0;
}

// A stretch: instructions until the cycles drop to the floor, which is the
// slice's end or STRETCH_CYCLES on, whichever comes first, or until one of
// them ends the stretch. The floor stays in a register: what ends the
// stretch moves the cycles instead.
void run_stretch()
{
    m68k_cpu_state& s = m68k_state;
    const int32_t floor = std::max(s.cycles_left - STRETCH_CYCLES, 0);
    do
        execute_one();
    while (s.cycles_left > floor);
    // A compiler barrier only: what follows reads cycles_left again instead
    // of reusing the value the test loaded, which lets the test per
    // instruction compare with memory rather than load and compare.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (stretch_bank) [[unlikely]]
        return_banked_cycles();
}

int32_t clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t m68k_call_debugger(debug_callback_fn callback, int32_t code)
{
    m68k_hold_flags();
    const int32_t answer = callback(code, 0);
    arm_break_test();
    md_refresh_memory_map();
    m68k_end_stretch();
    return answer;
}

void m68k_end_stretch()
{
    if (!slice_running || slice_halted)
        return;
    m68k_cpu_state& s = m68k_state;
    stretch_bank += static_cast<int64_t>(s.cycles_left) - STRETCH_ENDED_LEFT;
    s.cycles_left = STRETCH_ENDED_LEFT;
}

void m68k_end_slice()
{
    stretch_bank = 0;
    slice_halted = false;
    m68k_state.cycles_left = 0;
}

// Ends the stretch after the running instruction with a bank that is not 0,
// which is all the loop tests after a stretch; the banked cycles no longer
// count.
void m68k_halt_slice()
{
    if (!slice_running) {
        m68k_end_slice();
        return;
    }
    slice_halted = true;
    stretch_bank = 1;
    m68k_state.cycles_left = STRETCH_ENDED_LEFT;
}

uint32_t m68k_fetch_word(uint32_t a)
{
    a &= M68K_ADDRESS_MASK;
    md_machine* m = md_current.load(std::memory_order_relaxed);
    if (!m)
        return 0;
    if ((a & VDP_DATA_PORT_MASK) == VDP_DATA_PORT)
        return vdp_read_data(md_machine_vdp(m));
    return (static_cast<uint32_t>(md_read_byte(m, a)) << 8) |
           md_read_byte(m, (a + 1) & M68K_ADDRESS_MASK);
}

int32_t m68k_run_slice(int32_t budget)
{
    m68k_cpu_state& s = m68k_state;
    if ((debug_state.load(std::memory_order_acquire) & (HALT_BIT | DEBUG_RUN_REQUEST)) == HALT_BIT) {
        s.cycles_left = 0;
        return budget;
    }
    // A budget near the type's minimum runs from the floor; the shift is
    // given back when the slice counts what it used.
    const int64_t start = static_cast<int64_t>(budget) - s.owed_cycles;
    const int64_t shift = std::max<int64_t>(CYCLES_FLOOR - start, 0);
    s.cycles_left = static_cast<int32_t>(start + shift);
    s.owed_cycles = 0;
    arm_break_test();
    slice_running = true;
    do {
        // Any state but running takes the full test before each instruction;
        // a halt stored during the last one ends the slice there.
        if (debug_state.load(std::memory_order_acquire) | break_test_armed) [[unlikely]] {
            if (slow_turn_stops()) {
                m68k_end_slice();
                slice_running = false;
                return budget;
            }
            execute_one();
            if (stretch_bank) [[unlikely]]
                return_banked_cycles();
        } else {
            run_stretch();
        }
    } while (s.cycles_left > 0);
    slice_running = false;
    // The trap cycles of this slice are already in cycles_left.
    const int64_t left = static_cast<int64_t>(s.cycles_left) - shift;
    s.owed_cycles = 0;
    s.cycles_left = clamp32(left);
    return clamp32(static_cast<int64_t>(budget) - left);
}

void m68k_cpu_reset()
{
    m68k_cpu_state& s = m68k_state;
    s.pc_history_next = 0;
    std::memset(s.pc_history, 0, sizeof s.pc_history);
    std::memset(s.data_reg, 0, sizeof s.data_reg);
    std::memset(s.addr_reg, 0, sizeof s.addr_reg);
    debug_state.store(DEBUG_PAUSE_REQUEST, std::memory_order_release);
    local_break_point.store(M68K_NO_BREAK, std::memory_order_relaxed);
    s.stop_latch = 0;
    s.irq_level = 0;
    s.flag_t0 = 0;
    s.flag_t1 = 0;
    s.flag_s = 1;
    s.flag_m = 0;
    s.irq_mask = 7;
    s.vbr = 0;
    s.addr_reg[7] = (static_cast<uint32_t>(md_read_word(0)) << 16) | md_read_word(2);
    s.pc = (static_cast<uint32_t>(md_read_word(4)) << 16) | md_read_word(6);
    m68k_end_slice();
    if (s.cpu_model == 0)
        s.cpu_model = M68K_MODEL_68000;
    if (!s.opcode_table_ready) {
        m68k_build_opcode_table();
        s.opcode_table_ready = 1;
    }
}
