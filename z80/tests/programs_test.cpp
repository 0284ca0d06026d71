// Assembled programs driven run by run: interrupts, HALT, EI, budgets,
// LDIR with BC = 0, CPIR across runs, the prefix drop, word accesses across
// handler records, and ports.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "test_machine.h"

namespace {

// What a handler saw.
struct Access {
    char who;
    std::uint32_t address;
    std::uint32_t value;
    bool operator==(const Access&) const = default;
};

// A device behind handler records: its own 64 KB, a log, and for ports a
// queue of bytes to answer.
struct Device {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(0x10000, 0);
    std::vector<Access> log;
    std::vector<std::uint32_t> cycles_seen;
    std::deque<std::uint8_t> answers;
};

Device& device_of(std::uintptr_t user) { return *reinterpret_cast<Device*>(user); }
std::uintptr_t user_of(Device& d) { return reinterpret_cast<std::uintptr_t>(&d); }

// Each record's user word points at a Device; the record's position in its
// list names it in the log ('A' for the first, ...).
template <char WHO>
std::uint8_t device_read(std::uint32_t address, const z80_mem_handler* h)
{
    Device& d = device_of(h->user);
    d.log.push_back({WHO, address, d.bytes[address]});
    return d.bytes[address];
}

template <char WHO>
void device_write(std::uint32_t address, std::uint32_t value, const z80_mem_handler* h)
{
    Device& d = device_of(h->user);
    d.log.push_back({WHO, address, value});
    d.cycles_seen.push_back(z80_cycles_done);
    d.bytes[address] = static_cast<std::uint8_t>(value);
}

std::uint8_t port_read(std::uint16_t port, const z80_port_handler* h)
{
    Device& d = device_of(h->user);
    std::uint8_t v = 0;
    if (!d.answers.empty()) {
        v = d.answers.front();
        d.answers.pop_front();
    }
    d.log.push_back({'I', port, v});
    return v;
}

void port_write(std::uint16_t port, std::uint32_t value, const z80_port_handler* h)
{
    device_of(h->user).log.push_back({'O', port, value});
}

class ProgramTest : public ::testing::Test {
protected:
    TestMachine m;
    Device dev;

