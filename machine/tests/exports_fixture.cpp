#include "exports_fixture.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// F is deduced from the table member, so the pointer gets the type that vantrix.h declares. dlsym
// knows only the name: a signature that differs between header and library is not noticed here.
template <class F>
void bind(void* library, const char* name, F& to)
{
    void* f = dlsym(library, name);
    if (!f) {
        std::fprintf(stderr, "libvantrix lacks %s\n", name);
        std::abort();
    }
    to = reinterpret_cast<F>(f);
}

// The library handle is never closed, because the returned pointers must stay valid until the
// process ends.
vantrix_api load_api()
{
    // Headless unless the caller asked for real devices.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The last argument 0 keeps a value that is already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // RTLD_NOW makes an unresolved function fail here, with a message, and not in the middle of a
    // test. RTLD_LOCAL keeps the library's symbols out of the global scope, so they are looked up
    // through the handle.
    void* lib = dlopen(VANTRIX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "cannot load %s: %s\n", VANTRIX_LIBRARY, dlerror());
        std::abort();
    }
    vantrix_api a{};
    bind(lib, "InitKESTROM", a.InitKESTROM);
    bind(lib, "DestroyKESTROM", a.DestroyKESTROM);
    bind(lib, "LoadROM", a.LoadROM);
    bind(lib, "ResetKESTROM", a.ResetKESTROM);
    bind(lib, "RunKESTROM", a.RunKESTROM);
    bind(lib, "PauseKESTROM", a.PauseKESTROM);
    bind(lib, "_OnlyPauseKESTROM", a.OnlyPauseKESTROM);
    bind(lib, "SetSingleStep", a.SetSingleStep);
    bind(lib, "SetLocalBreakPoint", a.SetLocalBreakPoint);
    bind(lib, "IsCPUHalted", a.IsCPUHalted);
    bind(lib, "SetExceptionDebug", a.SetExceptionDebug);
    bind(lib, "SetBreakPoint", a.SetBreakPoint);
    bind(lib, "DeleteBreakPoint", a.DeleteBreakPoint);
    bind(lib, "ClearAllBreakPoint", a.ClearAllBreakPoint);
    bind(lib, "GetBreakPointStatue", a.GetBreakPointStatue);
    bind(lib, "GetBreakStatueWithIndex", a.GetBreakStatueWithIndex);
    bind(lib, "GetBreakNumber", a.GetBreakNumber);
    bind(lib, "SetWatchPoint", a.SetWatchPoint);
    bind(lib, "DeleteWatchPoint", a.DeleteWatchPoint);
    bind(lib, "GetWatchPoint", a.GetWatchPoint);
    bind(lib, "GetWatchNumber", a.GetWatchNumber);
    bind(lib, "GetWatchStatueWithIndex", a.GetWatchStatueWithIndex);
    bind(lib, "GetCPURegister", a.GetCPURegister);
    bind(lib, "SetCPURegister", a.SetCPURegister);
    bind(lib, "m68k_disassemble", a.m68k_disassemble);
    bind(lib, "GetVDPPalette", a.GetVDPPalette);
    bind(lib, "SetVDPPlette", a.SetVDPPlette);
    bind(lib, "ReadVDPRAM", a.ReadVDPRAM);
    bind(lib, "WriteVDPRAM", a.WriteVDPRAM);
    bind(lib, "ReadAllVSRAM", a.ReadAllVSRAM);
    bind(lib, "WriteAllVSRAM", a.WriteAllVSRAM);
    bind(lib, "GetVDPRegister", a.GetVDPRegister);
    bind(lib, "SetVDPRegister", a.SetVDPRegister);
    bind(lib, "SetLayerControl", a.SetLayerControl);
    bind(lib, "GetScreenShot", a.GetScreenShot);
    bind(lib, "ReadWRAM", a.ReadWRAM);
    bind(lib, "WriteWRAM", a.WriteWRAM);
    bind(lib, "ReadCardROM", a.ReadCardROM);
    bind(lib, "WriteCardROM", a.WriteCardROM);
    bind(lib, "GetFMRegister", a.GetFMRegister);
    return a;
}

}  // namespace

#if defined(__SANITIZE_THREAD__)
// The interface lets these exports read the machine while a frame runs,
// without a lock: such a read may see a frame half done. The
// ThreadSanitizer run of the export tests checks everything else.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:GetCPURegister\n"
           "race:GetVDPPalette\n"
           "race:GetVDPRegister\n"
           "race:ReadAllVSRAM\n"
           "race:ReadVDPRAM\n"
           "race:ReadWRAM\n"
           "race:GetFMRegister\n";
}
#endif

