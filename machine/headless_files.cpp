/*
 * Reads and writes whole files through memory. The WAV and BMP writers size a buffer for header
 * and data, fill it front to back with le_writer, and hand it to write_whole_file, so no file is
 * opened before its contents are complete. The header size constants must match the fields
 * written, since the data follows directly after them.
 */
#include "headless_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

// A little-endian byte writer over a buffer sized in advance.
struct le_writer {
    // Held by reference and not grown: u8 does not check the index, so the caller's size must
    // cover each byte written.
    std::vector<uint8_t>& b;
    size_t at = 0;
    void u8(uint32_t v) { b[at++] = static_cast<uint8_t>(v); }
    void u16(uint32_t v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v)
    {
        // The low half goes first: 0x11223344 is stored as 44 33 22 11.
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void tag(const char* t)
    {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<uint8_t>(t[i]));
    }
};

constexpr uint32_t WAV_HEADER_SIZE = 44;
constexpr uint32_t BMP_HEADER_SIZE = 54;
constexpr uint32_t BMP_INFO_SIZE = 40;

}  // namespace

bool read_whole_file(const std::string& path, std::vector<uint8_t>* out, std::string* error)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        *error = std::strerror(errno);
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (f.bad()) {
        *error = "read error";
        return false;
    }
    return true;
}

bool write_whole_file(const std::string& path, const uint8_t* data, size_t length)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
    return static_cast<bool>(f);
}

bool write_wav(const std::string& path, const std::vector<int16_t>& interleaved, uint32_t rate)
{
    const uint32_t data_bytes = static_cast<uint32_t>(interleaved.size() * 2);
    std::vector<uint8_t> b(WAV_HEADER_SIZE + data_bytes);
    le_writer w{b};
    w.tag("RIFF");
    // The RIFF size leaves out the tag and itself: 44 - 8 = 36 header bytes plus the data.
    w.u32(36 + data_bytes);
    w.tag("WAVE");
    w.tag("fmt ");
    w.u32(16);
    w.u16(1);         // PCM
    w.u16(2);         // channels
    w.u32(rate);
    w.u32(rate * 4);  // bytes a second
    w.u16(4);         // bytes a frame
    w.u16(16);        // bits a sample
    w.tag("data");
    w.u32(data_bytes);
    for (int16_t s : interleaved)
        w.u16(static_cast<uint16_t>(s));
    return write_whole_file(path, b.data(), b.size());
}

bool write_bmp(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
               uint32_t stride)
{
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes and 1 of padding. The outer
    // modulo turns 4 into 0 when the row already fits, as with width 4.
    const uint32_t row_padding = (4 - (width * 3) % 4) % 4;
    const uint32_t image = (width * 3 + row_padding) * height;
    std::vector<uint8_t> b(BMP_HEADER_SIZE + image);
    le_writer w{b};
    w.u8('B');
    w.u8('M');
    w.u32(BMP_HEADER_SIZE + image);
    w.u32(0);
    w.u32(BMP_HEADER_SIZE);
    w.u32(BMP_INFO_SIZE);
    w.u32(width);
    w.u32(height);  // positive: bottom row first
    w.u16(1);
    w.u16(24);
    w.u32(0);
    w.u32(image);
    for (int i = 0; i < 4; ++i)
        w.u32(0);
    // Testing before the decrement lets the unsigned y reach row 0 without wrapping in the body;
    // height 0 writes no rows.
    for (uint32_t y = height; y-- > 0;) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        for (uint32_t x = 0; x < width; ++x) {
            w.u8(row[x]);        // blue
            w.u8(row[x] >> 8);   // green
            w.u8(row[x] >> 16);  // red
        }
        for (uint32_t i = 0; i < row_padding; ++i)
            w.u8(0);
    }
    return write_whole_file(path, b.data(), b.size());
}
