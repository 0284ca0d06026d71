#include "wav_file.h"

#include <vector>

namespace {

constexpr uint16_t pcm_format = 1;
constexpr uint16_t channels = 2;
constexpr uint16_t bits_per_sample = 16;
constexpr uint16_t frame_bytes = channels * bits_per_sample / 8;

void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, uint16_t(v));
    put16(out, uint16_t(v >> 16));
}

void put_tag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace

bool wav_write_header(std::FILE* f, uint32_t rate, uint32_t frames)
{
    const uint32_t data_bytes = frames * frame_bytes;
    std::vector<uint8_t> h;
    put_tag(h, "RIFF");
    put32(h, wav_header_size - 8 + data_bytes);
    put_tag(h, "WAVE");
    put_tag(h, "fmt ");
    put32(h, 16);
    put16(h, pcm_format);
    put16(h, channels);
    put32(h, rate);
    put32(h, rate * frame_bytes);
    put16(h, frame_bytes);
    put16(h, bits_per_sample);
    put_tag(h, "data");
    put32(h, data_bytes);
    return std::fwrite(h.data(), 1, h.size(), f) == h.size();
}

bool wav_write_frames(std::FILE* f, const int16_t* left, const int16_t* right, int frames)
{
    std::vector<uint8_t> out;
    out.reserve(size_t(frames) * frame_bytes);
    for (int i = 0; i < frames; ++i) {
        put16(out, uint16_t(left[i]));
        put16(out, uint16_t(right[i]));
    }
    return std::fwrite(out.data(), 1, out.size(), f) == out.size();
}
