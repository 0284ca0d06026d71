// The Z80's side: bank window, YM2612 register port with shadow, DAC and
// timers, and the Z80's share of each slice.
#include "machine_fixture.h"

namespace {

class z80_side_test : public machine_test {
protected:
    void SetUp() override
    {
        machine_test::SetUp();
        rom_image r = rom_with_idle(0x10000);
        r.byte(0x8123, 0xC3);
        load(r);
        attach();
    }
    void set_bank(uint32_t bank)
    {
        for (int i = 0; i < 9; ++i)
            md_z80_write_byte(m, 0x6000, uint8_t((bank >> i) & 1));
    }
    void fm(uint32_t part, uint8_t reg, uint8_t value)
    {
        md_z80_write_byte(m, 0x4000 + 2 * part, reg);
        md_z80_write_byte(m, 0x4001 + 2 * part, value);
    }
};

TEST_F(z80_side_test, BankIsBuiltOneBitPerWriteLowestFirst)
{
    for (uint8_t bit : {1, 0, 0, 0, 0, 0, 0, 0, 1})
        md_z80_write_byte(m, 0x6000, bit);
    EXPECT_EQ(m->z80_bank, 0x101u);
    set_bank(1);
    EXPECT_EQ(md_z80_read_byte(m, 0x8123), 0xC3);
    md_write_byte(m, 0xA06000, 1);  // the 68000 reaches the bank register too
    EXPECT_EQ(m->z80_bank, 0x100u);
}

TEST_F(z80_side_test, WindowReachesWorkRamWithWatchPoints)
{
    set_bank(0x1FE);
    md_z80_write_byte(m, 0x8005, 0x66);
    EXPECT_EQ(md_read_byte(m, 0xFF0005), 0x66);
    watch({{0xFF0005, 1, WATCH_READ, 0, 0}});
    EXPECT_EQ(md_z80_read_byte(m, 0x8005), 0x66);
    EXPECT_EQ(codes, std::vector<int32_t>{DEBUG_CODE_WATCH_READ});
}

TEST_F(z80_side_test, MemoryMap)
{
    md_z80_write_byte(m, 0x1FFF, 0x12);
    md_z80_write_byte(m, 0x2000, 0x34);
    md_z80_write_byte(m, 0x7F11, 0x9F);  // PSG, not memory
    m->fm_status = 2;
    EXPECT_EQ(md_z80_read_byte(m, 0x1FFF), 0x12);
    EXPECT_EQ(md_z80_read_byte(m, 0x2000), 0);
    EXPECT_EQ(md_z80_read_byte(m, 0x4000), 2);
    EXPECT_EQ(md_z80_read_byte(m, 0x4001), 0);
    EXPECT_EQ(md_z80_read_byte(m, 0x4002), 2);
    EXPECT_EQ(md_z80_read_byte(m, 0x4004), 0);
    EXPECT_EQ(md_z80_read_byte(m, 0x7F11), 0);
    EXPECT_EQ(md_read_byte(m, 0xA01FFF), 0x12);
}

TEST_F(z80_side_test, RegisterShadowAndKeptRegisters)
{
    md_z80_write_byte(m, 0x4000, 0x30);
    EXPECT_EQ(m->fm_shadow[0x30], MD_FM_NEVER_WRITTEN) << "address writes are not stored";
    md_z80_write_byte(m, 0x4001, 0x71);
    EXPECT_EQ(m->fm_shadow[0x30], 0x71);
    fm(1, 0x30, 0x72);
    EXPECT_EQ(m->fm_shadow[0x130], 0x72);

    fm(1, 0x2A, 0xFE);  // part 1 acts like part 0 for the machine's own registers
    EXPECT_EQ(m->dac_data, 0xFEu);
    EXPECT_EQ(m->fm_shadow[0x12A], 0xFE);
    md_write_byte(m, 0xA04000, 0x2B);
    md_write_byte(m, 0xA04001, 0x80);
    EXPECT_EQ(m->dac_enable, 0x80u);
    EXPECT_EQ(m->fm_address[0], 0x2Bu);
}

TEST_F(z80_side_test, TimerControlClearsFlags)
{
    const struct {
        uint8_t value;
        uint32_t left;
    } cases[] = {{0x10, 2}, {0x20, 1}, {0x30, 0}, {0x0F, 3}};
    for (const auto& c : cases) {
        m->fm_status = 3;
        fm(0, 0x27, c.value);
        EXPECT_EQ(m->fm_status, c.left) << std::hex << int(c.value);
    }
}

TEST_F(z80_side_test, TimersCountLines)
{
    // After reset the shadow holds 0xFFFF: periods of 18450 and 74016 microseconds.
    for (int line = 1; line <= 292; ++line)
        md_fm_timers(m);
    EXPECT_EQ(m->fm_status, 0u);
    md_fm_timers(m);
    EXPECT_EQ(m->fm_status, 1u);
    EXPECT_EQ(m->fm_timer_count[0], 293 * 63 - 18450);

    fm(0, 0x24, 0xFF);
    fm(0, 0x25, 0x03);  // TA = 1023: period 18, shorter than a line
    m->fm_status = 0;
    m->fm_timer_count[0] = 0;
    md_fm_timers(m);
    EXPECT_EQ(m->fm_status & 1, 1u);
    EXPECT_EQ(m->fm_timer_count[0], 45);
    for (int i = 0; i < 1000000; ++i)  // stays in range however long it runs
        md_fm_timers(m);
    EXPECT_LE(m->fm_timer_count[0], 18 + 63);

    fm(0, 0x26, 0xFF);  // TB = 255: period 288
    m->fm_status = 0;
    m->fm_timer_count[1] = 0;
    for (int i = 0; i < 4; ++i)
        md_fm_timers(m);
    EXPECT_EQ(m->fm_status & 2, 0u);
    md_fm_timers(m);
    EXPECT_EQ(m->fm_status & 2, 2u);
}

// z80_ram program bytes at 0.
void z80_program(md_machine* m, std::initializer_list<uint8_t> bytes)
{
    uint32_t a = 0;
    for (uint8_t b : bytes)
        m->z80_ram[a++] = b;
}

// The Z80's own reads of the window during a frame, where plain memory is
// read straight from the 68000's page map: cartridge ROM, and work RAM,
// whose read watch point must still see the Z80's read.
TEST_F(z80_side_test, RunningZ80ReadsTheWindow)
{
    struct window_case {
        uint32_t bank;
        uint8_t offset;    // window address 0x8100 + offset
        uint32_t watched;  // 68000 address of a read watch point, or 0
        uint8_t expected;
    };
    const window_case cases[] = {
        {0x001, 0x23, 0, 0xC3},
        {0x1FE, 0x05, 0xFF0105, 0x66},
    };
    md_write_byte(m, 0xFF0105, 0x66);
    for (const window_case& c : cases) {
        md_z80_setup(m);
        attach();
        set_bank(c.bank);
        // ld a,(0x81nn) ; ld (0x1000),a ; halt
        z80_program(m, {0x3A, c.offset, 0x81, 0x32, 0x00, 0x10, 0x76});
        m->z80_running = 1;
        codes.clear();
        if (c.watched)
            watch({{c.watched, 1, WATCH_READ, 0, 0}});
        on_callback = [](int32_t) {
            debug_state.store(DEBUG_RUNNING);
            return 0;
        };
        debug_state.store(DEBUG_RUN_REQUEST);
        run_frames(1);
        EXPECT_EQ(m->z80_ram[0x1000], c.expected) << c.bank;
        EXPECT_EQ(codes,
                  c.watched ? std::vector<int32_t>{DEBUG_CODE_WATCH_READ} : std::vector<int32_t>{})
            << c.bank;
        watch_points = nullptr;
    }
}

TEST_F(z80_side_test, IdleZ80OwesNoCycles)
{
    z80_program(m, {0x76});  // halt
    m->z80_running = 1;
    debug_state.store(DEBUG_RUN_REQUEST);
    run_frames(3);
    EXPECT_EQ(m->z80_overrun, 0);
}

TEST_F(z80_side_test, BusyZ80CarriesOnlyItsOverrun)
{
    z80_program(m, {0x3C, 0xC3, 0x00, 0x00});  // inc a ; jp 0
    m->z80_running = 1;
    debug_state.store(DEBUG_RUN_REQUEST);
    md_current.store(nullptr);
    for (int f = 0; f < 3; ++f) {
        md_run_frame(m, nullptr, nullptr);
        EXPECT_GE(m->z80_overrun, 0);
        EXPECT_LT(m->z80_overrun, 14) << "at most one instruction past its share";
    }
}

}  // namespace
