#include "rom_writer.h"

#include "fileio.h"
#include "rom_image.h"

#include <algorithm>

namespace {

constexpr std::uint8_t PAD_BYTE = 0xFF;

}  // namespace

int write_rom_image(fileio::output_set& set, fileio::output_file& out, const std::string& path,
                    const std::vector<std::uint8_t>& image, std::size_t padded_size,
                    std::size_t output_size, std::string& error)
{
    std::vector<std::uint8_t> buffer(output_size, PAD_BYTE);
    std::copy_n(image.begin(), std::min({padded_size, output_size, image.size()}), buffer.begin());
    if (fileio::output_set_begin(set, out, path))
        fileio::output_write(out, buffer.data(), buffer.size());
    error = out.state.message;
    return out.state ? 1 : 0;
}

int backup_file(fileio::output_set& set, fileio::output_file& out, const std::string& from,
                const std::string& to, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    fileio::result done = fileio::read_file(from, RAW_IMAGE_MAX, bytes);
    if (done && fileio::output_set_begin(set, out, to))
        fileio::output_write(out, bytes.data(), bytes.size());
    if (done)
        done = out.state;
    error = done.message;
    return done ? 1 : 0;
}
