// Reads any file as a raw image from offset 0.
#include "rom_image.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <new>

int read_raw_image(const std::string& path, rom_image& image)
{
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > std::numeric_limits<std::size_t>::max() - RAW_BLOCK_SLACK ||
        size > static_cast<std::uintmax_t>(std::numeric_limits<std::streamsize>::max()))
        return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    try {
        image.block.assign(static_cast<std::size_t>(size) + RAW_BLOCK_SLACK, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const std::length_error&) {
        return 0;
    }
    auto wanted = static_cast<std::streamsize>(size);
    in.read(reinterpret_cast<char*>(image.block.data()), wanted);
    if (in.gcount() != wanted)
        return 0;
    image.size = static_cast<std::size_t>(size);
    return 1;
}
