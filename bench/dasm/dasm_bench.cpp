// Speed of one disassembly call over a mix of common instructions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dasm.h"

namespace {

// NOP; MOVE.W #imm,D0; LEA d16(PC),A0; MOVEM.L list,-(A7); BNE.W; JSR abs.L;
// MOVE.L (d8,A0,D1.w),(A1)+; RTS.
const std::vector<uint8_t> code = {
    0x4E, 0x71, 0x30, 0x3C, 0x12, 0x34, 0x41, 0xFA, 0xFF, 0xFE, 0x48, 0xE7, 0xC0, 0xC0, 0x66,
    0x00, 0x00, 0x10, 0x4E, 0xB9, 0x00, 0x00, 0x10, 0x00, 0x22, 0xF0, 0x10, 0x04, 0x4E, 0x75,
};

uint8_t code_byte(uint32_t address) { return address < code.size() ? code[address] : 0; }

void BM_DisassembleMix(benchmark::State &state)
{
    dasm_set_read_hook(code_byte);
    char text[DASM_TEXT_MAX + 1];
    m68k_disassemble(text, 0);  // builds the table outside the timing
    for (auto _ : state) {
        uint32_t address = 0;
        while (address < code.size())
            address += m68k_disassemble(text, address);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_DisassembleMix);

}  // namespace

BENCHMARK_MAIN();
