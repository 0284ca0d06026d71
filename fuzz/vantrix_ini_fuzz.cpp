// "vantrix.ini" on any file, and the same bytes as one line: every key may
// set at most the code table and the version, nothing beyond them.
#include "fuzz_scratch.h"
#include "vantrix_ini.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int PAD_CODES = 32;
constexpr size_t MAX_FILE = 64 * 1024;

struct ini_target {
    uint32_t before = 0xA5A5A5A5;
    uint32_t codes[PAD_CODES] = {};
    uint32_t version = 0;
    uint32_t after = 0x5A5A5A5A;
    bool intact() const { return before == 0xA5A5A5A5 && after == 0x5A5A5A5A; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_FILE)
        return -1;
    ini_target file;
    const std::string& path = fuzz_scratch_file("vantrix.ini", data, size);
    if (read_vantrix_ini_file(path.c_str(), file.codes, &file.version) != 0 || !file.intact())
        std::abort();
    ini_target line;
    const std::string text(reinterpret_cast<const char*>(data), size);
    vantrix_ini_line(text.c_str(), line.codes, &line.version);
    if (!line.intact())
        std::abort();
    return 0;
}
