// GYM register logs: an optional 428-byte header starting "GYMX", then
// one-byte commands: 0x00 ends a 1/60 s frame, 0x01 r v and 0x02 r v write
// register r of FM part 0 or 1, 0x03 v writes the PSG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum gym_command_kind : uint8_t {
    gym_frame_end = 0x00,
    gym_fm_part0 = 0x01,
    gym_fm_part1 = 0x02,
    gym_psg = 0x03,
};

struct gym_command {
    gym_command_kind kind;
    uint8_t reg;    // FM register; 0 for the others
    uint8_t value;  // FM or PSG value; 0 for a frame end
};

struct gym_log {
    std::vector<gym_command> commands;
    size_t frames = 0;
};

constexpr size_t gym_header_size = 428;
constexpr size_t gym_packed_size_offset = 424;
// Larger logs are refused before they are read: 64 MB is hours of sound.
constexpr uint64_t gym_max_file_bytes = uint64_t{64} << 20;

// Decodes a whole file. On a damaged file returns false with a message that
// names the offset and the fault.
bool gym_parse(const std::vector<uint8_t>& bytes, gym_log& log, std::string& error);
