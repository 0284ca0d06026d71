// The core's start and stop, shared by the exports and the library's exit.
#pragma once

#include <cstdint>

// DestroyKESTROM's work with a given wait; 1 when the thread ended (the
// output and input objects are then released), 0 when it is still running
// (they are kept for it).
int core_stop(uint32_t timeout_ms);
// Frees both point lists (points.cpp, under the lists' locks).
void core_free_points();