    void load(const char* name) { m.load_file(program_path(name)); }
    z80_context s() { return m.state(); }
};

TEST_F(ProgramTest, InterruptModesHaltAndRetn)
{
    // The IM 2 vector at 0x20FE is answered by a handler: 0x0150.
    dev.bytes[0x20FE] = 0x50;
    dev.bytes[0x20FF] = 0x01;
    TestMachine::add(m.mem_read, {0x2000, 0x20FF, device_read<'V'>, user_of(dev)});
    load("interrupts");
    m.start();

    // Runs to the first HALT; each later run executes it again for 4 cycles.
    EXPECT_EQ(m.run(1000), 10u + 8 + 4 + 4);
    EXPECT_EQ(s().pc, 0x0006);
    EXPECT_EQ(s().halted, 1u);
    EXPECT_EQ(m.run(1000), 4u);
    EXPECT_EQ(s().pc, 0x0006);

    // IM 1: the address after the HALT is pushed, the entry is 0x38, IFF1 is
    // cleared and IFF2 kept.
    EXPECT_EQ(z80_raise_irq(0), 0);
    EXPECT_EQ(s().pc, 0x0038);
    EXPECT_EQ(s().halted, 0u);
    EXPECT_EQ(s().iff1, 0u);
    EXPECT_EQ(s().iff2, 1u);
    EXPECT_EQ(m.word(s().sp), 0x0007);
    EXPECT_EQ(z80_raise_irq(0), -1) << "IFF1 is clear inside the handler";
    EXPECT_EQ(s().pc, 0x0038);

    // The handler returns with RETN, which enables again from IFF2.
    m.run(1000);
    EXPECT_EQ(m.window[0x1E00], 1);
    EXPECT_EQ(s().pc, 0x000D);
    EXPECT_EQ(s().iff1, 1u);

    // IM 2 with I = 0x20 and 0xFE on the bus: the vector comes through the
    // memory read list.
    EXPECT_EQ(z80_raise_irq(0xFE), 0);
    EXPECT_EQ(s().pc, 0x0150);
    EXPECT_EQ(dev.log, (std::vector<Access>{{'V', 0x20FE, 0x50}, {'V', 0x20FF, 0x01}}));
    EXPECT_EQ(m.word(s().sp), 0x000E);
    m.run(1000);
    EXPECT_EQ(m.window[0x1E01], 1);
    EXPECT_EQ(s().pc, 0x0010);

    // IM 0 enters at 0x38 like IM 1; the bus byte is not executed.
    EXPECT_EQ(z80_raise_irq(0xCF), 0);
    EXPECT_EQ(s().pc, 0x0038);
    m.run(1000);
    EXPECT_EQ(m.window[0x1E00], 2);
    EXPECT_EQ(s().pc, 0x0012);

    // After DI the interrupt is refused and the core stays on its HALT.
    EXPECT_EQ(z80_raise_irq(0), -1);
    EXPECT_EQ(s().pc, 0x0012);
    EXPECT_EQ(s().halted, 1u);
    EXPECT_EQ(m.run(1000), 4u);
}

TEST_F(ProgramTest, InterruptRightAfterEiIsTaken)
{
    load("ei_irq");
    m.start();
    EXPECT_EQ(m.run(22), 22u);
    EXPECT_EQ(s().pc, 0x0006);
    EXPECT_EQ(z80_raise_irq(0), 0);
    EXPECT_EQ(s().pc, 0x0038);
    EXPECT_EQ(m.word(s().sp), 0x0006) << "returns to the instruction after EI";
}

TEST_F(ProgramTest, BudgetsOfNothingOneAndOvershoot)
{
    TestMachine::add(m.mem_write, {0x2000, 0x2000, device_write<'W'>, user_of(dev)});
    load("budgets");
    m.start();
    const std::uint8_t r0 = s().r;

    // 0 or less runs nothing and leaves the count alone.
    z80_cycles_done = 1234;
    z80_run_cycles(0);
    z80_run_cycles(-5);
    EXPECT_EQ(z80_cycles_done, 1234u);
    EXPECT_EQ(s().pc, 0x0000);
    EXPECT_EQ(s().r, r0);

    // 1 runs exactly one instruction.
    EXPECT_EQ(m.run(1), 4u);
    EXPECT_EQ(m.run(1), 17u);
    EXPECT_EQ(s().pc, 0x0010);

    // The count is added to, not set; a handler sees the cycles of the run's
    // earlier instructions; the last instruction completes past the budget.
    z80_cycles_done = 1000;
    z80_run_cycles(20);
    EXPECT_EQ(z80_cycles_done, 1000u + 26);
    EXPECT_EQ(dev.cycles_seen, (std::vector<std::uint32_t>{1000, 1013}));
    EXPECT_EQ(s().pc, 0x0016);

    // RET, NOP, NOP: 18 exactly spent.
    EXPECT_EQ(m.run(18), 18u);
    EXPECT_EQ(s().pc, 0x0006);
}

TEST_F(ProgramTest, LdirWithBcZeroCopiesTheWholeSpaceInOneInstruction)
{
    // Every write goes to the device, so the copy cannot overwrite the code.
    TestMachine::add(m.mem_write, {0x0000, 0xFFFF, device_write<'W'>, user_of(dev)});
    load("ldir_zero");
    for (unsigned i = 0x0100; i < 0x10000; ++i)
        m.window[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    m.start();
    m.edit([](z80_context& c) {
        c.r = 0x40;
        c.af = 0x00FF;
    });

    // The budget runs out during the LDIR, which still completes.
    EXPECT_EQ(m.run(31), 30u + 65535 * 21 + 16);
    EXPECT_EQ(dev.log.size(), 65536u);
    for (unsigned i = 0; i < 0x10000; ++i) {
        ASSERT_EQ(dev.bytes[(0x8000 + i) & 0xFFFF], m.window[(0x1000 + i) & 0xFFFF]) << i;
    }
    const z80_context c = s();
    EXPECT_EQ(c.bc, 0);
    EXPECT_EQ(c.hl, 0x1000);
    EXPECT_EQ(c.de, 0x8000);
    EXPECT_EQ(c.pc, 0x000B);
    EXPECT_EQ(c.af & 0xFF, 0xFF & ~(Z80_FLAG_H | Z80_FLAG_PV | Z80_FLAG_N));
    EXPECT_EQ(c.r, 0x40 + 3) << "two per repetition: 131072 wraps to 0";
}

TEST_F(ProgramTest, CpirStopsOnTheBudgetAndResumes)
{
    load("cpir_resume");
    m.start();
    EXPECT_EQ(m.run(27), 27u);
    ASSERT_EQ(s().pc, 0x0008);
    const std::uint8_t r0 = s().r;

    // Two repetitions without a match spend the budget of 30: PC goes back
    // onto the ED prefix.
    EXPECT_EQ(m.run(30), 42u);
    z80_context c = s();
    EXPECT_EQ(c.pc, 0x0008);
    EXPECT_EQ(c.bc, 3);
    EXPECT_EQ(c.hl, 0x0017);
    EXPECT_EQ(c.af & 0xFF, Z80_FLAG_N | Z80_FLAG_PV) << "flags of the last step: 0x33 - 0x22";
    EXPECT_EQ(c.r, static_cast<std::uint8_t>(r0 + 4));

    // An interrupt taken between the runs returns onto the ED prefix.
    m.edit([](z80_context& st) {
        st.iff1 = st.iff2 = 1;
        st.im = 1;
        st.sp = 0x1000;
    });
    ASSERT_EQ(z80_raise_irq(0), 0);
    EXPECT_EQ(m.word(s().sp), 0x0008);
    EXPECT_EQ(m.run(1), 10u);
    ASSERT_EQ(s().pc, 0x0008);

    // The next run resumes and stops on the match: 16 for the last step.
    EXPECT_EQ(m.run(1), 16u);
    c = s();
    EXPECT_EQ(c.pc, 0x000A);
    EXPECT_EQ(c.bc, 2);
    EXPECT_EQ(c.hl, 0x0018);
    EXPECT_EQ(c.af & 0xFF, Z80_FLAG_Z | Z80_FLAG_N | Z80_FLAG_PV);

    // No match: BC runs down to 0, then the HALT.
    EXPECT_EQ(m.run(1000), 7u + 10 + 10 + 4 * 21 + 16 + 4);
    c = s();
    EXPECT_EQ(c.bc, 0);
    EXPECT_EQ(c.af & (Z80_FLAG_Z | Z80_FLAG_PV | Z80_FLAG_N), Z80_FLAG_N);
    EXPECT_EQ(c.pc, 0x0014);
}

TEST_F(ProgramTest, PrefixWithoutIndexedFormIsDropped)
{
    load("prefix_drop");
    m.start();
    m.edit([](z80_context& c) {
        c.r = 0;
        c.bc = 0x4200;
    });
    struct Step {
        unsigned cycles;
        std::uint16_t pc;
        std::uint8_t r;  // a dropped prefix and its byte count 2, the byte then counts again
    };
    const Step steps[] = {
        {4, 0x0002, 3}, {14, 0x0007, 7}, {8, 0x000A, 11}, {4, 0x000C, 14}, {14, 0x0014, 18}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pc);
        EXPECT_EQ(m.run(1), step.cycles);
        EXPECT_EQ(s().pc, step.pc);
        EXPECT_EQ(s().r, step.r);
    }
    EXPECT_EQ(s().ix, 0x5678);
    EXPECT_EQ(s().iy, 0xFFFF);
    EXPECT_EQ(s().af >> 8, 0x42) << "NEG of 0, then LD A,B";
}

TEST_F(ProgramTest, WordsStraddleHandlerRecordsAndTheWindow)
{
    Device a, b, c, d;
    a.bytes[0x30FF] = 0x11;
    b.bytes[0x3100] = 0x22;
    for (auto* list : {&m.mem_read, &m.mem_write}) {
        bool read = list == &m.mem_read;
        TestMachine::add(*list, {0x3000, 0x30FF,
                                 read ? z80_mem_fn(device_read<'A'>) : z80_mem_fn(device_write<'A'>),
                                 user_of(a)});
        TestMachine::add(*list, {0x3100, 0x31FF,
                                 read ? z80_mem_fn(device_read<'B'>) : z80_mem_fn(device_write<'B'>),
                                 user_of(b)});
        TestMachine::add(*list, {0x3000, 0x3FFF,
                                 read ? z80_mem_fn(device_read<'C'>) : z80_mem_fn(device_write<'C'>),
                                 user_of(c)});
        TestMachine::add(*list, {0x2000, 0x2FFF,
                                 read ? z80_mem_fn(device_read<'D'>) : z80_mem_fn(device_write<'D'>),
                                 user_of(d)});
    }
    load("straddle");
    m.start();
    m.run(1000);
    const z80_context st = s();
    EXPECT_EQ(st.hl, 0x2211);
    EXPECT_EQ(st.de, 0x2211);
    EXPECT_EQ(st.sp, 0x3101);
    EXPECT_EQ(st.af >> 8, 0x11);
    EXPECT_EQ(a.log,
              (std::vector<Access>{{'A', 0x30FF, 0x11}, {'A', 0x30FF, 0x11}, {'A', 0x30FF, 0x11}}));
    EXPECT_EQ(b.log,
              (std::vector<Access>{
                  {'B', 0x3100, 0x22}, {'B', 0x31FF, 0xEF}, {'B', 0x3100, 0x22}, {'B', 0x3100, 0x22}}));
    EXPECT_EQ(c.log, (std::vector<Access>{{'C', 0x3200, 0xBE}})) << "only what A and B do not claim";
    EXPECT_EQ(d.log, (std::vector<Access>{{'D', 0x2000, 0x22}}));
    EXPECT_EQ(m.window[0x1FFF], 0x11);
    EXPECT_EQ(m.window[0x2000], 0x00);
}

TEST_F(ProgramTest, PortReadsAndWrites)
{
    TestMachine::add(m.port_read, {0x00, 0x7F, port_read, user_of(dev)});
    TestMachine::add(m.port_write, {0x00, 0x7F, port_write, user_of(dev)});
    dev.answers = {0x00, 0x00, 0x80};
    load("ports");
    m.poke(0x1000, {0xA5});
    m.start();

    m.run(7 + 10 + 11 + 12 + 12 + 11);  // through OUT (0x99),A
    EXPECT_EQ(dev.log, (std::vector<Access>{{'O', 0x10, 0x5A}, {'O', 0x34, 0x5A}, {'O', 0x34, 0x00}}));
    EXPECT_EQ(s().pc, 0x000D);

    m.run(4 + 11);  // SCF; IN A,(0x20) leaves F alone
    EXPECT_EQ(s().af, 0x0000 | Z80_FLAG_C);
    m.edit([](z80_context& c) { c.af = 0xFF00 | Z80_FLAG_C | Z80_FLAG_S | Z80_FLAG_H | Z80_FLAG_N; });
    m.run(1);  // IN D,(C) of 0: Z and P/V set, S, H and N clear, C kept
    EXPECT_EQ(s().af & 0xFF, Z80_FLAG_Z | Z80_FLAG_PV | Z80_FLAG_C);
    EXPECT_EQ(s().de >> 8, 0x00);
    m.run(1);  // IN (C) of 0x80: flags only
    EXPECT_EQ(s().af, 0xFF00 | Z80_FLAG_S | Z80_FLAG_C);
    EXPECT_EQ(s().de >> 8, 0x00);
    m.run(7 + 12);  // IN E,(C) from the unclaimed port 0x99
    EXPECT_EQ(s().de & 0xFF, Z80_OPEN_BUS);

    dev.log.clear();
    m.run(10 + 10);
    EXPECT_EQ(m.run(1), 16u) << "OTIR with B = 1";
    EXPECT_EQ(dev.log, (std::vector<Access>{{'O', 0x34, 0xA5}}));
    EXPECT_EQ(s().af & 0xFF, 0x42);
    EXPECT_EQ(s().bc >> 8, 0);

    dev.log.clear();
    dev.answers = {1, 2, 3};
    m.run(1000);
    EXPECT_EQ(dev.log, (std::vector<Access>{{'I', 0x34, 1}, {'I', 0x34, 2}, {'I', 0x34, 3}}));
    EXPECT_EQ(m.window[0x1100], 1);
    EXPECT_EQ(m.window[0x1102], 3);
    EXPECT_EQ(s().af & 0xFF, 0x42);
    EXPECT_EQ(s().pc, 0x0027);
}

}  // namespace
