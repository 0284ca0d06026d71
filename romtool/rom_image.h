// The image that Baxtrel builds a ROM from, and the two readers that fill it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// An S-record image places its bytes at their addresses in a block of this size.
inline constexpr std::size_t SRECORD_BLOCK_SIZE = 0x1000000;
// A raw image's block is the file plus this much zeroed room, so the header
// fields at 0x100-0x1FF can always be compared and written.
inline constexpr std::size_t RAW_BLOCK_SLACK = 2048;

struct rom_image {
    std::vector<std::uint8_t> block;  // zero-filled where the input put nothing
    std::size_t size = 0;             // number of meaningful bytes
};

// A raw image larger than the 68000's 16 MB address space is refused unread,
// and so is an S-record file above this size (a 16 MB image in S2 records
// takes about 40 MB of text).
inline constexpr std::uint64_t RAW_IMAGE_MAX = SRECORD_BLOCK_SIZE;
inline constexpr std::uint64_t SRECORD_FILE_MAX = std::uint64_t{256} << 20;

// Both readers give 1 and the image, or 0 when the file cannot be opened or
// read, or is no regular file, or is too large; the reason goes to
// `messages`. There too, each suspect S-record line gets a warning with its
// number (a damaged record is skipped, a record with a wrong checksum is
// taken as it reads, a line longer than 1023 characters is read up to there),
// and a last line counts them.
int read_srecord_image(const std::string& path, rom_image& image, std::ostream& messages);
int read_raw_image(const std::string& path, rom_image& image, std::ostream& messages);
