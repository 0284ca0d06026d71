#include "gym_render.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "psg.h"
#include "wav_file.h"
#include "ym2612.h"
#include "ym2612_clock.h"

namespace {

using fm = ym2612_core_build;

bool read_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (f.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

void write_fm(unsigned part, uint8_t reg, uint8_t value)
{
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
bool render_frame(std::FILE* f)
{
    std::array<int16_t, gym_frame_samples> left{}, right{};
    psg_update(left.data(), gym_frame_samples);
    right = left;
    int16_t* const buffers[2] = {left.data(), right.data()};
    ym2612_render<fm>(buffers, gym_frame_samples);
    return wav_write_frames(f, left.data(), right.data(), gym_frame_samples);
}

bool render_log(const gym_log& log, std::FILE* f)
{
    ym2612_init<fm>(ym2612_console_clock, gym_sample_rate);
    psg_init(psg_console_clock, int32_t(gym_sample_rate));
    if (!wav_write_header(f, gym_sample_rate, uint32_t(log.frames * gym_frame_samples)))
        return false;
    for (const gym_command& c : log.commands) {
        if (c.kind == gym_frame_end) {
            if (!render_frame(f))
                return false;
        } else {
            apply(c);
        }
    }
    return true;
}

} // namespace

bool gym_render_file(const std::string& in, const std::string& out, std::string& error)
{
    std::vector<uint8_t> bytes;
    gym_log log;
    if (!read_file(in, bytes, error))
        return false;
    if (!gym_parse(bytes, log, error)) {
        error = in + ": " + error;
        return false;
    }
    constexpr size_t max_frames = (std::numeric_limits<uint32_t>::max() - wav_header_size) / (4 * gym_frame_samples);
    if (log.frames > max_frames) {
        error = in + ": too many frames for one WAV file";
        return false;
    }
    std::error_code ec;
    if (std::filesystem::equivalent(in, out, ec)) {
        error = "the output " + out + " is the input file";
        return false;
    }
    const std::string temp = out + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = render_log(log, f);
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(temp.c_str(), out.c_str()) == 0)
        return true;
    error = "cannot write " + out + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
}