void wait_for_frames_to_end()
{
    // The screen shot takes the frame lock, which the emulation thread holds
    // until the frame under way (and the callback in it) is done; the file
    // itself is refused (not a regular file), which is all the better.
    vantrix().GetScreenShot("/dev/null");
}

// The function-local static is initialised exactly once, even when several threads make the first
// call together.
const vantrix_api& vantrix()
{
    static const vantrix_api api = load_api();
    return api;
}

// A file that cannot be opened gives an empty vector and no error; load_program() catches that
// with its size check.
std::vector<uint8_t> program_image()
{
    std::ifstream in(EXPORTS_PROGRAM, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Both vectors grow under one lock, so the same index in each belongs to the same report.
void callback_log::record(int32_t code, uint32_t pc)
{
    std::lock_guard<std::mutex> guard(lock);
    seen.push_back(code);
    report_pcs.push_back(pc);
    arrived.notify_all();
}

// Searches everything logged since the last clear, so a report that came before the call counts
// too.
bool callback_log::wait_for_at(int32_t code, uint32_t pc, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> held(lock);
    const bool found = arrived.wait_for(held, limit, [&] {
        for (size_t i = 0; i < seen.size(); ++i)
            if (seen[i] == code && report_pcs[i] == pc)
                return true;
        return false;
    });
    // The log must be unlocked first: the emulation thread may be waiting in record() while it
    // holds the frame lock, and each thread would then wait for the other.
    held.unlock();
    wait_for_frames_to_end();
    return found;
}

// The count is a running total: without a clear in between, waiting for a second report means
// passing 2, not 1.
bool callback_log::wait_for(int32_t code, int count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> held(lock);
    const bool seen_all = arrived.wait_for(held, limit, [&] {
        int n = 0;
        for (int32_t c : seen)
            n += c == code;
        return n >= count;
    });
    held.unlock();
    wait_for_frames_to_end();
    return seen_all;
}

std::vector<int32_t> callback_log::codes()
{
    std::lock_guard<std::mutex> guard(lock);
    return seen;
}

std::vector<uint32_t> callback_log::pcs()
{
    std::lock_guard<std::mutex> guard(lock);
    return report_pcs;
}

void callback_log::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    seen.clear();
    report_pcs.clear();
}

callback_log core_test::log;
std::function<int32_t(int32_t)> core_test::on_report;

// The hook runs before the report is recorded, so a test woken by the log can rely on the hook's
// results being there.
int32_t core_test::callback(int32_t code, int32_t)
{
    int32_t answer = 1;
    if (on_report)
        answer = on_report(code);
    cpu_register_block r{};
    vantrix().GetCPURegister(&r);
    log.record(code, r.pc);
    return answer;
}

// Log and hook are reset before the start, since the core may report as soon as it runs.
void core_test::SetUp()
{
    log.clear();
    on_report = nullptr;
    ASSERT_EQ(core.InitKESTROM(callback), 1);
}

void core_test::TearDown()
{
    EXPECT_EQ(core.DestroyKESTROM(), 1);
    on_report = nullptr;
}

void core_test::load_program()
{
    const std::vector<uint8_t> image = program_image();
    ASSERT_GT(image.size(), PROGRAM_BRANCH);
    log.clear();
    ASSERT_EQ(core.LoadROM(image.data(), static_cast<int32_t>(image.size())), 1);
    // A report from before the load (the start without a cartridge) is at 0.
    ASSERT_TRUE(log.wait_for_at(DEBUG_CODE_PAUSED, PROGRAM_START));
    ASSERT_EQ(core.IsCPUHalted(), 1);
    log.clear();
}

// EXPECT is used because ASSERT needs a function that returns void.
cpu_register_block core_test::registers()
{
    cpu_register_block r{};
    EXPECT_EQ(core.GetCPURegister(&r), 1);
    return r;
}

void core_test::run_for_turns(int turns)
{
    ASSERT_GE(core.SetBreakPoint(PROGRAM_READ, BREAK_AUTO_SAVE, 0, 1), 0);
    ASSERT_EQ(core.RunKESTROM(), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_AUTO_SAVE, turns));
    ASSERT_GE(core.DeleteBreakPoint(PROGRAM_READ), 0);  // under the frame lock: no report is on its way
    log.clear();
}

// Reads the whole register block first, so that writing it back changes nothing but PC and D0.
void core_test::set_pc_d0(uint32_t pc, uint32_t d0)
{
    cpu_register_block r = registers();
    r.pc = pc;
    r.data_reg[0] = d0;
    ASSERT_EQ(core.SetCPURegister(&r), 1);
}
