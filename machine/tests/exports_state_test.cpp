// Registers, memories, the VDP's state, the FM shadow, the screen shot and
// the disassembler through the exported functions.
#include "exports_fixture.h"
#include "scratch_dir.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using exports_registers = core_test;
using exports_memory = core_test;
using exports_video = core_test;

// The flag word of cpu_register_block has its own layout: these five sit at bits 5 to 9, so X is
// 0x20 and C is 0x200. It is not the 68000's status register, where C is bit 0.
constexpr uint16_t FLAG_X = 1 << 5, FLAG_N = 1 << 6, FLAG_Z = 1 << 7, FLAG_V = 1 << 8, FLAG_C = 1 << 9;

// The number n is the count of DEBUG_CODE_PAUSED reports the log must have reached, not a number
// of steps to make. A test that steps twice therefore passes 1 and then 2.
void step(const vantrix_api& core, callback_log& log, int n)
{
    ASSERT_EQ(core.SetSingleStep(), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_PAUSED, n));
}

TEST_F(exports_registers, flags_follow_the_instruction_just_run)
{
    load_program();
    // Adding 1 to 0xFFFFFFFF gives 0 with a carry, so X, Z and C are set. As signed numbers it is
    // -1 + 1, which does not overflow, so V and N stay clear.
    set_pc_d0(PROGRAM_LOOP, 0xFFFFFFFF);  // addq.l #1,d0 carries out to 0
    step(core, log, 1);
    cpu_register_block r{};
    // Bits 10-15 go in set, because a block of zeros could not show whether the call left them
    // alone or cleared them.
    r.flags = 0xFC00;
    ASSERT_EQ(core.GetCPURegister(&r), 1);
    EXPECT_EQ(r.data_reg[0], 0u);
    EXPECT_EQ(r.flags & (FLAG_X | FLAG_N | FLAG_Z | FLAG_V | FLAG_C), FLAG_X | FLAG_Z | FLAG_C);
    EXPECT_EQ(r.flags & 0xFC00, 0xFC00) << "bits 10-15 are not written";
    EXPECT_EQ(r.pc, PROGRAM_WRITE);
    // The history is a ring of 1024 entries and pc_history_next is the slot to be filled next. The
    // unsigned subtraction and the mask also work at slot 0: 0 - 1 wraps and the mask gives 1023.
    EXPECT_EQ(r.pc_history[(r.pc_history_next - 1u) & 1023u], PROGRAM_LOOP);
}

TEST_F(exports_registers, written_flags_and_registers_come_back)
{
    load_program();
    cpu_register_block r = registers();
    r.data_reg[3] = 0xCAFEF00D;
    r.addr_reg[2] = 0x00FF8000;
    // This makes 0x196: 0x002, the value 5 in bits 2-4 (0x14), Z (0x080) and V (0x100). The
    // comparison below masks with 0x3FF because bits 10-15 are not part of what is read back.
    r.flags = static_cast<uint16_t>(0x0002 | (5 << 2) | FLAG_Z | FLAG_V);
    ASSERT_EQ(core.SetCPURegister(&r), 1);
    const cpu_register_block back = registers();
    EXPECT_EQ(back.data_reg[3], 0xCAFEF00Du);
    EXPECT_EQ(back.addr_reg[2], 0x00FF8000u);
    EXPECT_EQ(back.flags & 0x3FF, r.flags);
}

TEST_F(exports_registers, writes_are_refused_while_running)
{
    load_program();
    run_for_turns(2);
    cpu_register_block r{};
    // An address far from the loop, so that a refused write that still changed the pc would show
    // in the range check at the end.
    r.pc = 0x123456;
    EXPECT_EQ(core.SetCPURegister(&r), 0);
    const uint8_t bytes[2] = {1, 2};
    const uint16_t vsram[VANTRIX_VSRAM_ENTRIES] = {};
    EXPECT_EQ(core.WriteWRAM(bytes, 0, 2), 0);
    EXPECT_EQ(core.WriteVDPRAM(bytes, 0, 2), 0);
    EXPECT_EQ(core.WriteCardROM(bytes, 0x300, 2), 0);
    EXPECT_EQ(core.WriteAllVSRAM(vsram), 0);
    // The pause may land on any instruction of the loop, so the pc is checked against the loop's
    // bounds. It is read only after the frame under way has ended, when it no longer moves.
    core.OnlyPauseKESTROM();
    wait_for_frames_to_end();
    const uint32_t pc = registers().pc;
    EXPECT_GE(pc, PROGRAM_LOOP);
    EXPECT_LE(pc, PROGRAM_BRANCH);
}

