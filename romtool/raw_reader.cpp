// Reads any file as a raw image from offset 0.
#include "rom_image.h"

#include "fileio.h"

int read_raw_image(const std::string& path, rom_image& image, std::ostream& messages)
{
    const fileio::result read = fileio::read_file(path, RAW_IMAGE_MAX, image.block);
    if (!read) {
        messages << "Baxtrel: " << read.message << "\n";
        return 0;
    }
    image.size = image.block.size();
    image.block.resize(image.size + RAW_BLOCK_SLACK, 0);
    return 1;
}
