/*
 * Builds the debugger's report and log texts as strings; writing them out is left to the callers.
 * Lines end in a bare line feed until with_crlf puts a carriage return before each one.
 */
#include "report_text.h"

#include <cstdio>

namespace {

// The fixed eight-character name in the report's first line.
constexpr const char* REPORT_TAG = "Debugger";

template <class... A>
void append(std::string& out, const char* format, A... args)
{
    // A formatted piece is cut at 511 characters; text of unknown length, such as a path, is
    // therefore added with += instead.
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    out += line;
}

}  // namespace

std::string bug_report_text(const cpu_register_block& block, const uint8_t* wram)
{
    std::string out;
    out.reserve(0x10000 * 3 + 4096 * 8 + 1024 * 32);
    out += std::string("This file is generate by Sondrel.exe (") + REPORT_TAG + ")\n";
    out += std::string(55, '#') + "\n";
    out += "WRAM List:";
    for (int i = 0; i < WRAM_SIZE; ++i) {
        // Sixteen bytes to a line: a multiple of 16 starts a new line with its offset, other bytes
        // follow a comma.
        if (i % 16 == 0)
            append(out, "\n\t%04X\t", i);
        else
            out += ",";
        append(out, "%02X", wram[i]);
    }
    out += "\n";
    out += std::string(55, '#') + "\n";
    out += "PCRegister History:\n";
    for (int i = 0; i < VANTRIX_HISTORY_SIZE; ++i) {
        // Walks the ring backwards from the slot before pc_history_next. Unsigned wrap and the
        // mask handle the start: with next 0 and i 0, -1 becomes slot 1023.
        const unsigned slot = (block.pc_history_next - i - 1u) & 0x3FFu;
        append(out, "\tPCRegister#%04d:%08X\n", i, static_cast<unsigned>(block.pc_history[slot]));
    }
    return out;
}

std::string rom_load_log_text(const std::string& path, long long size)
{
    std::string out = std::string(60, '#') + "\n";
    out += "Open a ROM File:" + path;
    append(out, "(FileSize:%lld)\n", size);
    return out;
}

std::string statistics_log_text(const auto_save_statistics& stats)
{
    // Without hits the result is empty, with not even the rule line.
    if (stats.hits.empty())
        return {};
    std::string out = "\n" + std::string(60, '#') + "\n";
    append(out, "Found %d Breakpoint.\n", static_cast<int>(stats.hits.size()));
    for (const auto_save_hit& hit : stats.hits) {
        append(out, "\tBreakPoint At %08X:(%d)\n", static_cast<unsigned>(hit.pc),
               static_cast<int>(hit.hit_count));
        if (hit.entries.empty())
            continue;
        append(out, "\t\tEntry List:(%d)\n", static_cast<int>(hit.entries.size()));
        for (size_t j = 0; j < hit.entries.size(); ++j)
            append(out, "\t\t\tEntry Point%04d:%08X(%d)\n", static_cast<int>(j),
                   static_cast<unsigned>(hit.entries[j].address),
                   static_cast<int>(hit.entries[j].count));
    }
    return out;
}

std::string with_crlf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
