// The bug report's and the debug log's texts and the safe file writing.
#include "debug_files.h"
#include "report_text.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// std::getline drops the newline, and a final newline adds no empty element: "a\nb\n" gives two
// lines. The line counts below rest on that.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(bug_report, has_4096_ram_lines_and_the_history_newest_first)
{
    cpu_register_block block{};
    // Slot i holds 0x100000 + i and slot 5 is the next to be written, so slot 4 is the newest. The
    // report walks back from it and wraps round, which leaves slot 5, the oldest, for the last
    // line, #1023.
    block.pc_history_next = 5;
    for (uint32_t i = 0; i < VANTRIX_HISTORY_SIZE; ++i)
        block.pc_history[i] = 0x100000 + i;
    // The pattern i * 7 makes neighbouring bytes differ, so a shifted or swapped column would
    // show. The sixteenth byte is 15 * 7 = 105, the 69 that ends the first row.
    std::vector<uint8_t> wram(WRAM_SIZE);
    for (int i = 0; i < WRAM_SIZE; ++i)
        wram[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
    const std::vector<std::string> lines = lines_of(bug_report_text(block, wram.data()));
    ASSERT_EQ(lines.size(), 2u + 1 + 4096 + 1 + 1 + 1024);
    EXPECT_EQ(lines[0], "This file is generate by Sondrel.exe (Debugger)");
    EXPECT_EQ(lines[1], std::string(55, '#'));
    EXPECT_EQ(lines[2], "WRAM List:");
    EXPECT_EQ(lines[3], "\t0000\t00,07,0E,15,1C,23,2A,31,38,3F,46,4D,54,5B,62,69");
    EXPECT_EQ(lines[3 + 4095].substr(0, 6), "\tFFF0\t");
    // Six characters for tab, address and tab, then sixteen two-digit bytes with fifteen commas
    // between them: 53 in all.
    EXPECT_EQ(lines[3 + 4095].size(), 6u + 16 * 3 - 1);
    EXPECT_EQ(lines[3 + 4096], std::string(55, '#'));
    EXPECT_EQ(lines[3 + 4097], "PCRegister History:");
    EXPECT_EQ(lines[3 + 4098], "\tPCRegister#0000:00100004");
    EXPECT_EQ(lines.back(), "\tPCRegister#1023:00100005");
}

TEST(debug_log_text, rom_loads_and_statistics)
{
    EXPECT_EQ(rom_load_log_text("/x/a.bin", 131072),
              std::string(60, '#') + "\nOpen a ROM File:/x/a.bin(FileSize:131072)\n");
    // Empty statistics give no text at all, not even the line of '#' signs.
    EXPECT_EQ(statistics_log_text({}), "");
    auto_save_statistics stats;
    // Saves are counted per breakpoint and, below it, per entry point. The same pair twice makes
    // one entry with a count of 2, not two entries.
    record_auto_save(stats, 0x200, 0x1F0);
    record_auto_save(stats, 0x200, 0x1F0);
    record_auto_save(stats, 0x300, 0x2FE);
    EXPECT_EQ(statistics_log_text(stats), "\n" + std::string(60, '#') +
                                              "\nFound 2 Breakpoint.\n"
                                              "\tBreakPoint At 00000200:(2)\n"
                                              "\t\tEntry List:(1)\n"
                                              "\t\t\tEntry Point0000:000001F0(2)\n"
                                              "\tBreakPoint At 00000300:(1)\n"
                                              "\t\tEntry List:(1)\n"
                                              "\t\t\tEntry Point0000:000002FE(1)\n");
}

TEST(debug_files, safe_write_stores_crlf_and_replaces_only_when_done)
{
    const fileio_test::scratch_dir scratch;
    const fs::path dir = scratch.path();
    const fs::path file = dir / "r.rep";
    // The unnamed stream is closed at the end of this statement, so the old text is on disk before
    // it is replaced.
    std::ofstream(file) << "old";
    ASSERT_EQ(write_text_file_safely(file.string(), "a\nb\n"), 1);
    // Binary mode, so that no newline translation can hide the carriage returns.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "a\r\nb\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1)
        << "no temporary left";
    // A directory that does not exist is reported through the return value: 0 here, an empty name
    // from the next call.
    EXPECT_EQ(write_text_file_safely((dir / "none" / "r.rep").string(), "x"), 0);
    EXPECT_EQ(reserve_snap_name((dir / "none").string(), 0), "");

    debug_log log;
    log.open((dir / "none" / "DebugInfo.txt").string());
    EXPECT_FALSE(log.is_open());
    log.write("ignored\n");  // a log that could not be created is not written
}

}  // namespace
