// Helpers shared by Baxtrel's tests: whole-file reads and writes, S-record
// lines and the header that a fixed date gives. Each test writes in a
// fileio_test::scratch_dir of its own.
#pragma once

#include "scratch_dir.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

using bytes = std::vector<std::uint8_t>;

void write_file(const std::string& path, const std::string& text);
void write_file(const std::string& path, const bytes& data);
bytes read_file(const std::string& path);
std::string read_text(const std::string& path);

// A data record of type '1', '2' or '3' with its count and checksum.
std::string srecord(char type, std::uint32_t address, const bytes& data);

// 7 March 2026, the date every in-process run uses.
std::tm fixed_date();
inline constexpr const char* FIXED_COPYRIGHT = "@Pelvar 2026.Mar";
inline constexpr const char* FIXED_SERIAL = "GM 0202603-07";

// `image` with the header fields written as the header table lays them out,
// for a run on `date_copyright`/`date_serial` and an image of `image_size` bytes.
bytes with_header(bytes image, std::size_t image_size, const std::string& date_copyright,
                  const std::string& date_serial);

// What Baxtrel writes for `image`: zeros to a multiple of 4, then 0xFF to whole megabytes.
bytes padded_output(bytes image);

// A raw image of `size` bytes that carries the placeholder and the entry 0x200.
bytes placeholder_image(std::size_t size);

struct run_result {
    int code;
    std::string out;
    std::string err;
};

// One in-process run with the fixed date; `args` are the arguments after the program name.
run_result run(const std::vector<std::string>& args);
