// The first uses of the decoding table from several threads at once build it
// exactly once, and every thread sees the finished table.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "dasm_internal.h"

namespace {

TEST(DasmTableThreads, FirstUseFromManyThreadsBuildsOneTable)
{
    constexpr unsigned THREADS = 8;
    std::vector<std::vector<dasm_printer>> seen(THREADS, std::vector<dasm_printer>(0x10000));
    std::atomic<unsigned> waiting{THREADS};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1);
            while (waiting.load() != 0) {
            }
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

}  // namespace
