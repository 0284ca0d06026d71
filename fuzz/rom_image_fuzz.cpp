// Baxtrel's two image readers on any file: S-records and raw images.
#include "fuzz_scratch.h"
#include "rom_image.h"

#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzz_scratch_file("image", data, size);
    std::ostringstream warnings;
    rom_image image;
    if (read_srecord_image(path, image, warnings) && image.size > image.block.size())
        std::abort();
    rom_image raw;
    if (read_raw_image(path, raw, warnings) && (raw.size != size || raw.block.size() < raw.size))
        std::abort();
    return 0;
}
