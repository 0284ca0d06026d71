// The disassembler on several threads at once: the first uses of the
// decoding table build it exactly once, and calls on different threads
// never share their working state.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "dasm.h"
#include "dasm_internal.h"

namespace {

// Starts every thread's work at the same moment.
class start_line {
public:
    explicit start_line(unsigned threads) : waiting_(threads) {}
    void wait()
    {
        waiting_.fetch_sub(1);
        while (waiting_.load() != 0) {
        }
    }

private:
    std::atomic<unsigned> waiting_;
};

TEST(DasmTableThreads, FirstUseFromManyThreadsBuildsOneTable)
{
    constexpr unsigned THREADS = 8;
    std::vector<std::vector<dasm_printer>> seen(THREADS, std::vector<dasm_printer>(0x10000));
    start_line start(THREADS);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            start.wait();
            for (uint32_t opcode = 0; opcode < 0x10000; ++opcode)
                seen[t][opcode] = dasm_lookup(opcode);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (unsigned t = 1; t < THREADS; ++t)
        EXPECT_EQ(seen[t], seen[0]) << "thread " << t;
    EXPECT_EQ(seen[0][0x4E71], dasm_lookup(0x4E71));
    EXPECT_NE(seen[0][0x4E71], dasm_print_illegal);
}

// Code the threads disassemble, read through the hook, never written
// while they run.
constexpr uint32_t IMAGE_SIZE = 0x3000;
uint8_t image[IMAGE_SIZE];

uint8_t image_byte(uint32_t address) { return address < IMAGE_SIZE ? image[address] : 0; }

void load_words(uint32_t address, const std::vector<uint16_t> &words)
{
    for (uint16_t word : words) {
        image[address++] = static_cast<uint8_t>(word >> 8);
        image[address++] = static_cast<uint8_t>(word);
    }
}

struct dasm_case {
    uint32_t address;
    std::vector<uint16_t> words;
    std::string text;
    uint32_t length;
};

// Each thread's instructions use the operand, number and comment texts the
// other thread's use too.
const std::vector<dasm_case> thread_cases[2] = {
    {
        {0x1000, {0x31FC, 0x1234, 0xFF00}, "MOVE.W  #$1234, $FF00.W", 6},
        {0x1010, {0x41FA, 0xFFFE}, "LEA     (-$2,PC), A0; ($1010)", 4},
        {0x1020, {0x0C80, 0xFFFF, 0xFFFE}, "CMPI.L  #-$2, D0", 6},
    },
    {
        {0x2000, {0x3030, 0x9800}, "MOVE.W  (A0,A1.l), D0", 4},
        {0x2010, {0x70FF}, "MOVEQ   #-$1, D0", 2},
        {0x2020, {0x2170, 0x0130, 0x0010, 0x0123, 0x4567}, "MOVE.L  ($100123,A0,D0.w), ($4567,A0)", 10},
    },
};

TEST(DasmThreads, CallsOnTwoThreadsGiveEachItsOwnText)
{
    for (const std::vector<dasm_case> &cases : thread_cases)
        for (const dasm_case &c : cases)
            load_words(c.address, c.words);
    dasm_set_read_hook(image_byte);
    constexpr unsigned ROUNDS = 20000;
    std::atomic<unsigned> wrong[2] = {0, 0};
    start_line start(2);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            start.wait();
            for (unsigned round = 0; round < ROUNDS; ++round) {
                for (const dasm_case &c : thread_cases[t]) {
                    char text[DASM_TEXT_MAX + 1];
                    const uint32_t length = m68k_disassemble(text, c.address);
                    if (length != c.length || c.text != text)
                        wrong[t].fetch_add(1);
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    dasm_set_read_hook(nullptr);
    EXPECT_EQ(wrong[0].load(), 0u);
    EXPECT_EQ(wrong[1].load(), 0u);
}

}  // namespace
