/*
 * Turns the bytes of a GYM log into a list of commands and a frame count. gym_parse first has
 * command_start find where the commands begin, then walks them one at a time, with operand_count
 * giving each one's length. The first fault stops the walk with a message, and `log` then holds
 * the commands decoded before it.
 */
#include "gym_log.h"

#include <cstdio>
#include <cstring>

namespace {

// Operand bytes of each known command.
int operand_count(uint8_t command)
{
    // -1 marks an unknown command, since 0 is a valid count for the frame end.
    switch (command) {
    case gym_frame_end: return 0;
    case gym_fm_part0:
    case gym_fm_part1: return 2;
    case gym_psg: return 1;
    default: return -1;
    }
}

std::string at_offset(size_t offset, const char* what, unsigned byte)
{
    char text[96];
    std::snprintf(text, sizeof text, "offset %zu: %s 0x%02X", offset, what, byte);
    return text;
}

// Where the commands start, or false for a damaged or packed header.
bool command_start(const std::vector<uint8_t>& bytes, size_t& start, std::string& error)
{
    start = 0;
    // Without the magic the file is taken as bare commands from byte 0; this also covers an empty
    // file and one under four bytes.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "GYMX", 4) != 0)
        return true;
    if (bytes.size() < gym_header_size) {
        error = "GYMX header cut short: " + std::to_string(bytes.size()) + " of 428 bytes";
        return false;
    }
    const uint8_t* p = bytes.data() + gym_packed_size_offset;
    uint32_t packed = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    if (packed != 0) {
        error = "packed (compressed) GYM files are not supported";
        return false;
    }
    start = gym_header_size;
    return true;
}

}  // namespace

bool gym_parse(const std::vector<uint8_t>& bytes, gym_log& log, std::string& error)
{
    log = gym_log{};
    size_t p = 0;
    if (!command_start(bytes, p, error))
        return false;
    while (p < bytes.size()) {
        const size_t at = p;
        const uint8_t command = bytes[p++];
        const int operands = operand_count(command);
        if (operands < 0) {
            error = at_offset(at, "unknown command", command);
            return false;
        }
        // Compares with the bytes left, which cannot wrap because p never passes the size. For 00
        // 01 28, one byte is left after the command at offset 1 and two are needed.
        if (bytes.size() - p < size_t(operands)) {
            error = at_offset(at, "cut short: command", command);
            return false;
        }
        gym_command c{gym_command_kind(command), 0, 0};
        if (operands == 2)
            c.reg = bytes[p++];
        if (operands >= 1)
            c.value = bytes[p++];
        if (command == gym_frame_end)
            ++log.frames;
        // Frame ends are stored too, as the renderer produces sound when it meets one.
        log.commands.push_back(c);
    }
    return true;
}
