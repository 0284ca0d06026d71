/*
 * Writes the fixed 44-byte header and the sample data of a stereo PCM file to a stream the caller
 * has opened. Nothing seeks, so the header goes first with the final frame count, and the frames
 * written afterwards must add up to it. Both functions build their bytes in memory, independent of
 * the host's byte order, and return false on a short write.
 */
#include "wav_file.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t pcm_format = 1;
constexpr uint16_t channels = 2;
constexpr uint16_t bits_per_sample = 16;
constexpr uint16_t frame_bytes = channels * bits_per_sample / 8;

// Little-endian stores into a byte buffer; each returns the next position.
uint8_t* put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    return p + 2;
}

uint8_t* put32(uint8_t* p, uint32_t v) { return put16(put16(p, uint16_t(v)), uint16_t(v >> 16)); }

uint8_t* put_tag(uint8_t* p, const char* tag)
{
    std::memcpy(p, tag, 4);
    return p + 4;
}

} // namespace

bool wav_write_header(std::FILE* f, uint32_t rate, uint32_t frames)
{
    // `frames` may be at most 1073741814, or the RIFF size below would exceed 32 bits.
    const uint32_t data_bytes = frames * frame_bytes;
    std::array<uint8_t, wav_header_size> h{};
    uint8_t* p = put_tag(h.data(), "RIFF");
    // The RIFF size leaves out its own tag and size field: 100 frames hold 400 bytes and give 436.
    p = put32(p, wav_header_size - 8 + data_bytes);
    p = put_tag(p, "WAVE");
    p = put_tag(p, "fmt ");
    p = put32(p, 16);
    p = put16(p, pcm_format);
    p = put16(p, channels);
    p = put32(p, rate);
    p = put32(p, rate * frame_bytes);
    p = put16(p, frame_bytes);
    p = put16(p, bits_per_sample);
    p = put_tag(p, "data");
    put32(p, data_bytes);
    return std::fwrite(h.data(), 1, h.size(), f) == h.size();
}

bool wav_write_frames(std::FILE* f, const int16_t* left, const int16_t* right, int frames)
{
    // Must come before the size_t conversion, which would turn a negative count into a huge size.
    if (frames <= 0)
        return true;
    std::vector<uint8_t> out(size_t(frames) * frame_bytes);
    uint8_t* p = out.data();
    for (int i = 0; i < frames; ++i)
        p = put16(put16(p, uint16_t(left[i])), uint16_t(right[i]));
    return std::fwrite(out.data(), 1, out.size(), f) == out.size();
}