struct range_case {
    int32_t offset;
    int32_t length;
    int32_t copied;
};

TEST_F(exports_memory, work_ram_ranges_are_checked_and_cut_at_the_end)
{
    load_program();
    // The first case asks for 4 bytes where 2 are left and gets 2. Odd or negative values, an
    // offset at the end and an empty length copy nothing. In the last case offset + length would
    // overflow int32_t, so the cut must come from the space left: 0x10000 - 0x100 = 0xFF00.
    const range_case cases[] = {
        {0xFFFE, 4, 2},  {1, 2, 0}, {0, 3, 0},  {-2, 2, 0},
        {0x10000, 2, 0}, {0, 0, 0}, {0, -2, 0}, {0x100, 0x7FFFFFFE, 0xFF00},
    };
    std::vector<uint8_t> out(0x10000);
    for (const range_case& c : cases)
        EXPECT_EQ(core.ReadWRAM(out.data(), c.offset, c.length), c.copied)
            << c.offset << " " << c.length;
    EXPECT_EQ(core.ReadWRAM(nullptr, 0, 2), 0);
}

TEST_F(exports_memory, work_ram_goes_out_and_in_in_console_order)
{
    load_program();
    // The break stops before the instruction at PROGRAM_READ runs, so the loop's write is done and
    // its read is still to come.
    ASSERT_EQ(core.SetLocalBreakPoint(PROGRAM_READ), 1);
    ASSERT_EQ(core.RunKESTROM(), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_BREAK));
    uint8_t out[4] = {};
    // An odd offset is refused, so the byte at 0xFF0003 is fetched with its whole word and must be
    // the second of the pair. With the bytes of the word swapped it would turn up in out[0].
    ASSERT_EQ(core.ReadWRAM(out, 2, 2), 2);
    EXPECT_EQ(out[1], 0x01) << "the byte the program wrote at 0xFF0003";

    const uint8_t in[2] = {0x5A, 0x77};  // 0xFF0010, 0xFF0011
    ASSERT_EQ(core.WriteWRAM(in, 0x10, 2), 2);
    // The count is 1 although the program has already stopped once: that stop was reported as
    // DEBUG_CODE_BREAK, not as a pause.
    step(core, log, 1);  // move.b 0xFF0010,d1
    EXPECT_EQ(registers().data_reg[1] & 0xFF, 0x5Au);
}

TEST_F(exports_memory, cartridge_reads_in_console_order_and_patches_while_halted)
{
    load_program();
    // One byte more than is read, so the zero left at the end terminates the string for the
    // comparison.
    char header[17] = {};
    ASSERT_EQ(core.ReadCardROM(reinterpret_cast<uint8_t*>(header), 0x100, 16), 16);
    EXPECT_STREQ(header, "SEGA GENESIS    ");
    uint8_t code[4];
    ASSERT_EQ(core.ReadCardROM(code, PROGRAM_START, 4), 4);
    EXPECT_EQ(code[0], 0x46);  // move.w #0x2700,sr
    EXPECT_EQ(code[1], 0xFC);
    EXPECT_EQ(code[2], 0x27);

    const uint8_t moveq_5[2] = {0x70, 0x05};  // over the moveq #0,d0
    // The move to sr takes four bytes, which puts the moveq at PROGRAM_START + 4. The first step
    // runs the move and the second the patched word, so a 5 in d0 shows that the CPU fetches what
    // was written.
    ASSERT_EQ(core.WriteCardROM(moveq_5, PROGRAM_START + 4, 2), 2);
    step(core, log, 1);
    step(core, log, 2);
    EXPECT_EQ(registers().data_reg[0], 5u);
}

