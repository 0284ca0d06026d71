/*
 * Replays a parsed log on the two sound chips and streams the result to a WAV file.
 * gym_render_file reads and parses the log before it checks or opens the output, so a damaged log
 * never reaches the output. render_log then sends register writes to the chips and renders 368
 * samples at each frame end. Chip state carries over from frame to frame, so commands must be
 * applied in log order.
 */
#include "gym_render.h"

#include <array>

#include "fileio.h"
#include "psg.h"
#include "wav_file.h"
#include "ym2612.h"
#include "ym2612_clock.h"

namespace {

using fm = ym2612_core_build;

void write_fm(unsigned part, uint8_t reg, uint8_t value)
{
    // The address must precede the data, which goes to the register last selected. Part 0 uses
    // ports 0 and 1, part 1 uses ports 2 and 3.
    ym2612_port_write<fm>(part * 2, reg);
    ym2612_port_write<fm>(part * 2 + 1, value);
}

void apply(const gym_command& c)
{
    switch (c.kind) {
    case gym_fm_part0: write_fm(0, c.reg, c.value); break;
    case gym_fm_part1: write_fm(1, c.reg, c.value); break;
    case gym_psg: psg_write(c.value); break;
    case gym_frame_end: break;
    }
}

// One frame's sound as the console mixes it: the PSG into the left side,
// copied to the right, then the FM chip added into both.
bool render_frame(fileio::wav_output& wav)
{
    std::array<int16_t, gym_frame_samples> left{}, right{};
    psg_update(left.data(), gym_frame_samples);
    // The copy has to come before the FM render, which adds into both buffers; done later, it
    // would overwrite the FM sound on the right.
    right = left;
    int16_t* const buffers[2] = {left.data(), right.data()};
    ym2612_render<fm>(buffers, gym_frame_samples);
    return fileio::wav_write_sides(wav, left.data(), right.data(), gym_frame_samples);
}

bool render_log(const gym_log& log, fileio::wav_output& wav)
{
    // Both chips are set up anew for each log. Writes after the last frame end are applied but not
    // heard.
    ym2612_init<fm>(ym2612_console_clock, gym_sample_rate);
    psg_init(psg_console_clock, int32_t(gym_sample_rate));
    for (const gym_command& c : log.commands) {
        if (c.kind == gym_frame_end) {
            if (!render_frame(wav))
                return false;
        } else {
            apply(c);
        }
    }
    return true;
}

}  // namespace

bool gym_render_file(const std::string& in, const std::string& out, std::string& error)
{
    static_assert(gym_sample_rate == fileio::wav_rate);
    std::vector<uint8_t> bytes;
    gym_log log;
    const fileio::result read = fileio::read_file(in, gym_max_file_bytes, bytes);
    if (!read) {
        error = read.message;
        return false;
    }
    if (!gym_parse(bytes, log, error)) {
        error = in + ": " + error;
        return false;
    }
    fileio::result r = fileio::check_outputs({in}, {out});
    // Widened to 64 bits before multiplying; 60 GYM frames are checked as 22080 WAV frames.
    if (r)
        r = fileio::wav_check_frames(out, uint64_t(log.frames) * gym_frame_samples);
    fileio::wav_output wav;
    if (r && fileio::wav_begin(wav, out)) {
        render_log(log, wav);
        r = fileio::wav_finish(wav);
    } else if (r) {
        r = wav.file.state;
    }
    error = r.message;
    return r.ok;
}
