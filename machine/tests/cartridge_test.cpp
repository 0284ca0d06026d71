// The machine object: power-on state, cartridges, save RAM from the header,
// the cartridge name and the version register.
#include "machine_fixture.h"

#include "psg.h"
#include "ym2612.h"

#include <algorithm>
#include <cstring>

namespace {

using cartridge_test = machine_test;

TEST_F(cartridge_test, HardResetGivesPowerOnStateAndFirstFrameHaltsAtResetVector)
{
    load(rom_with_idle());
    EXPECT_TRUE(
        std::all_of(m->work_ram, m->work_ram + MD_WORK_RAM_SIZE, [](uint8_t b) { return b == 0xFF; }));
    EXPECT_TRUE(
        std::all_of(m->z80_ram, m->z80_ram + MD_Z80_RAM_SIZE, [](uint8_t b) { return b == 0xFF; }));
    EXPECT_TRUE(std::all_of(std::begin(m->fm_shadow), std::end(m->fm_shadow),
                            [](uint16_t r) { return r == MD_FM_NEVER_WRITTEN; }));
    EXPECT_EQ(m->z80_running, 0u);
    EXPECT_EQ(m->pad_state[0], MD_PAD_RELEASED);
    EXPECT_EQ(m->dac_data, 0x80u);
    EXPECT_EQ(m68k_state.addr_reg[7], TEST_STACK);
    EXPECT_EQ(m68k_state.pc, TEST_IDLE);
    EXPECT_EQ(md_current.load(), nullptr);

    // No run request has been stored in debug_state, so the frame reports a pause and leaves the
    // program counter where the reset put it.
    run_frames(1);
    EXPECT_EQ(codes, std::vector<int32_t>{DEBUG_CODE_PAUSED});
    EXPECT_EQ(debug_state.load(), DEBUG_HALTED);
    EXPECT_EQ(m68k_state.pc, TEST_IDLE);
}

TEST_F(cartridge_test, Z80StaysHeldUntilTheBusIsReleased)
{
    load(rom_with_idle());
    m->z80_ram[0] = 0x3C;  // inc a
    m->z80_ram[1] = 0x18;  // jr -3
    // The displacement 0xFD is -3, counted from address 3 after the jump, so the loop returns to
    // the inc at address 0.
    m->z80_ram[2] = 0xFD;
    debug_state.store(DEBUG_RUN_REQUEST);
    run_frames(1);
    EXPECT_EQ(m->z80.pc, 0);
    attach();
    md_write_byte(m, 0xA11100, 1);  // still held
    EXPECT_EQ(m->z80_running, 0u);
    md_write_byte(m, 0xA11100, 0);
    EXPECT_EQ(m->z80_running, 1u);
    run_frames(1);
    // A is the high byte of af, the register the loop increments.
    EXPECT_NE(m->z80.af >> 8, 0);
}

struct save_ram_case {
    const char* name;
    const char* mark;
    uint32_t start, end;
    size_t image_size;
    // Both are 0 when the header must give no window.
    uint32_t want_start, want_length;
};

class save_ram_test : public machine_test, public testing::WithParamInterface<save_ram_case> {};

TEST_P(save_ram_test, WindowFromHeader)
{
    const save_ram_case& c = GetParam();
    // The idle program is laid out in at least 0x400 bytes and the image is cut to the case's size
    // afterwards, so short cases do not need a smaller program.
    rom_image r = rom_with_idle(std::max<size_t>(c.image_size, 0x400));
    r.bytes.resize(c.image_size);
    // Bytes past the end of a short image are dropped, which leaves it with only the header fields
    // that fit.
    auto put = [&](uint32_t off, uint8_t v) {
        if (off < r.bytes.size())
            r.bytes[off] = v;
    };
    put(MD_HEADER_SRAM_MARK, uint8_t(c.mark[0]));
    put(MD_HEADER_SRAM_MARK + 1, uint8_t(c.mark[1]));
    for (int i = 0; i < 4; ++i) {
        // Header addresses are big-endian: 0x203FFE is stored as 00 20 3F FE.
        put(MD_HEADER_SRAM_START + i, uint8_t(c.start >> (24 - 8 * i)));
        put(MD_HEADER_SRAM_END + i, uint8_t(c.end >> (24 - 8 * i)));
    }
    load(r);
    EXPECT_EQ(m->save_ram_start, c.want_start);
    EXPECT_EQ(m->save_ram_length, c.want_length);
    EXPECT_EQ(m->save_ram != nullptr, c.want_length != 0);
    if (!c.want_length)
        return;
    // Without a window this would wrap to 0xFFFFFFFF, hence the return above. For 0x200000 and
    // 0x4000 it is 0x203FFF, the last byte inside the window.
    const uint32_t last = c.want_start + c.want_length - 1;
    EXPECT_EQ(md_read_byte(m, last), 0);
    // Cartridge space past the image also reads 0, so it takes these writes and the later reads to
    // show that both ends of the window are really backed by memory.
    md_write_byte(m, c.want_start, 0x12);
    md_write_byte(m, last, 0x34);
    md_hard_reset(m);
    EXPECT_EQ(md_read_byte(m, c.want_start), 0x12) << "save RAM survives a reset";
    EXPECT_EQ(md_read_byte(m, last), 0x34);
}

// An accepted window is widened to whole words: 0x200001..0x203FFE becomes 0x200000..0x203FFF,
// 0x4000 bytes. A range that runs past 0x9FFFFF is refused as a whole, not clipped to fit.
const save_ram_case save_ram_cases[] = {
    {"OddStartEvenEnd", "RA", 0x200001, 0x203FFE, 0x400, 0x200000, 0x4000},
    {"StartEqualsEnd", "RA", 0x200000, 0x200000, 0x400, 0, 0},
    {"NoMarker", "  ", 0x200000, 0x203FFF, 0x400, 0, 0},
    {"EndBelowStart", "RA", 0x203FFF, 0x200000, 0x400, 0, 0},
    {"ReachesPastCartridgeSpace", "RA", 0x9FF000, 0xA00FFF, 0x400, 0, 0},
    {"WrapsTheAddressRange", "RA", 0xFFFFFFF0, 0xFFFFFFFF, 0x400, 0, 0},
    {"LastBytesOfCartridgeSpace", "RA", 0x9FF000, 0x9FFFFF, 0x400, 0x9FF000, 0x1000},
    {"FieldsPastShortImage", "RA", 0x200000, 0x203FFF, 0x1B6, 0, 0},
    {"MarkerPastShortImage", "RA", 0x200000, 0x203FFF, 0x1B0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Header, save_ram_test, testing::ValuesIn(save_ram_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(cartridge_test, CartridgeWithoutSaveRamClearsThePreviousWindow)
{
    rom_image with = rom_with_idle();
    with.text(MD_HEADER_SRAM_MARK, "RA")
        .lng(MD_HEADER_SRAM_START, 0x200000)
        .lng(MD_HEADER_SRAM_END, 0x2003FF);
    load(with);
    ASSERT_EQ(m->save_ram_length, 0x400u);
    // The second header has no marker, so the pointer, start and length must all be cleared, or
    // the old window would stay over the new cartridge.
    load(rom_with_idle());
    EXPECT_EQ(m->save_ram, nullptr);
    EXPECT_EQ(m->save_ram_start, 0u);
    EXPECT_EQ(m->save_ram_length, 0u);
}

TEST_F(cartridge_test, RefusedWindowLeavesTheZ80AreaAlone)
{
    rom_image r = rom_with_idle();
    r.text(MD_HEADER_SRAM_MARK, "RA")
        .lng(MD_HEADER_SRAM_START, 0x9FFF00)
        .lng(MD_HEADER_SRAM_END, 0xA000FF);
    load(r);
    // The refused range 0x9FFF00..0xA000FF covers this address; had it been accepted, the byte
    // could have landed in save RAM instead of Z80 RAM.
    md_write_byte(m, 0xA00010, 0x5A);
    EXPECT_EQ(m->z80_ram[0x10], 0x5A);
}

struct name_case {
    const char* name;
    std::string header;  // written at 0x150, blanks after it
    size_t image_size;
    std::string want;
};

class cart_name_test : public machine_test, public testing::WithParamInterface<name_case> {};

TEST_P(cart_name_test, TrailingBlanksDropped)
{
    const name_case& c = GetParam();
    rom_image r = rom_with_idle(0x400);
    for (uint32_t i = 0; i < MD_HEADER_NAME_LENGTH; ++i)
        r.byte(MD_HEADER_NAME + i, i < c.header.size() ? uint8_t(c.header[i]) : ' ');
    // The cut comes after the name is written. At 0x154 bytes only four letters from 0x150 on
    // remain, so ABCDEFGH is read as ABCD.
    r.bytes.resize(c.image_size);
    load(r);
    char out[MD_CART_NAME_SIZE];
    // Filling the buffer with a nonzero letter proves that md_cart_name itself writes the zeros
    // after the name. The 48-letter case has no blank to drop and depends on them as its
    // terminator.
    std::memset(out, 'x', sizeof out);
    ASSERT_EQ(md_cart_name(m, out), 1);
    EXPECT_EQ(std::string(out), c.want);
    EXPECT_TRUE(std::all_of(out + MD_HEADER_NAME_LENGTH, out + MD_CART_NAME_SIZE,
                            [](char ch) { return ch == 0; }));
}

const name_case name_cases[] = {
    {"AllBlanks", "", 0x400, ""},
    {"ThreeLetters", "ABC", 0x400, "ABC"},
    {"InnerBlanksKept", "A B  C", 0x400, "A B  C"},
    {"FullLength", std::string(48, 'N'), 0x400, std::string(48, 'N')},
    {"CutByShortImage", "ABCDEFGH", 0x154, "ABCD"},
    {"NoNameInImage", "ABC", 0x100, ""},
};

INSTANTIATE_TEST_SUITE_P(Header, cart_name_test, testing::ValuesIn(name_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(cartridge_test, NoNameWithoutCartridge)
{
    char out[MD_CART_NAME_SIZE] = "untouched";
    // Without a cartridge the call returns 0 and leaves the buffer alone, whereas a cartridge too
    // short to hold a name still returns 1 with an empty string.
    EXPECT_EQ(md_cart_name(m, out), 0);
    EXPECT_STREQ(out, "untouched");
}

struct version_case {
    const char* name;
    const char* letters;
    uint32_t version_reg;
    uint8_t want;
};

class version_test : public machine_test, public testing::WithParamInterface<version_case> {};

TEST_P(version_test, RegisterFromRegionLetters)
{
    const version_case& c = GetParam();
    rom_image r = rom_with_idle();
    r.text(MD_HEADER_REGION, c.letters);
    load(r);
    // Storing the value after the load shows that version_reg is consulted when the register is
    // read.
    m->version_reg = c.version_reg;
    EXPECT_EQ(md_read_byte(m, 0xA10001), c.want);
}

// With 0xFF1 the low bits give 1 and the letters give the top bits: J alone 0x00, E without U
// 0xC0, U or no known letter 0x80. E therefore wins over J, and U over E. The value 0xA1 is
// returned unchanged whatever the letters.
const version_case version_cases[] = {
    {"JUE", "JUE", 0xFF1, 0x81},        {"JapanOnly", "J  ", 0xFF1, 0x01},
    {"EuropeOnly", "E  ", 0xFF1, 0xC1}, {"JapanEurope", "JE ", 0xFF1, 0xC1},
    {"NoLetters", "   ", 0xFF1, 0x81},  {"LowerCaseIgnored", "jue", 0xFF1, 0x81},
    {"FixedValue", "J  ", 0xA1, 0xA1},  {"LowBitsKept", "U  ", 0xFF7, 0x87},
};

INSTANTIATE_TEST_SUITE_P(Header, version_test, testing::ValuesIn(version_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(cartridge_test, OddLengthImagesArePaddedWithFF)
{
    const uint8_t three[] = {0x11, 0x22, 0x33};
    // The two calls report success differently: md_load_cart returns 1 here, while md_insert_cart
    // returns 0 when it accepts an image and 1 when it refuses one.
    ASSERT_EQ(md_load_cart(m, three, 3), 1);
    EXPECT_EQ(m->rom_length, 4);
    EXPECT_EQ(md_read_byte(m, 2), 0x33);
    EXPECT_EQ(md_read_byte(m, 3), 0xFF);

    // An accepted image passes to the machine, so it is allocated with new[] and not freed here.
    uint8_t* five = new uint8_t[5]{1, 2, 3, 4, 5};
    ASSERT_EQ(md_insert_cart(m, five, 5), 0);
    EXPECT_EQ(m->rom_length, 6);
    EXPECT_EQ(md_read_byte(m, 4), 5);
    EXPECT_EQ(md_read_byte(m, 5), 0xFF);
}

TEST_F(cartridge_test, SwapBytesStaysInsideTheBuffer)
{
    auto odd = std::make_unique<uint8_t[]>(3);  // the sanitizer sees any write past it
    odd[0] = 1, odd[1] = 2, odd[2] = 3;
    md_swap_bytes(odd.get(), 3);
    EXPECT_EQ(odd[0], 2);
    EXPECT_EQ(odd[1], 1);
    // The last byte of an odd length has no partner and stays in place; zero and negative lengths
    // change nothing.
    EXPECT_EQ(odd[2], 3);
    md_swap_bytes(odd.get(), 0);
    md_swap_bytes(odd.get(), -4);
    EXPECT_EQ(odd[0], 2);
}

TEST_F(cartridge_test, EmptyImageLeavesNoCartridge)
{
    load(rom_with_idle());
    EXPECT_EQ(md_insert_cart(m, nullptr, 10), 1);
    auto kept = std::make_unique<uint8_t[]>(4);  // refused images stay the caller's
    EXPECT_EQ(md_insert_cart(m, kept.get(), 0), 1);
    EXPECT_EQ(md_insert_cart(m, kept.get(), -2), 1);
    // This succeeds because the refused inserts left the first cartridge in place; the second
    // removal finds none and returns 1.
    EXPECT_EQ(md_remove_cart(m), 0);
    EXPECT_EQ(md_remove_cart(m), 1);
    EXPECT_EQ(md_load_cart(m, nullptr, 0), 1);
    EXPECT_EQ(m->rom_length, 0);
    attach();
    EXPECT_EQ(md_read_word(0x4), 0);
}

TEST_F(cartridge_test, NewCartridgeSilencesBothSoundChips)
{
    load(rom_with_idle());
    attach();
    psg_write(0x90);  // tone 0 at full level
    ASSERT_NE(psg_state.volume[0], 0);
    // The first write selects register 0x28, key on and off, and the second supplies its data: the
    // high four bits switch on all four operators.
    md_ym2612_write(m, 0, 0x28);
    md_ym2612_write(m, 1, 0xF0);  // key on channel 1
    // Both chips must be sounding before the second load, or the checks after it would pass
    // without any reset.
    ASSERT_NE(ym2612_chip_at<ym2612_core_build>(0)->channels[0].ops[0].state, fm_env_off);

    load(rom_with_idle());
    EXPECT_EQ(psg_state.volume[0], 0);
    EXPECT_EQ(ym2612_chip_at<ym2612_core_build>(0)->channels[0].ops[0].state, fm_env_off);
}

}  // namespace
