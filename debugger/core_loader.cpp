#include "core_api.h"

#include <dlfcn.h>

#include <iterator>
#include <string_view>
#include <type_traits>

namespace {

// Puts a looked-up address into its slot, as the slot's own type.
template <auto Slot>
void store_slot(core_api& api, void* function)
{
    api.*Slot = reinterpret_cast<std::remove_reference_t<decltype(api.*Slot)>>(function);
}

// A slot's place in a table that exists only for the check below: the
// compiler compares places inside one object while it compiles, while the
// addresses of distinct functions or objects it will not compare in every
// build (the sanitizer builds refuse).
constexpr core_api slot_places{};

template <auto Slot>
constexpr const void* slot_place()
{
    return &(slot_places.*Slot);
}

struct core_binding {
    const char* name;  // as the library exports it
    void (*store)(core_api&, void*);
    const void* slot;  // its place in slot_places
};

template <auto Slot>
constexpr core_binding bind_as(const char* name)
{
    return {name, store_slot<Slot>, slot_place<Slot>()};
}

// Every slot of core_api, under the name of the export it holds.
constexpr core_binding bindings[] = {
    bind_as<&core_api::InitKESTROM>("InitKESTROM"),
    bind_as<&core_api::DestroyKESTROM>("DestroyKESTROM"),
    bind_as<&core_api::LoadROM>("LoadROM"),
    bind_as<&core_api::ResetKESTROM>("ResetKESTROM"),
    bind_as<&core_api::RunKESTROM>("RunKESTROM"),
    bind_as<&core_api::SetSingleStep>("SetSingleStep"),
    bind_as<&core_api::IsCPUHalted>("IsCPUHalted"),
    bind_as<&core_api::SetExceptionDebug>("SetExceptionDebug"),
    bind_as<&core_api::SetBreakPoint>("SetBreakPoint"),
    bind_as<&core_api::DeleteBreakPoint>("DeleteBreakPoint"),
    bind_as<&core_api::GetBreakStatueWithIndex>("GetBreakStatueWithIndex"),
    bind_as<&core_api::GetBreakNumber>("GetBreakNumber"),
    bind_as<&core_api::SetWatchPoint>("SetWatchPoint"),
    bind_as<&core_api::DeleteWatchPoint>("DeleteWatchPoint"),
    bind_as<&core_api::GetWatchNumber>("GetWatchNumber"),
    bind_as<&core_api::GetWatchStatueWithIndex>("GetWatchStatueWithIndex"),
    bind_as<&core_api::GetCPURegister>("GetCPURegister"),
    bind_as<&core_api::SetCPURegister>("SetCPURegister"),
    bind_as<&core_api::m68k_disassemble>("m68k_disassemble"),
    bind_as<&core_api::GetVDPPalette>("GetVDPPalette"),
    bind_as<&core_api::GetVDPRegister>("GetVDPRegister"),
    bind_as<&core_api::SetLayerControl>("SetLayerControl"),
    bind_as<&core_api::GetScreenShot>("GetScreenShot"),
    bind_as<&core_api::ReadWRAM>("ReadWRAM"),
    bind_as<&core_api::ReadCardROM>("ReadCardROM"),
    bind_as<&core_api::GetFMRegister>("GetFMRegister"),
};

// Each slot is bound once: as many lines as slots, no slot or name twice.
constexpr bool each_slot_once()
{
    for (size_t i = 0; i < std::size(bindings); ++i)
        for (size_t j = i + 1; j < std::size(bindings); ++j)
            if (bindings[i].slot == bindings[j].slot ||
                std::string_view(bindings[i].name) == bindings[j].name)
                return false;
    return std::size(bindings) * sizeof(void (*)()) == sizeof(core_api);
}
static_assert(each_slot_once(), "every slot of core_api needs exactly one line in bindings");

int bind_all(void* lib, core_api& api, std::string& missing)
{
    for (const core_binding& b : bindings) {
        void* f = dlsym(lib, b.name);
        if (!f) {
            missing = b.name;
            return 0;
        }
        b.store(api, f);
    }
    return 1;
}

}  // namespace

std::vector<std::string> core_library_candidates(const std::string& program_dir)
{
    const std::string name = "libvantrix.so";
    return {program_dir + "/" + name, program_dir + "/../lib/" + name};
}

int load_core_library(const std::vector<std::string>& candidates, core_api& api, std::string& error)
{
    std::string tried;
    for (const std::string& path : candidates) {
        void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            tried += "\n" + path;
            continue;
        }
        core_api bound{};
        std::string missing;
        if (!bind_all(lib, bound, missing)) {
            dlclose(lib);
            error = "The core library " + path + " lacks the function " + missing + ".";
            return 0;
        }
        api = bound;  // the library stays loaded for the rest of the run
        return 1;
    }
    error = "Cannot find the core library libvantrix.so. Looked for it at:" + tried;
    return 0;
}
