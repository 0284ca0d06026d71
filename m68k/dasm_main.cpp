// m68k_dasm FILE [--org ADDRESS]: disassembles a raw 68000 binary linearly,
// one line per instruction: the address as 8 hexadecimal digits, two blanks,
// the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dasm.h"
#include "fileio.h"
#include "number_option.h"
#include "standard_output.h"

namespace {

// The 68000 sees 16 MB; a larger image would alias itself.
constexpr std::size_t DASM_IMAGE_MAX = 0x1000000;
constexpr uint32_t DASM_ADDRESS_MASK = 0xFFFFFF;

constexpr int EXIT_USAGE = 2;

std::vector<uint8_t> dasm_image;
uint32_t dasm_origin;

// Bytes outside the image read as 0.
uint8_t dasm_image_byte(uint32_t address)
{
    uint32_t offset = (address - dasm_origin) & DASM_ADDRESS_MASK;
    return offset < dasm_image.size() ? dasm_image[offset] : 0;
}

int usage()
{
    std::fprintf(stderr, "usage: m68k_dasm FILE [--org ADDRESS]\n"
                         "  ADDRESS: decimal, or hexadecimal with 0x\n");
    return EXIT_USAGE;
}

bool parse_address(const char *text, uint32_t &address)
{
    uint64_t value = 0;
    if (!fileio::parse_number(text, UINT32_MAX, value))
        return false;
    address = static_cast<uint32_t>(value);
    return true;
}

// A larger image, or one that is no regular file, is refused unread.
bool read_image(const char *path)
{
    const fileio::result read = fileio::read_file(path, DASM_IMAGE_MAX, dasm_image);
    if (!read)
        std::fprintf(stderr, "m68k_dasm: %s\n", read.message.c_str());
    return read.ok;
}

}  // namespace

int main(int argc, char **argv)
{
    const char *path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--org") == 0) {
            if (i + 1 >= argc || !parse_address(argv[i + 1], dasm_origin)) {
                std::fprintf(stderr, "m68k_dasm: --org needs an address\n");
                return usage();
            }
            ++i;
        } else if (path == nullptr && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return usage();
        }
    }
    if (path == nullptr)
        return usage();
    if (!read_image(path))
        return EXIT_FAILURE;

    dasm_set_read_hook(dasm_image_byte);
    char text[DASM_TEXT_MAX + 1];
    std::size_t offset = 0;
    // Output that cannot be written ends the listing at once.
    while (offset < dasm_image.size() && fileio::standard_output_ok()) {
        uint32_t address = dasm_origin + static_cast<uint32_t>(offset);
        uint32_t length = m68k_disassemble(text, address);
        std::printf("%08X  %s\n", address, text);
        offset += length;
    }
    return fileio::finish_standard_output("m68k_dasm") ? EXIT_SUCCESS : EXIT_FAILURE;
}
