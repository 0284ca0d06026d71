/*
 * Builds the padded ROM image, or reads the file to back up, wholly in memory before handing it to
 * fileio in one write. Both functions set `error` on success too.
 */
#include "rom_writer.h"

#include "fileio.h"
#include "rom_image.h"

#include <algorithm>

namespace {

constexpr std::uint8_t PAD_BYTE = 0xFF;

}  // namespace

int write_rom_image(const std::string& path, const std::vector<std::uint8_t>& image,
                    std::size_t padded_size, std::size_t output_size, std::string& error)
{
    std::vector<std::uint8_t> buffer(output_size, PAD_BYTE);
    // The minimum keeps the copy inside both vectors; bytes past it keep the 0xFF fill.
    std::copy_n(image.begin(), std::min({padded_size, output_size, image.size()}), buffer.begin());
    const fileio::result written = fileio::write_file(path, buffer.data(), buffer.size());
    error = written.message;
    return written ? 1 : 0;
}

int backup_file(const std::string& from, const std::string& to, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    // If the read fails, `to` is not touched.
    fileio::result done = fileio::read_file(from, RAW_IMAGE_MAX, bytes);
    if (done)
        done = fileio::write_file(to, bytes.data(), bytes.size());
    error = done.message;
    return done ? 1 : 0;
}
