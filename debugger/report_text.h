// The texts of the two files the debugger writes: the bug report and the
// debug log "DebugInfo.txt". Built with '\n'; the writers store each line
// feed as a carriage return and a line feed.
#pragma once

#include "auto_save_stats.h"
#include "vantrix.h"

#include <cstdint>
#include <string>

constexpr int WRAM_SIZE = 0x10000;

std::string bug_report_text(const cpu_register_block& block, const uint8_t* wram);
std::string rom_load_log_text(const std::string& path, long long size);
// Empty when no auto-save break point was reached.
std::string statistics_log_text(const auto_save_statistics& stats);

// '\n' -> "\r\n".
std::string with_crlf(const std::string& text);