TEST_F(exports_video, memories_registers_and_palette_round_trip)
{
    load_program();
    const uint8_t tiles[4] = {0x12, 0x34, 0x56, 0x78};
    // Only 4 bytes remain from 0xFFFC, so the length of 8 must be cut before the copy; the source
    // array holds no more than those 4.
    ASSERT_EQ(core.WriteVDPRAM(tiles, 0xFFFC, 8), 4);
    uint8_t back[4] = {};
    ASSERT_EQ(core.ReadVDPRAM(back, 0xFFFC, 4), 4);
    EXPECT_EQ(std::memcmp(back, tiles, 4), 0);

    uint16_t vsram[VANTRIX_VSRAM_ENTRIES];
    // Each entry gets a different value, so entries that are shifted or exchanged do not compare
    // equal.
    for (int i = 0; i < VANTRIX_VSRAM_ENTRIES; ++i)
        vsram[i] = static_cast<uint16_t>(0x0300 + i);
    ASSERT_EQ(core.WriteAllVSRAM(vsram), 1);
    uint16_t vsram_back[VANTRIX_VSRAM_ENTRIES] = {};
    ASSERT_EQ(core.ReadAllVSRAM(vsram_back), 1);
    EXPECT_EQ(std::memcmp(vsram, vsram_back, sizeof vsram), 0);

    uint8_t regs[VANTRIX_VDP_REGISTERS];
    for (int i = 0; i < VANTRIX_VDP_REGISTERS; ++i)
        regs[i] = static_cast<uint8_t>(i * 3);
    ASSERT_EQ(core.SetVDPRegister(regs), 1);
    uint8_t regs_back[VANTRIX_VDP_REGISTERS] = {};
    ASSERT_EQ(core.GetVDPRegister(regs_back), 1);
    EXPECT_EQ(std::memcmp(regs, regs_back, sizeof regs), 0);

    palette_word colour = 0;
    ASSERT_EQ(core.SetVDPPlette(0x0EEE, 63), 1);
    ASSERT_EQ(core.GetVDPPalette(&colour, 63), 1);
    EXPECT_EQ(colour, 0x0EEE);
    // The palette has entries 0 to 63; these are the nearest indexes outside it on either side.
    for (int32_t index : {64, -1}) {
        EXPECT_EQ(core.GetVDPPalette(&colour, index), 0);
        EXPECT_EQ(core.SetVDPPlette(0, index), 0);
    }
    EXPECT_EQ(core.GetFMRegister(1, 0x30), 0xFF) << "never written since reset";
}

// Written between two frames (the thread sanitizer run sees any write that
// lands inside one).
TEST_F(exports_video, palette_and_register_writes_take_effect_while_running)
{
    constexpr int BACKDROP_REGISTER = 7;
    load_program();
    uint8_t regs[VANTRIX_VDP_REGISTERS];
    ASSERT_EQ(core.GetVDPRegister(regs), 1);
    regs[BACKDROP_REGISTER] = 0x05;
    ASSERT_EQ(core.RunKESTROM(), 1);
    EXPECT_EQ(core.SetVDPPlette(0x0222, 5), 1);
    EXPECT_EQ(core.SetVDPRegister(regs), 1);
    core.OnlyPauseKESTROM();
    wait_for_frames_to_end();
    palette_word colour = 0;
    ASSERT_EQ(core.GetVDPPalette(&colour, 5), 1);
    EXPECT_EQ(colour, 0x0222);
    uint8_t now[VANTRIX_VDP_REGISTERS];
    ASSERT_EQ(core.GetVDPRegister(now), 1);
    EXPECT_EQ(now[BACKDROP_REGISTER], 0x05);
}

