/*
 * Builds inputs and expected outputs for the tests and runs the program in-process. The expected
 * bytes are put together here with separate code, not by calling the functions under test, so a
 * mistake in those does not cancel out. File access is binary, which keeps CR LF line ends and
 * image bytes as they are.
 */
#include "test_support.h"

#include "baxtrel_run.h"
#include "rom_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void write_file(const std::string& path, const bytes& data)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// A file that cannot be opened gives an empty vector, so a missing output appears as a failed
// comparison.
bytes read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string read_text(const std::string& path)
{
    bytes data = read_file(path);
    return std::string(data.begin(), data.end());
}

// For type '2', address 0x10 and the byte 0xBB the fields are 05 00 00 10 BB. They sum to 0xD0,
// whose complement is 0x2F, giving S205000010BB2F. The count must fit one byte, which allows at
// most 251 data bytes in an S2 record.
std::string srecord(char type, std::uint32_t address, const bytes& data)
{
    std::size_t address_bytes = static_cast<std::size_t>(type - '0') + 1;
    bytes fields;
    fields.push_back(static_cast<std::uint8_t>(address_bytes + data.size() + 1));
    for (std::size_t i = address_bytes; i-- > 0;)
        fields.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
    fields.insert(fields.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t b : fields)
        sum += b;
    fields.push_back(static_cast<std::uint8_t>(~sum));
    std::string line = std::string("S") + type;
    char digits[3];
    for (std::uint8_t b : fields) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        line += digits;
    }
    return line;
}

std::tm fixed_date()
{
    std::tm date{};
    date.tm_year = 2026 - 1900;
    date.tm_mon = 2;
    date.tm_mday = 7;
    return date;
}

namespace {

// Writes just the characters of `text`, with no terminator or padding, so the rest of a field
// keeps the image's bytes. The image must already reach past the end of the text.
void put_text(bytes& image, std::size_t offset, std::string_view text)
{
    std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

void put_long(bytes& image, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        image[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

bytes with_header(bytes image, std::size_t image_size, const std::string& date_copyright,
                  const std::string& date_serial)
{
    // Has to come first: the entry at 0x120 is overwritten by the origin text a few lines below.
    std::copy_n(image.begin() + 0x120, 4, image.begin() + 4);
    put_text(image, 0x100, "SEGA MEGA DRIVE ");
    put_text(image, 0x110, date_copyright);
    put_text(image, 0x120, KIT_ORIGIN_TEXT);
    put_text(image, 0x150, KIT_NAME_TEXT);
    put_text(image, 0x180, date_serial);
    put_text(image, 0x190, "J");
    put_long(image, 0x1A0, 0);
    put_long(image, 0x1A4, static_cast<std::uint32_t>(((image_size + 3) & ~std::size_t{3}) - 4));
    put_long(image, 0x1A8, 0x00FF0000);
    put_long(image, 0x1AC, 0x00FFFFFF);
    put_text(image, 0x1F0, "JUE");
    return image;
}

bytes padded_output(bytes image)
{
    // Both sizes are taken before the first resize changes image.size(). Five bytes become 8 and
    // then 0x100000; an empty image stays empty.
    std::size_t padded = (image.size() + 3) & ~std::size_t{3};
    std::size_t output = (image.size() + 0xFFFFF) & ~std::size_t{0xFFFFF};
    image.resize(padded, 0);
    image.resize(output, 0xFF);
    return image;
}

bytes placeholder_image(std::size_t size)
{
    bytes image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // The fill runs through all 256 values in each 256 bytes, so a header byte overwritten by
    // mistake is unlikely to go unnoticed. The image needs at least 0x124 bytes to hold the
    // placeholder and the entry.
    put_text(image, 0x100, HEADER_PLACEHOLDER);
    put_long(image, 0x120, 0x200);
    return image;
}

run_result run(const std::vector<std::string>& args)
{
    // The pointers refer to the strings in `args`, which outlive the call.
    std::vector<const char*> argv{"Baxtrel"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    int code = run_baxtrel(static_cast<int>(argv.size()), argv.data(), fixed_date(), out, err);
    return {code, out.str(), err.str()};
}
