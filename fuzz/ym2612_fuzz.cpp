// The YM2612's port in both builds: the input is a stream of port writes
// (port, value) with a render of a few samples after each, the converter
// build into its interleaved buffer, the core build added into two buffers.
#include "ym2612.h"
#include "ym2612_clock.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr uint32_t CLOCK = ym2612_console_clock;
constexpr uint32_t RATE = 22050;
constexpr int CONVERTER_CHIPS = 2;
constexpr int MAX_SAMPLES = 64;
constexpr size_t MAX_WRITES = 4096;

using converter = ym2612_converter_build;
using core = ym2612_core_build;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size / 2 > MAX_WRITES)
        return -1;
    ym2612_destroy<converter>();
    if (ym2612_create<converter>(CONVERTER_CHIPS, CLOCK, RATE) != 0)
        return 0;
    ym2612_init<core>(CLOCK, RATE);
    int16_t interleaved[2 * MAX_SAMPLES];
    int16_t left[MAX_SAMPLES] = {}, right[MAX_SAMPLES] = {};
    int16_t* const buffers[2] = {left, right};
    for (size_t i = 0; i + 1 < size; i += 2) {
        const unsigned port = data[i] & 3;
        const int samples = (data[i] >> 2) % MAX_SAMPLES;
        ym2612_port_write<converter>(port, data[i + 1]);
        ym2612_port_write<core>(port, data[i + 1]);
        ym2612_render<converter>(1, interleaved, 2 * samples);
        ym2612_render<core>(buffers, samples);
    }
    return 0;
}
