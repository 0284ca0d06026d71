// The VDP's ports: register writes, commands, the data port with
// auto-increment, and the three DMA kinds.
#include "machine_fixture.h"

#include <algorithm>

namespace {

// Drives the ports through the 68000's memory map, data at 0xC00000 and control at 0xC00004, and
// checks the results directly in the VDP's state through v.
class vdp_test : public machine_test {
protected:
    void SetUp() override
    {
        machine_test::SetUp();
        load(rom_with_idle());
        attach();
        v = &m->vdp;
    }
    void control(uint16_t w) { md_write_word(m, 0xC00004, w); }
    void command(uint16_t first, uint16_t second)
    {
        control(first);
        control(second);
    }
    // Bits 15-14 must be 10 for a register write: register 15 with value 2 is sent as 0x8F02.
    void reg(uint8_t r, uint8_t value) { control(uint16_t(0x8000 | r << 8 | value)); }
    void data(uint16_t w) { md_write_word(m, 0xC00000, w); }
    std::vector<uint8_t> vram(uint32_t a, uint32_t n) { return {v->vram + a, v->vram + a + n}; }

    vdp_state* v = nullptr;
};

// The address takes 14 bits from the first word and its top two from the low bits of the second:
// 0x0123 then 0x0002 gives 0x0123 | 2 << 14 = 0x8123. Bit 7 of the second word arms DMA.
TEST_F(vdp_test, CommandDecode)
{
    const struct {
        uint16_t first, second;
        uint32_t code, address, armed;
    } cases[] = {
        {0x4000, 0x0000, VDP_VRAM_WRITE, 0x0000, 0},  {0xC000, 0x0000, VDP_CRAM_WRITE, 0x0000, 0},
        {0x4000, 0x0010, VDP_VSRAM_WRITE, 0x0000, 0}, {0x0000, 0x0020, VDP_CRAM_READ, 0x0000, 0},
        {0x0000, 0x0010, VDP_VSRAM_READ, 0x0000, 0},  {0x7FFF, 0x0003, VDP_VRAM_WRITE, 0xFFFF, 0},
        {0x0123, 0x0002, VDP_VRAM_READ, 0x8123, 0},   {0x4000, 0x0080, VDP_VRAM_WRITE, 0x0000, 1},
    };
    for (const auto& c : cases) {
        command(c.first, c.second);
        EXPECT_EQ(v->access_code, c.code) << std::hex << c.first << ' ' << c.second;
        EXPECT_EQ(v->access_address, c.address);
        EXPECT_EQ(v->dma_fill_armed, c.armed);
    }
}

TEST_F(vdp_test, RegisterWriteUnlessAFirstWordIsPending)
{
    control(0x8F02);
    EXPECT_EQ(v->regs[15], 2);
    control(0x4100);
    EXPECT_EQ(m->cmd_pending, 1u);
    EXPECT_EQ(md_read_byte(m, 0xC00004), 0x03) << "a status read keeps the pending word";
    // Taken as a second word, 0x8F04 has no address, code or DMA bits set, so the address stays
    // 0x0100 from the first word.
    control(0x8F04);  // the second word, not a register write
    EXPECT_EQ(v->regs[15], 2);
    EXPECT_EQ(m->cmd_pending, 0u);
    EXPECT_EQ(v->access_address, 0x0100u);
    control(0x9F55);  // register numbers wrap at 32
    EXPECT_EQ(v->regs[31], 0x55);
}

TEST_F(vdp_test, DataPortAutoIncrement)
{
    reg(15, 2);
    command(0x4100, 0x0000);
    data(0x1234);
    data(0x5678);
    EXPECT_EQ(vram(0x100, 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(v->access_address, 0x104u);

    // Two word reads move the address from 0x100 to 0x104. The byte read then advances it by the
    // full increment of 2, not by one, ending at 0x106.
    command(0x0100, 0x0000);
    EXPECT_EQ(md_read_word(0xC00000), 0x1234);
    EXPECT_EQ(md_read_word(0xC00002), 0x5678);
    EXPECT_EQ(md_read_byte(m, 0xC00001), 0x00) << "0x104";
    EXPECT_EQ(v->access_address, 0x106u);

    // With an increment of zero both words land on 0x200, and the second replaces the first.
    reg(15, 0);
    command(0x4200, 0x0000);
    data(0x1111);
    data(0x2222);
    EXPECT_EQ(vram(0x200, 4), (std::vector<uint8_t>{0x22, 0x22, 0, 0}));
    EXPECT_EQ(v->access_address, 0x200u);
}

// CRAM and VSRAM addresses wrap at 128 bytes, and each half of a word wraps on its own: a word at
// 0x7F puts its low byte at 0x00.
TEST_F(vdp_test, SmallMemoriesWrapAndOddAddressesStorePairs)
{
    reg(15, 2);
    command(0xC07F, 0x0000);  // CRAM write at 0x7F
    data(0x0EEE);
    EXPECT_EQ(v->cram[0x7F], 0x0E);
    EXPECT_EQ(v->cram[0x00], 0xEE);
    command(0x4001, 0x0010);  // VSRAM write at 1
    data(0xABCD);
    EXPECT_EQ(v->vsram[1], 0xAB);
    EXPECT_EQ(v->vsram[2], 0xCD);
    // CRAM read at 0: the wrapped 0xEE comes first, followed by the untouched zero at address 1.
    command(0x0000, 0x0020);
    EXPECT_EQ(md_read_word(0xC00000), 0xEE00);
    command(0x0001, 0x0010);
    EXPECT_EQ(md_read_word(0xC00000), 0xABCD);
    command(0x1000, 0x0040);  // an unused code: nothing stored, address moves
    data(0x7777);
    EXPECT_EQ(v->access_address, 0x1002u);
    EXPECT_EQ(vram(0x1000, 2), (std::vector<uint8_t>{0, 0}));
}

// Each byte becomes a full word, 0x55 going in as 0x5555, and moves the address by the increment,
// so two byte writes fill four bytes.
TEST_F(vdp_test, ByteWriteStoresTheByteOnBothHalves)
{
    reg(15, 2);
    command(0x4300, 0x0000);
    md_write_byte(m, 0xC00000, 0x55);
    md_write_byte(m, 0xC00001, 0x66);
    EXPECT_EQ(vram(0x300, 4), (std::vector<uint8_t>{0x55, 0x55, 0x66, 0x66}));
    md_write_byte(m, 0xC00004, 0x81);  // byte writes to the control port do nothing
    EXPECT_EQ(m->cmd_pending, 0u);
}

// Registers for a DMA of n words from source address s (68000 or VRAM).
void dma_registers(vdp_state* v, uint32_t kind, uint32_t s, uint32_t n)
{
    v->regs[19] = uint8_t(n);
    v->regs[20] = uint8_t(n >> 8);
    v->regs[21] = uint8_t(s >> 1);
    v->regs[22] = uint8_t(s >> 9);
    // The kind sits in the top two bits, and bit 6 is shared with the top source bit. A source of
    // 0xFF0000 therefore yields 0x7F even with kind 0.
    v->regs[23] = uint8_t(kind << 6 | ((s >> 17) & 0x7F));
}

TEST_F(vdp_test, DmaFromWorkRamThenArmedWritesAreDropped)
{
    for (uint32_t i = 0; i < 8; ++i)
        md_write_byte(m, 0xFF0000 + i, uint8_t(0xA0 + i));
    reg(15, 2);
    // Source 0xFF0000 as a word address, 0x7F8000, split over three registers, with a length of
    // three words.
    v->regs[21] = 0x00, v->regs[22] = 0x80, v->regs[23] = 0x7F, v->regs[19] = 3, v->regs[20] = 0;
    // The watched byte belongs to the third and last word moved, so exactly one report is
    // expected.
    watch({{0xFF0004, 1, WATCH_READ, 0, 0}});
    command(0x4400, 0x0080);
    EXPECT_EQ(vram(0x400, 8), (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0, 0}));
    EXPECT_EQ(codes, std::vector<int32_t>{DEBUG_CODE_WATCH_READ}) << "DMA reads pass the watch points";
    EXPECT_EQ(v->dma_fill_armed, 1u);
    data(0xDEAD);
    EXPECT_EQ(vram(0x406, 2), (std::vector<uint8_t>{0, 0})) << "dropped while armed";
}

// The fill stays armed after it runs, so the second data write fills four more words from where
// the first stopped: 16 bytes in all, then two untouched ones.
TEST_F(vdp_test, FillRepeatsAtEveryDataWrite)
{
    reg(15, 2);
    dma_registers(v, 2, 0, 4);
    command(0x4500, 0x0080);
    EXPECT_EQ(vram(0x500, 2), (std::vector<uint8_t>{0, 0})) << "nothing before the data write";
    data(0xABCD);
    data(0x1111);
    std::vector<uint8_t> want;
    for (int i = 0; i < 4; ++i)
        want.insert(want.end(), {0xAB, 0xCD});
    for (int i = 0; i < 4; ++i)
        want.insert(want.end(), {0x11, 0x11});
    want.insert(want.end(), {0, 0});
    EXPECT_EQ(vram(0x500, 18), want);
    command(0x4600, 0x0000);  // a plain command disarms
    data(0x2222);
    EXPECT_EQ(vram(0x600, 4), (std::vector<uint8_t>{0x22, 0x22, 0, 0}));
}

// Source and length come from the registers and the destination from the command, so two words go
// from 0x100 to 0x700.
TEST_F(vdp_test, VramCopy)
{
    reg(15, 2);
    command(0x4100, 0x0000);
    data(0x1234);
    data(0x5678);
    dma_registers(v, 3, 0x100, 2);
    command(0x4700, 0x0080);
    EXPECT_EQ(vram(0x700, 6), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 0, 0}));
}

// The data write after each command matters too: for kind 2 it starts a fill of no words, and for
// the others it is dropped because DMA is still armed.
TEST_F(vdp_test, LengthZeroMovesNothing)
{
    md_write_word(m, 0xFF0000, 0x4242);
    reg(15, 2);
    for (uint32_t kind : {0u, 2u, 3u}) {
        dma_registers(v, kind, kind == 0 ? 0xFF0000 : 0, 0);
        command(0x4800, 0x0080);
        data(0x9999);
    }
    EXPECT_TRUE(std::all_of(v->vram, v->vram + VDP_VRAM_SIZE, [](uint8_t b) { return b == 0; }));
}

}  // namespace
