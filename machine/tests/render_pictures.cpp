/*
 * Decodes BMP data into a top-down array of 0x00RRGGBB pixels and encodes such an array as a
 * run-length BMP with a colour table. read_picture checks the header, sizes the picture and hands
 * the pixel data to one of two decoders; both check bounds against the file's bytes and flip the
 * rows, which BMP stores bottom first. write_rle_picture emits the 8-bit form that read_picture
 * accepts, so a picture with sides up to MAX_SIDE compares equal after a round trip.
 */
#include "render_pictures.h"

#include <fstream>
#include <iterator>
#include <map>

namespace {

constexpr uint32_t FILE_HEADER = 14;
constexpr uint32_t INFO_HEADER = 40;
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
// Caps what a damaged header can make read_picture allocate, at 4096 x 4096 pixels. A negative
// height, BMP's mark for top-down rows, reads as a huge unsigned value and is refused by the same
// limit.
constexpr uint32_t MAX_SIDE = 4096;

// Little-endian reads without a bounds check: the caller must know that the 2 bytes from at, or 4
// for le32, exist.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at] | b[at + 1] << 8); }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

void put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

bool read_rgb24(const std::vector<uint8_t>& b, uint32_t offset, picture* p)
{
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
    const size_t stride = (size_t(p->width) * 3 + 3) & ~size_t(3);
    if (offset + stride * p->height > b.size())
        return false;
    for (uint32_t y = 0; y < p->height; ++y) {
        const size_t row = offset + stride * (p->height - 1 - y);
        for (uint32_t x = 0; x < p->width; ++x) {
            const size_t at = row + 3 * size_t(x);
            p->rgb[size_t(y) * p->width + x] = uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16);
        }
    }
    return true;
}

// Run-length 8-bit data: count + index pairs, absolute runs, line and picture ends.
bool read_rle8(const std::vector<uint8_t>& b, uint32_t offset, const std::vector<uint32_t>& colours,
               picture* p)
{
    size_t at = offset;
    uint32_t x = 0, y = 0;  // y counts rows from the bottom
    // Refuses a pixel past the row or the picture, or an index beyond the colour table, so a bad
    // file fails instead of writing outside rgb.
    auto put = [&](uint8_t index) {
        if (x >= p->width || y >= p->height || index >= colours.size())
            return false;
        p->rgb[size_t(p->height - 1 - y) * p->width + x++] = colours[index];
        return true;
    };
    while (at + 2 <= b.size()) {
        const uint8_t n = b[at], c = b[at + 1];
        at += 2;
        if (n) {
            for (uint32_t i = 0; i < n; ++i)
                if (!put(c))
                    return false;
        } else if (c == 0) {
            x = 0;
            ++y;
        } else if (c == 1) {
            return true;
        } else if (c == 2) {
            return false;  // deltas are not written here
        } else {
            if (at + c > b.size())
                return false;
            for (uint32_t i = 0; i < c; ++i)
                if (!put(b[at + i]))
                    return false;
            // Absolute runs are padded to an even length: 3 indices take 4 bytes.
            at += c + (c & 1);
        }
    }
    // The data ran out before the end-of-picture code, so the file counts as cut short.
    return false;
}

}  // namespace

bool read_picture(const std::string& path, picture* p, std::string* error)
{
    std::ifstream f(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    if (b.size() < FILE_HEADER + INFO_HEADER || b[0] != 'B' || b[1] != 'M') {
        *error = path + ": not a BMP file";
        return false;
    }
    const uint32_t offset = le32(b, 10), width = le32(b, 18), height = le32(b, 22);
    const uint32_t bits = le16(b, 28), compression = le32(b, 30);
    if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE || offset > b.size()) {
        *error = path + ": bad size";
        return false;
    }
    p->width = width;
    p->height = height;
    p->rgb.assign(size_t(width) * height, 0);
    bool ok = false;
    if (bits == 24 && compression == BI_RGB) {
        ok = read_rgb24(b, offset, p);
    } else if (bits == 8 && compression == BI_RLE8) {
        // A count of 0 stands for the full 256 entries.
        const uint32_t count = le32(b, 46) ? le32(b, 46) : 256;
        const size_t table = FILE_HEADER + le32(b, 14);
        // The table must end at or before the pixel data; offset was checked against the file
        // size, so the reads below stay within the file.
        if (count <= 256 && table + 4 * size_t(count) <= offset) {
            std::vector<uint32_t> colours(count);
            for (uint32_t i = 0; i < count; ++i)
                colours[i] = le32(b, table + 4 * i) & 0xFFFFFF;
            ok = read_rle8(b, offset, colours, p);
        }
    }
    if (!ok)
        *error = path + ": not a 24-bit or 8-bit run-length BMP, or cut short";
    return ok;
}

bool write_rle_picture(const std::string& path, const picture& p)
{
    std::map<uint32_t, uint8_t> index;
    std::vector<uint32_t> colours;
    for (uint32_t c : p.rgb)
        if (!index.count(c)) {
            // An index is one byte. Giving up here, before the file is opened, leaves an existing
            // reference untouched.
            if (colours.size() == 256)
                return false;
            index[c] = uint8_t(colours.size());
            colours.push_back(c);
        }
    std::vector<uint8_t> data;
    for (uint32_t y = p.height; y-- > 0;) {
        const uint32_t* row = p.rgb.data() + size_t(y) * p.width;
        for (uint32_t x = 0; x < p.width;) {
            uint32_t n = 1;
            // A run's count is one byte, so 320 equal pixels become runs of 255 and 65.
            while (x + n < p.width && n < 255 && row[x + n] == row[x])
                ++n;
            data.push_back(uint8_t(n));
            data.push_back(index[row[x]]);
            x += n;
        }
        data.push_back(0);
        data.push_back(0);
    }
    data.push_back(0);
    data.push_back(1);

    const uint32_t offset = FILE_HEADER + INFO_HEADER + 4 * uint32_t(colours.size());
    std::vector<uint8_t> b = {'B', 'M'};
    put32(b, offset + uint32_t(data.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, INFO_HEADER);
    put32(b, p.width);
    put32(b, p.height);
    put16(b, 1);
    put16(b, 8);
    put32(b, BI_RLE8);
    put32(b, uint32_t(data.size()));
    put32(b, 2835);  // 72 dots an inch
    put32(b, 2835);
    put32(b, uint32_t(colours.size()));
    put32(b, 0);
    for (uint32_t c : colours)
        put32(b, c);
    b.insert(b.end(), data.begin(), data.end());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return bool(f);
}
