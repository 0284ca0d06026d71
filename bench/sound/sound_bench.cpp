// Speed of six-channel FM rendering in both builds. The counter
// "sound_s_per_s" is the seconds of sound rendered per host second (one
// core); real time is 1.
#include <benchmark/benchmark.h>

#include <vector>

#include "ym2612.h"
#include "ym2612_clock.h"

namespace {

constexpr uint32_t rate_hz = 22050;
constexpr int frame_samples = 368;  // one console frame at 22050 Hz
constexpr int frame_lines = 262;
constexpr int quarter_frames = 256;  // the preview's render unit

// Sends the register number to the part's even port, then the value to the odd port after it:
// ports 0 and 1 for part 0, 2 and 3 for part 1. The order matters, since the data goes to the
// register selected last.
template <class B>
void write(unsigned part, unsigned reg, uint8_t value)
{
    ym2612_port_write<B>(part * 2, uint8_t(reg));
    ym2612_port_write<B>(part * 2 + 1, value);
}

// All six channels sounding: four operators each with feedback, held notes.
template <class B>
void six_channel_chord()
{
    for (int ch = 0; ch < 6; ++ch) {
        // Each part serves three channels: channel 4 becomes part 1, c 1.
        unsigned part = unsigned(ch / 3), c = unsigned(ch % 3);
        for (unsigned slot = 0; slot < 4; ++slot) {
            write<B>(part, 0x30 + 4 * slot + c, uint8_t(0x01 + slot));
            // This is attenuation, so the last slot, an output in every algorithm, is the loudest.
            write<B>(part, 0x40 + 4 * slot + c, uint8_t(slot == 3 ? 0x08 : 0x20));
            write<B>(part, 0x50 + 4 * slot + c, 0x1F);
            write<B>(part, 0x60 + 4 * slot + c, 0x05);
            // With a second decay rate of zero, a held note stays at its sustain level instead of
            // fading out during a long run.
            write<B>(part, 0x70 + 4 * slot + c, 0x00);
            write<B>(part, 0x80 + 4 * slot + c, 0x2F);
        }
        write<B>(part, 0xB0 + c, uint8_t(0x30 | (ch % 8)));
        // The high byte must come first, as the chip latches it until the low byte is written.
        // Block 4 with high bits 2 gives channel 0 the frequency number 0x240, and each later
        // channel 16 more.
        write<B>(part, 0xA4 + c, uint8_t(4 << 3 | 2));
        write<B>(part, 0xA0 + c, uint8_t(0x40 + 16 * ch));
        // Key-on exists only in part 0, where bit 2 selects the upper three channels: channel 4 is
        // sent as 0xF5, with all four operators on.
        write<B>(0, 0x28, uint8_t(0xF0 | (part ? 4 : 0) | c));
    }
}

void set_rate(benchmark::State& state, int samples_per_iteration)
{
    // The library multiplies this value by the iterations and divides by the time; one 256-frame
    // iteration counts as about 0.0116 s of sound.
    state.counters["sound_s_per_s"] = benchmark::Counter(double(samples_per_iteration) / rate_hz,
                                                         benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ConverterBuild(benchmark::State& state)
{
    using B = ym2612_converter_build;
    ym2612_destroy<B>();
    ym2612_create<B>(3, ym2612_console_clock, rate_hz);
    six_channel_chord<B>();
    std::vector<int16_t> quarter(2 * quarter_frames);
    for (auto _ : state) {
        ym2612_render<B>(1, quarter.data(), int(quarter.size()));
        benchmark::DoNotOptimize(quarter.data());
    }
    set_rate(state, quarter_frames);
    ym2612_destroy<B>();
}
BENCHMARK(BM_ConverterBuild);

// The core build as the machine drives it: one frame's samples spread over
// its 262 lines.
void BM_CoreBuildPerLine(benchmark::State& state)
{
    using B = ym2612_core_build;
    ym2612_init<B>(ym2612_console_clock, rate_hz);
    six_channel_chord<B>();
    std::vector<int16_t> left(frame_samples), right(frame_samples);
    for (auto _ : state) {
        int done = 0;
        for (int line = 0; line < frame_lines; ++line) {
            // Rounding the running total, not each line's share, loses no samples: the first lines
            // get 1, 1 and 2, and the last always ends at 368.
            int upto = (line + 1) * frame_samples / frame_lines;
            int16_t* const buffers[2] = {left.data() + done, right.data() + done};
            ym2612_render<B>(buffers, upto - done);
            done = upto;
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    set_rate(state, frame_samples);
}
BENCHMARK(BM_CoreBuildPerLine);

// The same chord and sample count as the per-line run, so the difference shows the cost of
// splitting a frame into 262 calls.
void BM_CoreBuildPerFrame(benchmark::State& state)
{
    using B = ym2612_core_build;
    ym2612_init<B>(ym2612_console_clock, rate_hz);
    six_channel_chord<B>();
    std::vector<int16_t> left(frame_samples), right(frame_samples);
    int16_t* const buffers[2] = {left.data(), right.data()};
    for (auto _ : state) {
        ym2612_render<B>(buffers, frame_samples);
        benchmark::DoNotOptimize(left.data());
    }
    set_rate(state, frame_samples);
}
BENCHMARK(BM_CoreBuildPerFrame);

}  // namespace

BENCHMARK_MAIN();
