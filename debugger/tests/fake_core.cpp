/*
 * Stands in for the emulator core by filling a core_api table with plain functions that work on
 * one global state. Tests prepare that state through fake(), hand fake_core() to the logic, and
 * then read back the state or count calls with fake_calls(). Functions that act on the core, and
 * the register read, add their name to the call list; the other queries leave no trace there.
 * Access from the table goes through the state's mutex, which is not recursive, so a function
 * holding it must not call another that locks. fake_reset() puts a new state in place between
 * tests.
 */
#include "fake_core.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// Held by pointer because a state with a mutex in it cannot be assigned over; a reset replaces the
// whole object.
fake_core_state* state = new fake_core_state;

// Takes no lock: the caller must already hold it.
void note(const std::string& call) { fake().calls.push_back(call); }

using guard = std::lock_guard<std::mutex>;

int32_t init(debug_callback_fn cb)
{
    guard g(fake().lock);
    note("InitKESTROM");
    // The callback is kept but not called from here. Tests hand their reports to the logic
    // directly.
    fake().callback = cb;
    return 1;
}
int32_t destroy()
{
    guard g(fake().lock);
    note("DestroyKESTROM");
    return 1;
}
int32_t load(const uint8_t* d, int32_t n)
{
    guard g(fake().lock);
    note("LoadROM");
    // Copies the image, so the caller's buffer may go afterwards.
    fake().loaded.assign(d, d + n);
    return 1;
}
void reset()
{
    guard g(fake().lock);
    note("ResetKESTROM");
}
int32_t run()
{
    guard g(fake().lock);
    note("RunKESTROM");
    fake().halted = 0;
    return 1;
}
int32_t step()
{
    guard g(fake().lock);
    note("SetSingleStep");
    // With halts_on_step off, the request is recorded but the CPU keeps running, as when a halt
    // comes late or not at all.
    if (fake().halts_on_step)
        fake().halted = 1;
    return 1;
}
int32_t halted()
{
    guard g(fake().lock);
    return fake().halted;
}
uint32_t exception_debug(uint32_t on)
{
    guard g(fake().lock);
    // The argument becomes part of the recorded name, so a count must ask for
    // "SetExceptionDebug(1)".
    note("SetExceptionDebug(" + std::to_string(on) + ")");
    return 0;
}

// Gives the index of the first point at the address, or -1. The caller holds the lock.
template <class T>
int32_t find(const std::vector<T>& list, uint32_t address)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].address == address)
            return static_cast<int32_t>(i);
    return -1;
}

