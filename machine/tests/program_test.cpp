// Console programs run through vantrix_headless; each leaves its results in
// work RAM (console byte order from 0xFF0000), video RAM or the sound.
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// What one run left behind. The offsets count from the start of work RAM, and at() throws when the
// dump is missing or short, so a failed run cannot read stray memory.
struct run_result {
    int status = -1;
    std::string output;  // stdout and stderr
    std::vector<uint8_t> wram, vram, cram, wav, picture;

    uint8_t byte(uint32_t offset) const { return wram.at(offset); }
    uint16_t word(uint32_t offset) const { return uint16_t(byte(offset) << 8 | byte(offset + 1)); }
    uint32_t lng(uint32_t offset) const { return uint32_t(word(offset)) << 16 | word(offset + 2); }
};

std::string program(const std::string& name)
{
    return std::string(MACHINE_PROGRAM_DIR) + "/machine_" + name + ".bin";
}

// Runs the headless program through the shell and gathers everything it writes. A file it did not
// write comes back as an empty vector, so callers check status before contents.
run_result run(const std::string& rom, const std::string& options = "--frames 10")
{
    const fileio_test::scratch_dir dir;
    const std::string base = dir / "run";
    const std::string files[] = {base + ".wram", base + ".vram", base + ".cram",
                                 base + ".wav",  base + ".bmp",  base + ".out"};
    // Only the ROM path is quoted: options must stay open to word splitting, since a string such
    // as --frames 10 holds several arguments.
    const std::string command = std::string(HEADLESS_PROGRAM) + " '" + rom + "' " + options +
                                " --wram " + files[0] + " --vram " + files[1] + " --cram " + files[2] +
                                " --wav " + files[3] + " --picture " + files[4] + " > " + files[5] +
                                " 2>&1";
    run_result r;
    const int raw = std::system(command.c_str());
    // A program killed by a signal has no exit code; -1 keeps it apart from the codes 0, 1 and 2
    // that the tests expect.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::vector<uint8_t> out = read_file(files[5]);
    r.output.assign(out.begin(), out.end());
    r.wram = read_file(files[0]);
    r.vram = read_file(files[1]);
    r.cram = read_file(files[2]);
    r.wav = read_file(files[3]);
    r.picture = read_file(files[4]);
    return r;
}

std::vector<uint8_t> bytes_at(const std::vector<uint8_t>& memory, uint32_t offset, uint32_t n)
{
    return {memory.begin() + offset, memory.begin() + offset + n};
}

// A program's end marker: tests require it before they compare results, so a program that stopped
// early fails on one clear check.
constexpr uint16_t DONE = 0x600D;

TEST(machine_programs, ByteMapSaveRamZ80BusAndPads)
{
    // Pressed buttons are 0 bits: 0xF303F with bits 0, 4, 12 and 18 cleared gives 0xB202E.
    const run_result r = run(program("bytemap"), "--frames 2 --pad1 B202E");  // Up, B, A, X pressed
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.word(0x22), DONE);
    const std::vector<uint8_t> want = {
        'S',  'M',  0x00, 'S',   // cartridge, past the image, write ignored
        0x5A, 0xA5, 0x12, 0x34,  // work RAM mirrors
        0x01, 0xFF, 0xFF, 0x00,  // version (Japan only), 0xA11000, 0xA11201, 0xA10000
        0x00, 0x77, 0xBE, 0xEF,  // save RAM zeroed, then written
        0x00, 0x01, 0x00, 0x99,  // Z80 held, released, held; Z80 RAM
        0x00, 0x00, 0x00, 0x00,  // no Z80 RAM mirror; 0xA04001
        0x6E, 0x22, 0x6E, 0x22, 0x6E, 0x20, 0x6B, 0x2F, 0x6E, 0x33,  // pad protocol; pad 2
    };
    EXPECT_EQ(bytes_at(r.wram, 0, uint32_t(want.size())), want);
}

TEST(machine_programs, OddWordAccessesRaiseTheAddressErrorAndComplete)
{
    const run_result r = run(program("address_error"), "--frames 1");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.word(0x0E), DONE);
    EXPECT_EQ(r.word(0x00), 0x2233) << "the read gives the bytes at the odd address";
    EXPECT_EQ(bytes_at(r.wram, 0x02, 3), (std::vector<uint8_t>{0xFF, 0xAB, 0xCD}))
        << "the write lands there";
    // Two frames: status register, then the pc of the next instruction.
    EXPECT_EQ(r.word(0x20), 0x2700);
    // The expected pc values come from the program itself, which leaves them at 0x06 and 0x0A, so
    // the test needs no address from the assembled image.
    EXPECT_EQ(r.lng(0x22), r.lng(0x06));
    EXPECT_EQ(r.word(0x26), 0x2700);
    EXPECT_EQ(r.lng(0x28), r.lng(0x0A));
}

