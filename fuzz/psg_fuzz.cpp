// The PSG on any stream of writes, each followed by an update of a few samples.
#include "psg.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int32_t CLOCK = psg_console_clock;
constexpr int32_t RATE = 22050;
constexpr int MAX_SAMPLES = 64;
constexpr size_t MAX_WRITES = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size / 2 > MAX_WRITES)
        return -1;
    psg_init(CLOCK, RATE);
    int16_t buffer[MAX_SAMPLES] = {};
    for (size_t i = 0; i + 1 < size; i += 2) {
        psg_write(data[i]);
        psg_update(buffer, data[i + 1] % MAX_SAMPLES);
    }
    return 0;
}