// Adds a point or replaces the one at the same address, and returns its index. Bit 0 of the
// address is dropped, so 0x201 sets the point at 0x200.
int32_t set_break(uint32_t a, uint16_t f, uint16_t c, uint32_t e)
{
    guard g(fake().lock);
    note("SetBreakPoint");
    a &= ~1u;
    fake().last_set_break.push_back({a, f, c, e});
    int32_t i = find(fake().breaks, a);
    if (i < 0) {
        fake().breaks.push_back({a, f, c, e});
        return static_cast<int32_t>(fake().breaks.size() - 1);
    }
    fake().breaks[static_cast<size_t>(i)] = {a, f, c, e};
    return i;
}
// Returns the index the point had, or -1 if there was none. Points behind it move down by one.
int32_t delete_break(uint32_t a)
{
    guard g(fake().lock);
    note("DeleteBreakPoint");
    int32_t i = find(fake().breaks, a);
    if (i >= 0)
        fake().breaks.erase(fake().breaks.begin() + i);
    return i;
}
int32_t break_at(int32_t i, break_point_status* out)
{
    guard g(fake().lock);
    // An index outside the list returns 0 and leaves the output untouched.
    if (i < 0 || i >= static_cast<int32_t>(fake().breaks.size()))
        return 0;
    const fake_break& b = fake().breaks[static_cast<size_t>(i)];
    *out = {b.address, b.enable, b.flags, b.counter};
    return 1;
}
int32_t break_count()
{
    guard g(fake().lock);
    return static_cast<int32_t>(fake().breaks.size());
}
int32_t set_watch(uint32_t a, uint8_t m, uint32_t e)
{
    guard g(fake().lock);
    note("SetWatchPoint");
    // A mode with neither 0x40 nor 0x80 is refused. The call has been noted by then, so it still
    // counts.
    if (!(m & 0xC0))
        return -1;
    int32_t i = find(fake().watches, a);
    if (i < 0) {
        fake().watches.push_back({a, m, e});
        return static_cast<int32_t>(fake().watches.size() - 1);
    }
    fake().watches[static_cast<size_t>(i)] = {a, m, e};
    return i;
}
int32_t delete_watch(uint32_t a)
{
    guard g(fake().lock);
    note("DeleteWatchPoint");
    int32_t i = find(fake().watches, a);
    if (i >= 0)
        fake().watches.erase(fake().watches.begin() + i);
    return i;
}
int32_t watch_count()
{
    guard g(fake().lock);
    return static_cast<int32_t>(fake().watches.size());
}
int32_t watch_at(int32_t i, watch_point_status* out)
{
    guard g(fake().lock);
    if (i < 0 || i >= static_cast<int32_t>(fake().watches.size()))
        return 0;
    const fake_watch& w = fake().watches[static_cast<size_t>(i)];
    out->address = w.address;
    out->enable = w.enable;
    out->op_mode = w.mode;
    out->hit_count = 0;
    return 1;
}
int32_t get_regs(cpu_register_block* out)
{
    guard g(fake().lock);
    note("GetCPURegister");
    *out = fake().regs;
    return 1;
}
int32_t set_regs(const cpu_register_block* in)
{
    guard g(fake().lock);
    note("SetCPURegister");
    // Registers can be written only while halted. A refused write is also in the call list.
    if (!fake().halted)
        return 0;
    fake().regs = *in;
    return 1;
}
// Needs no lock, since it uses no shared state. The text follows from the address alone,
// "op_000200" for 0x200, so tests can predict it; the length is a fixed 2 bytes.
uint32_t disassemble(char* text, uint32_t address)
{
    std::snprintf(text, VANTRIX_DASM_TEXT_SIZE, "op_%06X", address);
    return 2;
}
int32_t palette(palette_word* out, int32_t i)
{
    guard g(fake().lock);
    if (i < 0 || i > 63)
        return 0;
    *out = fake().palette[i];
    return 1;
}
int32_t vdp(uint8_t* out)
{
    guard g(fake().lock);
    std::memcpy(out, fake().vdp, 24);
    return 1;
}
void layers(uint32_t m)
{
    guard g(fake().lock);
    note("SetLayerControl");
    fake().layer_mask = m;
}
int32_t screenshot(const char* path)
{
    guard g(fake().lock);
    note("GetScreenShot");
    // A file is made only when success is set, so tests can look at what a failed shot leaves
    // behind.
    if (fake().screenshot_result)
        std::ofstream(path, std::ios::binary) << "BM";
    return fake().screenshot_result;
}
// Refuses a negative or odd start, a start past the end, and a length that is odd or not positive.
// A longer read is cut at the end: 0x10 bytes from 0x3F8 of 0x400 give 8. The caller holds the
// lock.
int32_t copy_out(const std::vector<uint8_t>& from, uint8_t* out, int32_t a, int32_t n)
{
    if (a < 0 || n <= 0 || (a & 1) || (n & 1) || a >= static_cast<int32_t>(from.size()))
        return 0;
    n = std::min<int32_t>(n, static_cast<int32_t>(from.size()) - a);
    std::memcpy(out, from.data() + a, static_cast<size_t>(n));
    return n;
}
int32_t wram(uint8_t* out, int32_t a, int32_t n)
{
    guard g(fake().lock);
    return copy_out(fake().wram, out, a, n);
}
int32_t rom(uint8_t* out, int32_t a, int32_t n)
{
    guard g(fake().lock);
    return copy_out(fake().rom, out, a, n);
}
uint8_t fm(int32_t part, int32_t r)
{
    guard g(fake().lock);
    // The masks keep both indexes inside the array: part 2 reads part 0.
    return fake().fm[part & 1][r & 0xFF];
}

// Slot by slot, by name: a function cannot slip into its neighbour's slot,
// and one whose signature differs from the header's fails to compile.
const core_api api = {
    .InitKESTROM = init,
    .DestroyKESTROM = destroy,
    .LoadROM = load,
    .ResetKESTROM = reset,
    .RunKESTROM = run,
    .SetSingleStep = step,
    .IsCPUHalted = halted,
    .SetExceptionDebug = exception_debug,
    .SetBreakPoint = set_break,
    .DeleteBreakPoint = delete_break,
    .GetBreakStatueWithIndex = break_at,
    .GetBreakNumber = break_count,
    .SetWatchPoint = set_watch,
    .DeleteWatchPoint = delete_watch,
    .GetWatchNumber = watch_count,
    .GetWatchStatueWithIndex = watch_at,
    .GetCPURegister = get_regs,
    .SetCPURegister = set_regs,
    .m68k_disassemble = disassemble,
    .GetVDPPalette = palette,
    .GetVDPRegister = vdp,
    .SetLayerControl = layers,
    .GetScreenShot = screenshot,
    .ReadWRAM = wram,
    .ReadCardROM = rom,
    .GetFMRegister = fm,
};

}  // namespace

// The reference is good until the next fake_reset().
fake_core_state& fake() { return *state; }

// The mutex goes with the old state, so no other thread may be inside the fake during this call.
void fake_reset()
{
    delete state;
    state = new fake_core_state;
}

const core_api& fake_core() { return api; }

// Counts exact matches and takes the lock itself, so it must not be called with the lock held.
int fake_calls(const std::string& name)
{
    guard g(fake().lock);
    return static_cast<int>(std::count(fake().calls.begin(), fake().calls.end(), name));
}
