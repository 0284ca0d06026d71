// The 68000 memory map: the byte map and its mirrors, word accesses, the
// address error on odd words, the I/O registers, the pads and watch points.
#include "machine_fixture.h"

#include "dasm.h"
#include "m68k_ops.h"

namespace {

class bus_test : public machine_test {
protected:
    void SetUp() override
    {
        machine_test::SetUp();
        rom_image r = rom_with_idle(0x1000);
        r.text(0x100, "SEGA").word(0xFFE, 0xBEEF);
        load(r);
        attach();
    }
};

TEST_F(bus_test, ByteMap)
{
    md_write_byte(m, 0xFF1234, 0x5A);
    md_write_byte(m, 0xA00010, 0x77);
    m->fm_status = 3;
    m->vdp_status_low = 0x48;
    const struct {
        uint32_t address;
        uint8_t want;
    } cases[] = {
        {0x000100, 'S'},  {0x000103, 'A'},  {0x000FFE, 0xBE}, {0x000FFF, 0xEF},   {0x001000, 0},
        {0x3FFFFF, 0},    {0x9FFFFF, 0},  // cartridge space past the image
        {0xFF1234, 0x5A}, {0xE01234, 0x5A}, {0xFE1234, 0x5A}, {0x01FF1234, 0x5A},  // mirrors, 24 bits
        {0xA00010, 0x77}, {0xA02010, 0},  // Z80 RAM, not mirrored
        {0xA04000, 3},    {0xA04002, 3},    {0xA04001, 0},    {0xA04003, 0},      {0xA10000, 0},
        {0xA10006, 0},    {0xA11000, 0xFF}, {0xA11001, 0xFF}, {0xA11100, 0},      {0xA11101, 0},
        {0xA11200, 0xFF}, {0xA11201, 0xFF}, {0xC00002, 0},    {0xC00003, 0},      {0xC00005, 0x48},
        {0xC00006, 0},    {0xC00007, 0},    {0xB00000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(md_read_byte(m, c.address), c.want) << std::hex << c.address;
}

TEST_F(bus_test, CartridgeSpaceIgnoresWrites)
{
    md_write_byte(m, 0x000100, 0x00);
    md_write_word(m, 0x000FFE, 0x1234);
    EXPECT_EQ(md_read_byte(m, 0x100), 'S');
    EXPECT_EQ(md_read_word(0xFFE), 0xBEEF);
}

TEST_F(bus_test, OddWordAccessRaisesAddressErrorAndCompletes)
{
    exception_debug.store(1);  // the report shows the vector; answering 0 takes no frame
    for (uint32_t i = 0; i < 4; ++i)
        md_write_byte(m, 0xE00000 + i, uint8_t(0x11 * (i + 1)));
    codes.clear();
    EXPECT_EQ(md_read_word(0xE00001), 0x2233);
    md_write_word(m, 0xFF0011, 0xABCD);
    EXPECT_EQ(md_read_long(0xE00001), 0x223344FFu);
    EXPECT_EQ(codes, std::vector<int32_t>(4, DEBUG_CODE_EXCEPTION + 3));
    EXPECT_EQ(md_read_byte(m, 0xFF0011), 0xAB);
    EXPECT_EQ(md_read_byte(m, 0xFF0012), 0xCD);
}

// The data port answers at both of its words, above the 24 bits too; an odd
// address raises the address error and still writes the port.
TEST_F(bus_test, WordWritesReachTheDataPortWhereverItDecodes)
{
    exception_debug.store(1);
    md_write_word(m, 0xC00004, 0x8F02);  // auto-increment 2
    md_write_word(m, 0xC00004, 0x4000);  // VRAM write at 0
    md_write_word(m, 0xC00004, 0x0000);
    codes.clear();
    const uint32_t addresses[] = {0xC00000, 0xC00002, 0x01C00000, 0xC00001};
    for (uint32_t i = 0; i < 4; ++i)
        md_write_word(m, addresses[i], uint16_t(0x1111 * (i + 1)));
    const vdp_state& v = *md_machine_vdp(m);
    EXPECT_EQ(std::vector<uint8_t>(v.vram, v.vram + 8),
              (std::vector<uint8_t>{0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44}));
    EXPECT_EQ(codes, std::vector<int32_t>{DEBUG_CODE_EXCEPTION + 3});
}

TEST_F(bus_test, StatusWordTogglesItsHighByte)
{
    m->vdp_status_high = 0x37;
    m->vdp_status_low = 0x88;
    EXPECT_EQ(md_read_word(0xC00004), 0x3488);
    EXPECT_EQ(md_read_word(0xC00004), 0x3788);
    EXPECT_EQ(md_read_byte(m, 0xC00004), 0x34);
    EXPECT_EQ(md_read_word(0xC00006), 0) << "the status is decoded at 0xC00004 only";
}

TEST_F(bus_test, CounterWordIsVThenH)
{
    m->line = 100;
    m->line_start = md_line_start(100);
    m->line_length = md_line_start(101) - m->line_start;
    m->cycles_done = m->line_start;
    EXPECT_EQ(md_read_word(0xC00008), 0x64E4);
}

TEST_F(bus_test, Z80BusRequestAndReset)
{
    md_write_word(m, 0xA11100, 0x0000);
    EXPECT_EQ(md_read_byte(m, 0xA11100), 1);
    md_write_word(m, 0xA11100, 0x0100);
    EXPECT_EQ(md_read_byte(m, 0xA11100), 0);
    md_write_byte(m, 0xA11100, 2);
    EXPECT_EQ(m->z80_running, 1u);

    z80_context c = m->z80;
    c.pc = 0x1234;
    z80_load_state(&c);
    md_write_byte(m, 0xA11200, 1);
    z80_save_state(&c);
    EXPECT_EQ(c.pc, 0x1234);
    md_write_word(m, 0xA11200, 0x0000);
    z80_save_state(&c);
    EXPECT_EQ(c.pc, 0);
}

struct pad_step {
    uint8_t th;    // value written to the data port (bit 6 = TH)
    uint8_t want;  // what the data port then reads
};

// Pressed: Up, B, A, X (state 0xB202E).
constexpr uint32_t PAD_UP_B_A_X = 0xF303F & ~0x41011u;

TEST_F(bus_test, SixButtonProtocol)
{
    m->pad_state[0] = PAD_UP_B_A_X;
    const pad_step steps[] = {
        {0x40, 0x6E},  // TH 1: C B Right Left Down Up
        {0x00, 0x22},  // TH 0: Start A 0 0 Down Up
        {0x40, 0x6E}, {0x00, 0x22},
        {0x40, 0x6E}, {0x00, 0x20},  // third low read: six-button identification
        {0x40, 0x6B},                // C B Mode X Y Z
        {0x00, 0x2F},                // fourth low read: low bits high
        {0x40, 0x6E}, {0x00, 0x22},  // then three-button values again
    };
    for (const pad_step& s : steps) {
        md_write_byte(m, 0xA10003, s.th);
        EXPECT_EQ(md_read_byte(m, 0xA10003), s.want) << "phase " << m->pad_phase[0];
        EXPECT_EQ(md_read_byte(m, 0xA10002), s.want);
    }
    EXPECT_EQ(md_read_byte(m, 0xA10005), 0x33) << "pad 2 untouched";
}

TEST_F(bus_test, PadPhaseReturnsToZeroWhenIdle)
{
    for (uint8_t th : {0x40, 0x00, 0x40, 0x00, 0x40, 0x00})
        md_write_byte(m, 0xA10003, th);
    ASSERT_EQ(m->pad_phase[0], 3);
    debug_state.store(DEBUG_RUN_REQUEST);
    run_frames(1);
    EXPECT_EQ(m->pad_phase[0], 0);
    attach();
    EXPECT_EQ(md_read_byte(m, 0xA10003), 0x00 + 0x30 + 3);
}

struct watch_case {
    const char* name;
    uint32_t watch_address;
    uint8_t op_mode;
    uint32_t enable;
    bool write;
    uint32_t access;
    uint8_t old_value, new_value;
    bool fires;
};

class watch_test : public bus_test, public testing::WithParamInterface<watch_case> {};

TEST_P(watch_test, Match)
{
    const watch_case& c = GetParam();
    md_write_byte(m, c.access, c.old_value);
    watch({{c.watch_address, c.enable, c.op_mode, 0, 0}});
    debug_state.store(DEBUG_RUNNING);
    uint8_t seen_by_callback = 0;
    on_callback = [&](int32_t) {
        seen_by_callback = m->work_ram[(c.access ^ 1) & 0xFFFF];
        return 0;
    };
    uint8_t read = 0;
    if (c.write)
        md_write_byte(m, c.access, c.new_value);
    else
        read = md_read_byte(m, c.access);
    watch_points = nullptr;
    const int32_t code = c.write ? DEBUG_CODE_WATCH_WRITE : DEBUG_CODE_WATCH_READ;
    EXPECT_EQ(codes, c.fires ? std::vector<int32_t>{code} : std::vector<int32_t>{});
    EXPECT_EQ(debug_state.load(), c.fires ? DEBUG_HALTED : DEBUG_RUNNING);
    if (c.fires && c.write) {
        EXPECT_EQ(seen_by_callback, c.old_value) << "the write completes after the report";
    }
    EXPECT_EQ(md_read_byte(m, c.access), c.write ? c.new_value : c.old_value);
    if (!c.write) {
        EXPECT_EQ(read, c.old_value);
    }
}

const watch_case watch_cases[] = {
    {"GreaterFiresRising", 0xFF0000, 0x81, 1, true, 0xFF0000, 4, 5, true},
    {"GreaterSilentFalling", 0xFF0000, 0x81, 1, true, 0xFF0000, 5, 4, false},
    {"GreaterSilentEqual", 0xFF0000, 0x81, 1, true, 0xFF0000, 5, 5, false},
    {"LessFiresFalling", 0xFF0000, 0x82, 1, true, 0xFF0000, 5, 4, true},
    {"AnyFiresEqual", 0xFF0000, 0x80, 1, true, 0xFF0000, 5, 5, true},
    {"ConditionThreeNever", 0xFF0000, 0x83, 1, true, 0xFF0000, 4, 5, false},
    {"Disabled", 0xFF0000, 0x80, 0, true, 0xFF0000, 4, 5, false},
    {"ReadFires", 0xFF0001, 0x40, 1, false, 0xFF0001, 9, 0, true},
    {"ReadOnlyIgnoresWrites", 0xFF0001, 0x40, 1, true, 0xFF0001, 9, 1, false},
    {"WriteOnlyIgnoresReads", 0xFF0001, 0x80, 1, false, 0xFF0001, 9, 0, false},
    {"MirrorDoesNotMatch", 0xFF0001, 0xC0, 1, false, 0xFE0001, 9, 0, false},
    {"SignExtendedNeverMatches", 0xFFFF0000, 0xC0, 1, false, 0xFF0000, 9, 0, false},
};

INSTANTIATE_TEST_SUITE_P(WorkRam, watch_test, testing::ValuesIn(watch_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(bus_test, FirstMatchingRecordEndsTheScan)
{
    watch({{0xFF0000, 1, 0x81, 0, 0}, {0xFF0000, 1, 0x80, 0, 0}, {0xFF0000, 1, 0x80, 0, 0}});
    md_write_byte(m, 0xFF0000, 0);  // the first record's condition fails: the second reports once
    EXPECT_EQ(codes, std::vector<int32_t>{DEBUG_CODE_WATCH_WRITE});
    EXPECT_EQ(local_break_point.load(), M68K_NO_BREAK);
    codes.clear();
    md_write_word(m, 0xFF0000, 0x0102);  // word accesses test each byte
    EXPECT_EQ(codes, std::vector<int32_t>{DEBUG_CODE_WATCH_WRITE});
}

// Words of the cartridge image and of work RAM take a shortcut past the
// byte map; they must still give what the bytes give, with the save-RAM
// window over the image and at the image's last word.
TEST_F(bus_test, WordsOfMemoryAreTheirTwoBytes)
{
    rom_image r = rom_with_idle(0x1000);
    r.text(MD_HEADER_SRAM_MARK, "RA")
        .lng(MD_HEADER_SRAM_START, 0x000800)
        .lng(MD_HEADER_SRAM_END, 0x000802);
    r.word(0x7FE, 0x1122)
        .word(0x800, 0x3344)
        .word(0x802, 0x5566)
        .word(0x804, 0x7788)
        .word(0xFFE, 0x99AA);
    load(r);
    attach();
    md_write_byte(m, 0x000801, 0xB1);  // the window: 0x800-0x803
    md_write_byte(m, 0x000802, 0xB2);
    md_write_word(m, 0xFFFFFE, 0xCAFE);
    md_write_word(m, 0xE00000, 0xF00D);
    const struct {
        uint32_t address;
        uint16_t want;
    } cases[] = {
        {0x0007FE, 0x1122}, {0x000800, 0x00B1},   {0x000802, 0xB200}, {0x000804, 0x7788},
        {0x000FFE, 0x99AA}, {0x001000, 0},        {0xFFFFFE, 0xCAFE}, {0xEFFFFE, 0xCAFE},
        {0xFF0000, 0xF00D}, {0x01FF0000, 0xF00D},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md_read_word(c.address), c.want) << std::hex << c.address;
        EXPECT_EQ(md_read_word(c.address),
                  md_read_byte(m, c.address) << 8 | md_read_byte(m, c.address + 1))
            << std::hex << c.address;
    }
}

// The 68000's direct memory map must give what the bus gives: whole image
// pages (the last one zero-padded past the image), no page under the
// save-RAM window, work RAM until a watch point is set (also from inside a
// debugger callback), and nothing while no machine is current.
TEST_F(bus_test, DirectMapGivesWhatTheBusGives)
{
    rom_image r = rom_with_idle(0x11000);
    r.word(0xFFFE, 0x1234).word(0x10FFE, 0x5678);
    load(r);
    attach();
    md_refresh_memory_map();
    EXPECT_NE(m68k_read_map[1], nullptr) << "the padded last page is mapped";
    EXPECT_EQ(m68k_read_map[2], nullptr);
    EXPECT_EQ(m68k_write_map[0], nullptr) << "cartridge writes go through the bus";
    md_write_word(m, 0xFF0010, 0xBEEF);
    for (uint32_t a : {0x00FFFEu, 0x010FFEu, 0x011000u, 0x01FFFEu, 0x020000u, 0xFF0010u, 0xE00010u}) {
        EXPECT_EQ(m68k_read_16(a), md_read_word(a)) << std::hex << a;
        EXPECT_EQ(m68k_read_8(a + 1), md_read_byte(m, a + 1)) << std::hex << a;
    }
    m68k_write_16(0xFF0020, 0xCAFE);
    EXPECT_EQ(md_read_word(0xFF0020), 0xCAFE);

    r.text(MD_HEADER_SRAM_MARK, "RA")
        .lng(MD_HEADER_SRAM_START, 0x010800)
        .lng(MD_HEADER_SRAM_END, 0x010803);
    load(r);
    attach();
    md_refresh_memory_map();
    EXPECT_NE(m68k_read_map[0], nullptr);
    EXPECT_EQ(m68k_read_map[1], nullptr) << "the save-RAM window's page goes through the bus";
    md_write_word(m, 0x010800, 0xABCD);
    EXPECT_EQ(m68k_read_16(0x010800), 0xABCD);

    // An exception report whose callback sets a write watch point.
    EXPECT_NE(m68k_write_map[0xFF], nullptr);
    on_callback = [&](int32_t) {
        watch({{0xFF0031, 1, WATCH_WRITE, 0, 0}});
        return 0;
    };
    exception_debug.store(1);
    m68k_raise_exception(M68K_VEC_ILLEGAL);
    exception_debug.store(0);
    EXPECT_EQ(m68k_write_map[0xFF], nullptr);
    m68k_write_8(0xFF0031, 1);
    EXPECT_EQ(codes, (std::vector<int32_t>{DEBUG_CODE_EXCEPTION | 4, DEBUG_CODE_WATCH_WRITE}));
    watch_points = nullptr;

    md_current.store(nullptr);
    md_refresh_memory_map();
    EXPECT_EQ(m68k_read_16(0x00FFFE), 0u);
    EXPECT_EQ(m68k_read_8(0xFF0010), 0u);
}

// A watch point on either byte of a work-RAM word sees word reads and
// writes; an empty list watches nothing.
TEST_F(bus_test, WatchPointsSeeEveryByteOfAWord)
{
    md_write_word(m, 0xFF0010, 0x0102);
    watch({{0xFF0011, 1, 0xC0, 0, 0}});
    EXPECT_EQ(md_read_word(0xFF0010), 0x0102);
    md_write_word(m, 0xFF0010, 0x1234);
    EXPECT_EQ(codes, (std::vector<int32_t>{DEBUG_CODE_WATCH_READ, DEBUG_CODE_WATCH_WRITE}));
    codes.clear();
    md_read_long(0xFF000E);
    EXPECT_EQ(codes, std::vector<int32_t>{DEBUG_CODE_WATCH_READ});
    codes.clear();
    watch_points->count = 0;  // an empty list: the record past its count is not looked at
    md_write_word(m, 0xFF0010, 0x5678);
    EXPECT_EQ(md_read_word(0xFF0010), 0x5678);
    EXPECT_TRUE(codes.empty());
    watch_points = nullptr;
}

TEST_F(bus_test, PeekHasNoEffectOnTheMachine)
{
    rom_image r = rom_with_idle(0x1000);
    r.text(MD_HEADER_SRAM_MARK, "RA")
        .lng(MD_HEADER_SRAM_START, 0x200000)
        .lng(MD_HEADER_SRAM_END, 0x2000FF);
    r.word(0x400, 0x4E71);
    load(r);
    attach();
    md_write_byte(m, 0x200001, 0x42);
    md_write_byte(m, 0xFF0003, 0x99);
    watch({{0xFF0003, 1, 0xC0, 0, 0}});
    md_current.store(nullptr);
    m->vdp_status_high = 0x37;

    EXPECT_EQ(md_peek_byte(0x200001), 0x42);
    EXPECT_EQ(md_peek_byte(0xFF0003), 0x99);
    EXPECT_EQ(md_peek_byte(0xFE0003), 0x99);
    EXPECT_EQ(md_peek_word(0x400), 0x4E71);
    EXPECT_EQ(md_peek_word(0x401), 0x7100);
    EXPECT_EQ(md_peek_byte(0xC00004), 0);
    EXPECT_EQ(md_peek_byte(0xA11000), 0);
    EXPECT_EQ(m->vdp_status_high, 0x37);
    EXPECT_TRUE(codes.empty());

    char text[DASM_TEXT_MAX + 1] = {};
    EXPECT_EQ(m68k_disassemble(text, 0x400), 2u)
        << "the disassembler reads the cartridge outside frames";
    EXPECT_NE(std::string(text).find("NOP"), std::string::npos) << text;
    EXPECT_TRUE(codes.empty());
}

}  // namespace