TEST(machine_programs, HorizontalAndVerticalInterrupts)
{
    const int frames = 16;
    const run_result r = run(program("interrupts"), "--frames " + std::to_string(frames));
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.word(0x10), DONE);
    // The program logs its running H-int count at every V-int, so the difference of two neighbours
    // is the number of H-ints in one frame.
    auto hcount_at_vint = [&](uint32_t k) { return r.lng(0x40 + 4 * k); };
    // Register 10 = 0: lines 1-261 but 260, whose H-int meets the V-int's mask.
    EXPECT_EQ(hcount_at_vint(2) - hcount_at_vint(1), 260u);
    EXPECT_EQ(hcount_at_vint(3) - hcount_at_vint(2), 260u);
    // Register 10 = 3 from the third V-int on: line 261 once, then lines 4, 8 ... 256.
    EXPECT_EQ(hcount_at_vint(4) - hcount_at_vint(3), 65u);
    EXPECT_EQ(hcount_at_vint(5) - hcount_at_vint(4), 64u);
    EXPECT_EQ(hcount_at_vint(6) - hcount_at_vint(5), 64u);
    // The V-ints refused under mask 7 are lost, not taken when the mask drops.
    EXPECT_EQ(r.lng(0x08), 6u);
    EXPECT_EQ(r.lng(0x0C), 6u);
    const uint32_t vints = r.lng(0x04);
    // With 16 frames the count must land between 7 and 14: more than 6 proves that interrupts come
    // back, at most 14 that the refused ones stayed lost.
    EXPECT_GT(vints, 6u) << "V-ints resume";
    EXPECT_LE(vints, uint32_t(frames) - 2) << "at least two were lost";
}

TEST(machine_programs, VdpPortsAndDma)
{
    const run_result r = run(program("vdp"), "--frames 1");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.word(0x08), DONE);
    ASSERT_EQ(r.vram.size(), 0x10000u);
    ASSERT_EQ(r.cram.size(), 0x80u);
    EXPECT_EQ(r.word(0x00), 0x1234);
    EXPECT_EQ(r.word(0x02), 0x5678);
    EXPECT_EQ(r.word(0x04), 0xEE00) << "CRAM 0x7F wrapped to 0";
    EXPECT_EQ(r.word(0x06), 0x0123);
    EXPECT_EQ(r.cram[0x7F], 0x0E);
    EXPECT_EQ(bytes_at(r.vram, 0x100, 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(bytes_at(r.vram, 0x200, 2), (std::vector<uint8_t>{0x55, 0x55}))
        << "byte write on both halves";
    EXPECT_EQ(bytes_at(r.vram, 0x300, 4), (std::vector<uint8_t>{0x22, 0x22, 0, 0})) << "increment 0";
    EXPECT_EQ(bytes_at(r.vram, 0x400, 8),
              (std::vector<uint8_t>{0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0, 0}))
        << "68000 to VRAM, then the armed write dropped";
    // Built as four words of 0xABCD, four of 0x1111 and a zero word, 18 bytes in all; the zeros
    // show that the fill stopped in time.
    std::vector<uint8_t> fill;
    for (int i = 0; i < 4; ++i)
        fill.insert(fill.end(), {0xAB, 0xCD});
    for (int i = 0; i < 4; ++i)
        fill.insert(fill.end(), {0x11, 0x11});
    fill.insert(fill.end(), {0, 0});
    EXPECT_EQ(bytes_at(r.vram, 0x500, 18), fill) << "the fill repeats at every data write";
    EXPECT_EQ(bytes_at(r.vram, 0x600, 6), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 0, 0}))
        << "copy";
    EXPECT_EQ(bytes_at(r.vram, 0x700, 2), (std::vector<uint8_t>{0, 0})) << "length 0";
    EXPECT_EQ(bytes_at(r.vram, 0x800, 6), (std::vector<uint8_t>{0x77, 0x77, 0x88, 0x88, 0, 0}))
        << "the register word became the command's second word";
}

