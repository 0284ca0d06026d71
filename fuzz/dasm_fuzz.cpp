// The disassembler on random code: every instruction of the input, one after
// the other, must give a length of at least 2, the same length without a
// text, and a text that fits its buffer.
#include "dasm.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t MAX_CODE = 4096;
constexpr uint32_t CODE_ADDRESS = 0x000200;

const uint8_t* code;
size_t code_size;

uint8_t read_code(uint32_t address)
{
    const uint32_t offset = address - CODE_ADDRESS;
    return offset < code_size ? code[offset] : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_CODE)
        return -1;
    code = data;
    code_size = size;
    dasm_set_read_hook(read_code);
    for (uint32_t offset = 0; offset < size;) {
        char text[DASM_TEXT_MAX + 2];
        std::memset(text, 0x55, sizeof text);
        const uint32_t length = m68k_disassemble(text, CODE_ADDRESS + offset);
        if (length < 2 || m68k_disassemble(nullptr, CODE_ADDRESS + offset) != length ||
            std::memchr(text, 0, DASM_TEXT_MAX + 1) == nullptr || text[DASM_TEXT_MAX + 1] != 0x55)
            std::abort();
        offset += length;
    }
    return 0;
}