std::vector<uint8_t> file_bytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, which callers notice by its size.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Screen shots until the first pixel has been drawn (the frames that draw
// run on their own pace), at most for a few seconds.
std::vector<uint8_t> shot_once_drawn(const vantrix_api& core, const std::string& path)
{
    std::vector<uint8_t> bmp;
    for (int attempt = 0; attempt < 500; ++attempt) {
        EXPECT_EQ(core.GetScreenShot(path.c_str()), 1);
        bmp = file_bytes(path);
        // Pixels start at byte 54, and the size is tested first so that a short file is not read
        // past its end. If the picture stays black, the last shot is returned and the caller's
        // colour checks fail.
        if (bmp.size() > 56 && (bmp[54] | bmp[55] | bmp[56]) != 0)
            break;
        std::this_thread::sleep_for(10ms);
    }
    return bmp;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    // The top byte is cast because a value of 0x80 or more, shifted by 24 as an int, would reach
    // the sign bit. The caller makes sure that at + 3 lies inside the file.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST_F(exports_video, screen_shot_is_a_bottom_up_24_bit_bmp_of_the_picture)
{
    load_program();
    // A red backdrop over a displayed, empty picture; halted frames render.
    uint8_t regs[VANTRIX_VDP_REGISTERS] = {};
    regs[1] = 0x44;   // display on
    regs[7] = 1;      // backdrop: colour 1
    regs[12] = 0x81;  // 40 cells wide: no blank sides
    ASSERT_EQ(core.SetVDPRegister(regs), 1);
    ASSERT_EQ(core.SetVDPPlette(0x000E, 1), 1);

    const fileio_test::scratch_dir dir;
    const std::string path = dir / "shot.bmp";
    const std::vector<uint8_t> bmp = shot_once_drawn(core, path);
    // 54 header bytes and 320 * 224 * 3 = 215040 of pixels. A row of 960 bytes is a multiple of
    // four and needs no padding. A wrong size ends the test here, before the fixed offsets below
    // are read.
    ASSERT_EQ(bmp.size(), 215094u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le32(bmp, 2), 215094u);
    EXPECT_EQ(le32(bmp, 10), 54u);
    EXPECT_EQ(le32(bmp, 14), 40u);
    EXPECT_EQ(le32(bmp, 18), 320u);
    EXPECT_EQ(le32(bmp, 22), 224u);
    EXPECT_EQ(bmp[28], 24);
    EXPECT_EQ(le32(bmp, 34), 320u * 224u * 3u);
    // Rows run from the bottom up, so these are the bottom left and the top right corner. Each
    // pixel is stored blue, green, red.
    for (size_t at : {size_t{54}, bmp.size() - 3}) {  // first and last pixel
        EXPECT_EQ(bmp[at], 0) << "blue";
        EXPECT_EQ(bmp[at + 1], 0) << "green";
        EXPECT_GE(bmp[at + 2], 0xE0) << "red";
    }

    EXPECT_EQ(core.GetScreenShot("/nonexistent-directory/shot.bmp"), 0)
        << "a file not written is a failure";
}

TEST_F(exports_video, hiding_layers_still_draws_the_backdrop)
{
    load_program();
    uint8_t regs[VANTRIX_VDP_REGISTERS] = {};
    regs[1] = 0x44;
    regs[7] = 2;
    regs[12] = 0x81;
    ASSERT_EQ(core.SetVDPRegister(regs), 1);
    ASSERT_EQ(core.SetVDPPlette(0x0E00, 2), 1);  // blue
    // With every layer bit off, colour 2, chosen by register 7, is all that can fill the picture.
    core.SetLayerControl(0);
    const fileio_test::scratch_dir dir;
    const std::string path = dir / "shot.bmp";
    const std::vector<uint8_t> bmp = shot_once_drawn(core, path);
    ASSERT_EQ(bmp.size(), 215094u);
    EXPECT_GE(bmp[54], 0xE0);
    EXPECT_EQ(bmp[56], 0);
    core.SetLayerControl(0xFF);
}

TEST_F(exports_registers, disassembles_the_program)
{
    load_program();
    char text[VANTRIX_DASM_TEXT_SIZE] = {};
    // The return value is the length of the instruction in bytes: 4 with the immediate word, 2 for
    // the short branch. Only the operand's digits are looked for, so the text's exact form stays
    // free.
    EXPECT_EQ(core.m68k_disassemble(text, PROGRAM_START), 4u);
    EXPECT_NE(std::string(text).find("2700"), std::string::npos) << text;
    EXPECT_EQ(core.m68k_disassemble(text, PROGRAM_BRANCH), 2u) << text;
}

}  // namespace
