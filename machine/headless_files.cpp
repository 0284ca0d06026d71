#include "headless_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

void put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

void put_tag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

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
    std::vector<uint8_t> b;
    b.reserve(WAV_HEADER_SIZE + data_bytes);
    put_tag(b, "RIFF");
    put32(b, 36 + data_bytes);
    put_tag(b, "WAVE");
    put_tag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);         // PCM
    put16(b, 2);         // channels
    put32(b, rate);
    put32(b, rate * 4);  // bytes a second
    put16(b, 4);         // bytes a frame
    put16(b, 16);        // bits a sample
    put_tag(b, "data");
    put32(b, data_bytes);
    for (int16_t s : interleaved)
        put16(b, static_cast<uint16_t>(s));
    return write_whole_file(path, b.data(), b.size());
}

bool write_bmp(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
               uint32_t stride)
{
    const uint32_t row_padding = (4 - (width * 3) % 4) % 4;
    const uint32_t image_padded = (width * 3 + row_padding) * height;
    std::vector<uint8_t> b;
    b.reserve(BMP_HEADER_SIZE + image_padded);
    b.push_back('B');
    b.push_back('M');
    put32(b, BMP_HEADER_SIZE + image_padded);
    put32(b, 0);
    put32(b, BMP_HEADER_SIZE);
    put32(b, BMP_INFO_SIZE);
    put32(b, width);
    put32(b, height);
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, image_padded);
    for (int i = 0; i < 4; ++i)
        put32(b, 0);
    for (uint32_t y = height; y-- > 0;) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        for (uint32_t x = 0; x < width; ++x) {
            b.push_back(static_cast<uint8_t>(row[x]));
            b.push_back(static_cast<uint8_t>(row[x] >> 8));
            b.push_back(static_cast<uint8_t>(row[x] >> 16));
        }
        b.insert(b.end(), row_padding, 0);
    }
    return write_whole_file(path, b.data(), b.size());
}
