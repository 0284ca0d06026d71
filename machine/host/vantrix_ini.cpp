#include "vantrix_ini.h"

#include "fileio.h"
#include "input.h"
#include "md_machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char PAD_KEY[] = "pad_code[";
constexpr size_t PAD_KEY_LENGTH = sizeof PAD_KEY - 1;
constexpr char VERSION_KEY[] = "country_ver";
constexpr size_t VERSION_KEY_LENGTH = sizeof VERSION_KEY - 1;
constexpr uint32_t PAD_INDEX_MASK = PAD_CODE_COUNT - 1;
// Far more than the 33 keys that mean anything.
constexpr uint64_t VANTRIX_INI_MAX_BYTES = 1 << 20;

// A number with the C base prefixes; values beyond 32 bits keep their low bits.
uint32_t read_value(const char* text) { return static_cast<uint32_t>(std::strtoull(text, nullptr, 0)); }

void pad_line(const char* line, uint32_t codes[PAD_CODE_COUNT])
{
    const char* digits = line + PAD_KEY_LENGTH;
    char* end = nullptr;
    const long long n = std::strtoll(digits, &end, 10);
    if (end == digits || *end != ']' || end[1] != ' ')
        return;
    codes[static_cast<uint64_t>(n) & PAD_INDEX_MASK] = read_value(end + 2);
}

}  // namespace

void vantrix_ini_line(const char* line, uint32_t codes[PAD_CODE_COUNT], uint32_t* version_reg)
{
    if (std::strncmp(line, PAD_KEY, PAD_KEY_LENGTH) == 0)
        pad_line(line, codes);
    if (std::strncmp(line, VERSION_KEY, VERSION_KEY_LENGTH) == 0)
        *version_reg = read_value(line + VERSION_KEY_LENGTH);
}

int read_vantrix_ini_file(const char* path, uint32_t codes[PAD_CODE_COUNT], uint32_t* version_reg)
{
    // A FIFO or a device by that name would never end the read.
    fileio::result opened;
    std::FILE* f = fileio::open_input_stream(path, VANTRIX_INI_MAX_BYTES, opened);
    if (!f)
        return 1;
    char line[VANTRIX_INI_LINE_MAX + 1];
    while (std::fgets(line, sizeof line, f)) {
        line[std::strcspn(line, "\n")] = '\0';
        vantrix_ini_line(line, codes, version_reg);
    }
    std::fclose(f);
    return 0;
}

int read_vantrix_ini(md_machine* m)
{
    return read_vantrix_ini_file(VANTRIX_INI_NAME, pad_code, &m->version_reg);
}