TEST(machine_programs, CountersMoveWithTheLines)
{
    const run_result r = run(program("counters"), "--frames 1");
    ASSERT_EQ(r.status, 0) << r.output;
    const uint32_t samples = 1000;
    ASSERT_EQ(r.word(2 * samples), DONE);
    // H values seen on the current line, emptied when the line changes. The counter may step once
    // inside a line, hence at most two.
    std::set<uint8_t> h_of_line;
    int32_t line = 0;
    for (uint32_t i = 0; i < samples; ++i) {
        const uint8_t v = r.byte(2 * i), h = r.byte(2 * i + 1);
        // The line may stay or advance by one; a jump or a step back fails. The first sample must
        // therefore be 0 or 1.
        ASSERT_TRUE(v == line || v == line + 1) << "sample " << i;
        if (v != line) {
            line = v;
            h_of_line.clear();
            EXPECT_GE(h, 0xE4) << "a line starts in its horizontal blank, sample " << i;
        }
        h_of_line.insert(h);
        EXPECT_LE(h_of_line.size(), 2u) << "the counter moves only when a slice ends, line " << line;
    }
    // Without this a V counter stuck at 0 would pass the loop.
    EXPECT_GT(line, 10);
}

TEST(machine_programs, Z80RunsTheYm2612AndReachesThe68000)
{
    const int frames = 10;
    const run_result r = run(program("z80_side"), "--frames " + std::to_string(frames));
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.byte(0x211), 0x5A) << "the Z80 ran";
    EXPECT_EQ(bytes_at(r.wram, 0x200, 6), (std::vector<uint8_t>{0x00, 0x01, 0x00, 0x02, 'S', 0xC7}))
        << "timer flags, then cartridge bytes through bank 0";
    EXPECT_EQ(r.byte(0x210), frames) << "one Z80 interrupt a frame";
    // The DAC at full level through part 1: the last frame's samples, both channels.
    ASSERT_EQ(r.wav.size(), 44u + uint32_t(frames) * 368 * 4);
    for (uint32_t i = 0; i < 2 * 368; ++i) {
        // Two bytes a sample and two channels make 4 * 368 = 1472 bytes a frame; counting back
        // from the end skips the earlier frames, where the DAC may not be at its level yet.
        const uint32_t at = uint32_t(r.wav.size()) - 4 * 368 + 2 * i;
        // WAV samples are little-endian: 127 << 7 is 16256, stored as 0x80, 0x3F.
        ASSERT_EQ(int16_t(r.wav[at] | r.wav[at + 1] << 8), 127 << 7) << i;
    }
}

TEST(machine_runner, RunsTheExampleAndWritesItsFiles)
{
    const run_result r = run(EXAMPLE_ROM, "");
    ASSERT_EQ(r.status, 0) << r.output;
    // Searching back from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.output.rfind("frames 60 pc 0x", 0), 0u) << r.output;
    EXPECT_EQ(r.wram.size(), 0x10000u);
    EXPECT_EQ(r.wav.size(), 44u + 60 * 368 * 4);
    // A 54-byte header and three bytes a pixel: 215094 bytes. A row of 960 bytes is a multiple of
    // four and needs no padding.
    ASSERT_EQ(r.picture.size(), 54u + 320 * 224 * 3);
    EXPECT_EQ(r.picture[0], 'B');
    EXPECT_EQ(r.picture[1], 'M');
}

TEST(machine_runner, ExampleCountsItsVerticalInterrupts)
{
    const run_result r = run(EXAMPLE_ROM, "--frames 60");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.lng(0x00), 60u) << "frame_count, the example's first variable";
    EXPECT_EQ(r.cram[0] << 8 | r.cram[1], 0x0E40) << "its backdrop colour";
}

TEST(machine_runner, RefusesBadRomsAndOptions)
{
    const fileio_test::scratch_dir dir;
    const std::string empty = dir / "empty.bin";
    std::ofstream(empty, std::ios::binary).close();
    const struct {
        std::string rom, options;
        int status;
        const char* message;
    } cases[] = {
        {"/nonexistent/rom.bin", "", 1, "cannot read ROM"},
        {empty, "", 1, "not a ROM image"},
        {program("counters"), "--frames x", 2, "bad option --frames"},
        {program("counters"), "--frames +5", 2, "bad option --frames"},
        {program("counters"), "--pad1", 2, "bad option --pad1"},
        {program("counters"), "--pad1 +B202E", 2, "bad option --pad1"},
        {program("counters"), "--colour FILE", 2, "bad option --colour"},
    };
    for (const auto& c : cases) {
        const run_result r = run(c.rom, c.options);
        EXPECT_EQ(r.status, c.status) << c.rom << ' ' << c.options;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

}  // namespace
