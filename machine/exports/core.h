// What the exports share inside the core.
#pragma once

#define VANTRIX_CORE_BUILD 1
#include "m68k.h"
#include "md_machine.h"
#include "md_watch.h"
#include "render.h"
#include "vantrix.h"

#include <cstdint>

// The shared names must agree with the public header's promises.
static_assert(sizeof(cpu_register_block) == 4172);
static_assert(sizeof(break_point_status) == 12 && sizeof(watch_point_status) == 12);

// The machine when it was built completely, else null.
md_machine* core_machine();
// Halted: debug_state has its halt bit; tested once per write.
bool core_halted();
