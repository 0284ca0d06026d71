// The 68000 core on random code: the input is placed at the test bus's code
// address with every exception vector leading to a NOP, and run for a fixed
// number of slices with the interrupt level stepping through 0-7.
#include "test_cpu.h"

#include <cstring>

namespace {

constexpr size_t MAX_CODE = TEST_VECTOR_AREA - TEST_CODE;  // stays clear of the vector targets
constexpr int SLICES = 64;
constexpr int32_t SLICE_BUDGET = 488;  // a half line of the console
constexpr uint32_t IRQ_LEVELS = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_CODE)
        return -1;
    test_cpu_setup(TEST_CODE);
    if (size)
        std::memcpy(test_bus_memory() + TEST_CODE, data, size);
    for (int s = 0; s < SLICES; ++s) {
        m68k_set_irq_level(static_cast<uint32_t>(s) % IRQ_LEVELS);
        m68k_run_slice(SLICE_BUDGET);
    }
    return 0;
}
