// The z80_cpm harness: a program of our own that exercises many instructions
// prints its results, and the same computation done here must agree.
#include <gtest/gtest.h>

#include "bad_inputs.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// exit_code is -1 when the pipe could not be opened or the process did not exit normally, so it
// matches none of the expected codes.
struct Outcome {
    std::string out;
    int exit_code;
};

// args goes to the shell unquoted, so one string can hold several arguments. Error output is
// discarded, leaving only what the emulated program printed in out.
Outcome run_cpm(const std::string& args)
{
    std::string command = std::string(Z80_CPM_PATH) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    Outcome o{"", -1};
    if (!pipe)
        return o;
    std::array<char, 4096> chunk;
    std::size_t n;
    // Reads to end of file before pclose, so a child with much output is never cut off or left
    // waiting on a full pipe.
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        o.out.append(chunk.data(), n);
    int status = pclose(pipe);
    o.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

std::string program(const char* name)
{
    return std::string(Z80_PROGRAM_DIR) + "/z80_prog_" + name + ".bin";
}

// ---- the checksum program's computation, done on the host --------------------

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

// The seed itself is not stored: the first byte is 0x5A * 5 + 0x3B cut to 8 bits, 0xFD. The
// sequence has period 256, so the 512 bytes hold each value twice.
std::vector<u8> pseudo_random_bytes()
{
    std::vector<u8> buf(512);
    unsigned x = 0x5A;
    for (u8& b : buf)
        b = static_cast<u8>(x = (x * 5 + 0x3B) & 0xFF);
    return buf;
}

// Works from the high bit down: each byte enters at the top, and the masks keep the register at 16
// bits inside the wider type.
u16 crc16(const std::vector<u8>& data)
{
    unsigned crc = 0xFFFF;
    for (u8 b : data) {
        crc ^= unsigned(b) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return static_cast<u16>(crc);
}

// The documented flags (S, Z, H, P/V, N, C), worked out arithmetically.
struct Acc {
    // Kept in wide integers, so each operation below has to cut its result back to 8 bits itself.
    unsigned a, f;
};
constexpr unsigned S = 0x80, Z = 0x40, H = 0x10, PV = 0x04, N = 0x02, C = 0x01;

unsigned sz(unsigned r) { return (r & 0x80 ? S : 0) | (r == 0 ? Z : 0); }
unsigned szp(unsigned r) { return sz(r) | (__builtin_popcount(r) % 2 == 0 ? PV : 0); }

void add(Acc& x, unsigned v)
{
    unsigned r = x.a + v;
    // Overflow means that both operands differ in sign from the result: 0x70 + 0x20 = 0x90 sets
    // it. The flags are computed before x.a is replaced because H needs the old low digit.
    bool overflow = ((x.a ^ r) & (v ^ r) & 0x80) != 0;
    x.f = sz(r & 0xFF) | ((x.a & 0xF) + (v & 0xF) > 0xF ? H : 0) | (overflow ? PV : 0) |
          (r > 0xFF ? C : 0);
    x.a = r & 0xFF;
}

void subtract(Acc& x, unsigned v, unsigned carry, bool keep_a)
{
    // Signed arithmetic lets a borrow show as a negative number, for C here and for H on the low
    // digits. carry must be 0 or 1.
    int r = int(x.a) - int(v) - int(carry);
    unsigned ru = unsigned(r) & 0xFF;
    bool overflow = ((x.a ^ v) & (x.a ^ ru) & 0x80) != 0;
    x.f = sz(ru) | (int(x.a & 0xF) - int(v & 0xF) - int(carry) < 0 ? H : 0) | (overflow ? PV : 0) | N |
          (r < 0 ? C : 0);
    if (!keep_a)
        x.a = ru;
}

void rlca(Acc& x)
{
    unsigned c = x.a >> 7;
    x.a = ((x.a << 1) | c) & 0xFF;
    x.f = (x.f & (S | Z | PV)) | c;
}

void daa(Acc& x)
{
    unsigned lo = x.a & 0xF, correction = 0, carry = x.f & C;
    if ((x.f & H) || lo > 9)
        correction += 0x06;
    // Compares the whole accumulator instead of its digits, so 0x9A without carry gets 0x66 and
    // becomes 0x00 with carry.
    if ((x.f & C) || x.a > 0x99)
        correction += 0x60, carry = 1;
    bool n = x.f & N;
    // Needs the incoming H and the uncorrected low digit, so it is worked out before x.a and x.f
    // are overwritten.
    unsigned half = n ? ((x.f & H) && lo < 6) : lo > 9;
    x.a = (n ? x.a - correction : x.a + correction) & 0xFF;
    x.f = szp(x.a) | (half ? H : 0) | (n ? N : 0) | carry;
}

void rr(Acc& x)
{
    unsigned out = x.a & 1;
    // The old carry moves from bit 0 to bit 7; x.f may be replaced only after this.
    x.a = (x.a >> 1) | ((x.f & C) << 7);
    x.f = szp(x.a) | out;
}

void inc(Acc& x)
{
    x.a = (x.a + 1) & 0xFF;
    x.f = (x.f & C) | sz(x.a) | ((x.a & 0xF) == 0 ? H : 0) | (x.a == 0x80 ? PV : 0);
}

// Rotating before the XOR makes the order of results count, so two swapped steps do not cancel
// out. The mask 0xD7 drops bits 5 and 3, which this model does not compute.
unsigned fold(unsigned hl, const Acc& x)
{
    hl = ((hl << 1) | (hl >> 15)) & 0xFFFF;
    return hl ^ (x.a << 8 | (x.f & 0xD7));
}

// Every step feeds A and F to the next, and A carries over to the next round, so one wrong result
// spreads into the final word. The order of steps is part of the expected value.
u16 alu_section()
{
    unsigned hl = 0;
    Acc x{0x37, 0};
    for (int i = 0; i < 256; ++i) {
        unsigned b = (256 - i) & 0xFF;  // 0, 255, ..., 1
        add(x, b);
        hl = fold(hl, x);
        subtract(x, 0x23, x.f & C, false);
        hl = fold(hl, x);
        rlca(x);
        hl = fold(hl, x);
        daa(x);
        hl = fold(hl, x);
        unsigned a = x.a;
        // NEG is modelled as 0 minus the old A, which is why A is saved and cleared first.
        x.a = 0;
        subtract(x, a, 0, false);  // NEG
        hl = fold(hl, x);
        rr(x);
        hl = fold(hl, x);
        inc(x);
        hl = fold(hl, x);
        subtract(x, b, 0, true);  // CP
        hl = fold(hl, x);
    }
    return static_cast<u16>(hl);
}

std::string hex(unsigned v, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, v);
    return text;
}

std::string expected_checksum_output()
{
    std::vector<u8> buf = pseudo_random_bytes();
    std::string out;
    auto line = [&](const char* name, unsigned v, int digits) {
        out += std::string(name) + "=" + hex(v, digits) + "\r\n";
    };

    line("crc", crc16(buf), 4);

    u32 mul = 0;
    // Each product is cut to 16 bits before it is added: for i = 300, 92100 becomes 26564. The sum
    // itself has 32 bits.
    for (u32 i = 1; i <= 300; ++i)
        mul += (i * (i + 7)) & 0xFFFF;
    line("mul", mul, 8);

    unsigned sum = 0;
    for (unsigned i = 1; i <= 999; ++i)
        sum += i;
    // Adding 100000000 and dropping the leading 1 pads to eight digits: 499500 prints as 00499500,
    // and 376043 on the next line as 00376043.
    out += "bcd=" + std::to_string(100000000 + sum).substr(1) + "\r\n";
    out += "bcd2=" + std::to_string(100000000 + sum - 123457).substr(1) + "\r\n";

    // Sorts a copy, since the later sections still need buf in its first order.
    std::vector<u8> sorted(buf.begin(), buf.begin() + 64);
    std::sort(sorted.begin(), sorted.end());
    line("sort", crc16(sorted), 4);

    std::vector<u8> copy = buf;
    // Source and target overlap by all but 3 bytes, so this must behave like a copy from the top
    // down; an ascending byte copy would repeat the first three bytes throughout.
    std::memmove(copy.data() + 3, copy.data(), 509);
    line("cnt", static_cast<unsigned>(std::count(copy.begin(), copy.end(), 0x3B)), 4);
    line("copy", crc16(copy), 4);

    line("alu", alu_section(), 4);

    u32 fa = 0, fb = 1;
    for (int i = 0; i < 45; ++i) {
        u32 next = fa + fb;
        fa = fb;
        fb = next;
    }
    line("fib", fb, 8);

    unsigned ix = 0, iy = 0x0100;
    for (int i = 0; i < 200; ++i) {
        ix = (ix + iy) & 0xFFFF;
        // Only the low byte advances: it wraps from 0xFE to 0x00 without a carry into the high
        // byte.
        iy = (iy & 0xFF00) | ((iy + 2) & 0xFF);
    }
    line("idx", ix, 4);
    line("stk", 0x1111 + 0x2222 + 0x3333, 4);

    unsigned bits = 0;
    // Counts the bits of each byte before changing it in place: odd bytes get bit 7 set, even ones
    // lose bit 1. The last checksum covers the changed buffer, so this section must stay after all
    // other uses of buf.
    for (u8& b : buf) {
        bits += static_cast<unsigned>(__builtin_popcount(b));
        b = (b & 1) ? (b | 0x80) : (b & ~0x02);
    }
    line("bits", bits, 4);
    line("crc2", crc16(buf), 4);
    return out;
}

TEST(CpmTest, ChecksumProgramAgreesWithTheHost)
{
    Outcome o = run_cpm(program("checksum"));
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_EQ(o.out, expected_checksum_output());
}

TEST(CpmTest, RAfterResetRepeatsFromRunToRun)
{
    Outcome first = run_cpm(program("r_after_reset"));
    Outcome second = run_cpm(program("r_after_reset"));
    EXPECT_EQ(first.exit_code, 0);
    // Without the size check, two runs that printed nothing would count as equal.
    EXPECT_EQ(first.out.size(), 2u);
    EXPECT_EQ(first.out, second.out);
}

TEST(CpmTest, ExitCodes)
{
    // The limit of 1000 cycles passes before the program ends, which gives 2; the bad arguments
    // and unreadable files below give 1.
    EXPECT_EQ(run_cpm(program("checksum") + " --max-cycles 1000").exit_code, 2);
    EXPECT_EQ(run_cpm(program("checksum") + " --max-cycles 0").exit_code, 1);
    EXPECT_EQ(run_cpm(program("checksum") + " --max-cycles x").exit_code, 1);
    EXPECT_EQ(run_cpm("").exit_code, 1);
    EXPECT_EQ(run_cpm("/nonexistent/file.com").exit_code, 1);
    EXPECT_EQ(run_cpm(Z80_PROGRAM_DIR).exit_code, 1) << "a directory";
}

// Without the check each of these would spin for minutes to the default
// cycle limit; the test's own time limit would fail it.
TEST(CpmTest, AProgramThatCanNeverEndStopsAtOnceWithAMessage)
{
    // Code is loaded at 0x0100, so each expected address is 0x0100 plus the offset of the HALT or
    // jump opcode.
    const struct {
        std::vector<std::uint8_t> code;
        const char* message;
    } cases[] = {
        {{0xF3, 0x76}, "halted at 0x0101 with interrupts off"},         // DI; HALT
        {{0xFB, 0x00, 0x76}, "halted at 0x0102 with interrupts on"},    // EI; NOP; HALT
        {{0x00, 0x18, 0xFE}, "jumps to itself at 0x0101"},              // NOP; JR $
        {{0x3E, 0x01, 0xC3, 0x02, 0x01}, "jumps to itself at 0x0102"},  // LD A,1; JP $
    };
    fileio_test::scratch_dir dir;
    for (const auto& c : cases) {
        fileio_test::write_bytes(dir / "stuck.com", c.code);
        const auto run = fileio_test::run_program(std::string(Z80_CPM_PATH) + " " +
                                                  fileio_test::quoted(dir / "stuck.com"));
        EXPECT_EQ(run.status, 2) << c.message << ": " << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

// Memory is all NOPs up to the BDOS stub, whose RET goes to 0x0000.
TEST(CpmTest, AnEmptyProgramRunsToItsEnd)
{
    fileio_test::scratch_dir dir;
    fileio_test::write_bytes(dir / "empty.com", {});
    const auto run = fileio_test::run_program(std::string(Z80_CPM_PATH) + " " +
                                              fileio_test::quoted(dir / "empty.com"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
}

TEST(CpmTest, RefusesProgramsThatAreNoRegularFileOrDoNotFit)
{
    fileio_test::scratch_dir dir;
    // 0x10000 is more than the 0xFD00 bytes that z80_cpm accepts.
    for (const auto& bad : fileio_test::make_bad_inputs(dir, 0x10000)) {
        const auto run =
            fileio_test::run_program(std::string(Z80_CPM_PATH) + " " + fileio_test::quoted(bad.path));
        EXPECT_EQ(run.status, 1) << bad.kind << ": " << run.output;
        // rfind at position 0 tests for a prefix: the message must start with the tool's name and
        // the path.
        EXPECT_EQ(run.output.rfind("z80_cpm: " + bad.path + ": ", 0), 0u) << run.output;
    }
}

}  // namespace
