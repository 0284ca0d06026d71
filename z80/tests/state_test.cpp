// Context exchange, reset, and what the core does with a context that was
// never filled in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "test_machine.h"

namespace {

// Checks how the core exchanges its single live register set with a caller's context, and how it
// behaves on odd input. A context goes in through z80_load_state, is changed by a reset or a run,
// and comes back through z80_save_state for comparison. The live state and z80_cycles_done are
// shared by the whole process, so each test loads its own context first and sets the count before
// relying on it.
void expect_same(const z80_context& a, const z80_context& b)
{
    EXPECT_EQ(a.base, b.base);
    EXPECT_EQ(a.mem_read, b.mem_read);
    EXPECT_EQ(a.mem_write, b.mem_write);
    EXPECT_EQ(a.port_read, b.port_read);
    EXPECT_EQ(a.port_write, b.port_write);
    EXPECT_EQ(a.iff1, b.iff1);
    EXPECT_EQ(a.im, b.im);
    EXPECT_EQ(a.iff2, b.iff2);
    EXPECT_EQ(a.halted, b.halted);
    const std::uint16_t z80_context::*pairs[] = {
        &z80_context::af,          &z80_context::bc,         &z80_context::de,     &z80_context::hl,
        &z80_context::af_alt,      &z80_context::bc_alt,     &z80_context::de_alt, &z80_context::hl_alt,
        &z80_context::ix,          &z80_context::iy,         &z80_context::sp,     &z80_context::pc,
        &z80_context::nmi_address, &z80_context::irq_address};
    for (auto p : pairs)
        EXPECT_EQ(a.*p, b.*p);
    EXPECT_EQ(a.i, b.i);
    EXPECT_EQ(a.r, b.r);
}

TEST(StateTest, SaveAfterLoadGivesBackEveryField)
{
    std::vector<std::uint8_t> window(0x10000);
    const z80_mem_handler reads[] = {{Z80_MEM_LIST_END, 0, nullptr, 0}};
    const z80_mem_handler writes[] = {{Z80_MEM_LIST_END, 0, nullptr, 0}};
    const z80_port_handler ins[] = {{Z80_PORT_LIST_END, 0, nullptr, 0}};
    const z80_port_handler outs[] = {{Z80_PORT_LIST_END, 0, nullptr, 0}};
    // The pointers and register pairs all differ from one another, so two fields swapped on the
    // way in or out show up as a mismatch.
    z80_context in{window.data(), reads,  writes, ins,    outs,   1,      2,      0,      1,
                   0x1111,        0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888, 0x9999,
                   0xAAAA,        0xBBBB, 0xCCCC, 0x0066, 0x0038, 0xDD,   0xEE};
    z80_load_state(&in);
    z80_context out;
    // The fill makes a field that the save leaves unwritten differ from the loaded value instead
    // of matching by luck.
    std::memset(&out, 0x5A, sizeof out);
    z80_save_state(&out);
    expect_same(in, out);

    // Loading what was saved changes nothing.
    z80_load_state(&out);
    z80_context again;
    z80_save_state(&again);
    expect_same(in, again);
}

TEST(StateTest, ResetSetsTheRegistersAndKeepsWindowListsAndCount)
{
    TestMachine m;
    m.start();
    m.edit([](z80_context& c) {
        c.af = c.bc = c.de = c.hl = c.af_alt = c.bc_alt = c.de_alt = c.hl_alt = 0x1234;
        // Reset gives IX and IY 0xFFFF, so they start from 0 here; the other registers start
        // nonzero for the same reason.
        c.ix = c.iy = 0;
        c.sp = c.pc = 0x4321;
        c.i = 0x55;
        c.im = 2;
        c.iff1 = c.iff2 = c.halted = 1;
        c.irq_address = c.nmi_address = 0;
    });
    const z80_context before = m.state();
    z80_cycles_done = 777;
    z80_reset_cpu();
    // R is not checked below, because reset takes it from the core's generator.
    const z80_context c = m.state();
    EXPECT_EQ(z80_cycles_done, 777u);
    EXPECT_EQ(c.base, before.base);
    EXPECT_EQ(c.mem_read, before.mem_read);
    EXPECT_EQ(c.mem_write, before.mem_write);
    EXPECT_EQ(c.port_read, before.port_read);
    EXPECT_EQ(c.port_write, before.port_write);
    EXPECT_EQ(c.pc, 0);
    EXPECT_EQ(c.sp, 0);
    for (std::uint16_t pair : {c.af, c.bc, c.de, c.hl, c.af_alt, c.bc_alt, c.de_alt, c.hl_alt})
        EXPECT_EQ(pair, 0);
    EXPECT_EQ(c.ix, 0xFFFF);
    EXPECT_EQ(c.iy, 0xFFFF);
    EXPECT_EQ(c.i, 0);
    EXPECT_EQ(c.im, 0u);
    EXPECT_EQ(c.iff1, 0u);
    EXPECT_EQ(c.iff2, 0u);
    EXPECT_EQ(c.halted, 0u);
    EXPECT_EQ(c.irq_address, 0x38);
    EXPECT_EQ(c.nmi_address, 0x66);
}

TEST(StateTest, AContextNeverFilledInRunsWithoutFollowingNullPointers)
{
    // The machine loads its context once before it has set the window and
    // lists; a run or an access at that point must not crash.
    z80_context blank{};
    z80_load_state(&blank);
    z80_reset_cpu();
    z80_cycles_done = 0;
    // A NOP takes 4 cycles, so ten of them spend the budget of 40 exactly.
    z80_run_cycles(40);  // NOPs from the private window
    EXPECT_EQ(z80_cycles_done, 40u);
    z80_write_byte(0x1234, 0x99);
    EXPECT_EQ(z80_read_byte(0x1234), 0x99);
    z80_port_out(0x10, 1);
    EXPECT_EQ(z80_port_in(0x10), Z80_OPEN_BUS);
    z80_context saved;
    z80_save_state(&saved);
    // The save returns the null pointers as loaded, not the scratch window and empty lists that
    // the core used in their place.
    EXPECT_EQ(saved.base, nullptr);
    EXPECT_EQ(saved.mem_read, nullptr);
    EXPECT_EQ(saved.port_write, nullptr);
    // The scratch window is the core's own and not part of a context, so the byte is cleared for
    // whoever runs from it next.
    z80_write_byte(0x1234, 0);
}

TEST(StateTest, AWindowOfFormsThatChargeNothingStillEndsTheRun)
{
    // Without a limit a run over such bytes would never spend its budget.
    for (std::uint8_t fill : {std::uint8_t(0xED), std::uint8_t(0xDD), std::uint8_t(0xFD)}) {
        // The cast prints the byte as a number, so 0xED is reported as 237.
        SCOPED_TRACE(unsigned(fill));
        TestMachine m;
        std::fill(m.window.begin(), m.window.end(), fill);
        m.start();
        // The budget stays at 100 throughout; the run ends when free_forms reaches
        // Z80_FREE_FORMS_PER_RUN, with 0 cycles charged.
        EXPECT_EQ(m.run(100), 0u);
        // A later run with real code proceeds normally.
        m.poke(0x4000, {0x00, 0x00});
        m.edit([](z80_context& c) { c.pc = 0x4000; });
        // Two NOPs at 4 cycles spend the 8 before PC reaches the fill at 0x4002.
        EXPECT_EQ(m.run(8), 8u);
    }
}

}  // namespace
