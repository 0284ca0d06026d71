#include "wav_file.h"
#include "little_endian.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace fileio {

namespace {

constexpr uint16_t pcm_format = 1;
constexpr uint16_t channels = 2;
constexpr uint16_t bits_per_sample = 16;
constexpr uint32_t fmt_chunk_size = 16;
constexpr size_t chunk_frames = 4096;

// h:mm:ss of a number of frames at the WAV rate.
std::string duration(uint64_t frames)
{
    const uint64_t seconds = frames / wav_rate;
    char text[48];
    std::snprintf(text, sizeof text, "%" PRIu64 ":%02u:%02u", seconds / 3600,
                  unsigned(seconds / 60 % 60), unsigned(seconds % 60));
    return text;
}

}  // namespace

std::vector<uint8_t> wav_header(const wav_format& format, uint32_t data_bytes)
{
    // Bits are rounded up to whole bytes: 16-bit stereo gives 2 * 2 = 4, 12-bit mono 1 * 2 = 2.
    const uint32_t block_align = format.channels * ((format.bits + 7u) / 8u);
    std::vector<uint8_t> h(wav_header_size, 0);
    std::memcpy(&h[0], "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, its own field included: 36 plus the data.
    put32(&h[4], wav_header_size - 8 + data_bytes);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put32(&h[16], fmt_chunk_size);
    put16(&h[20], pcm_format);
    put16(&h[22], format.channels);
    put32(&h[24], format.rate);
    put32(&h[28], format.rate * block_align);
    put16(&h[32], block_align);
    put16(&h[34], format.bits);
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], data_bytes);
    return h;
}

std::vector<uint8_t> wav_header(uint64_t frames)
{
    // The cast loses nothing up to wav_max_frames, which callers here check beforehand.
    return wav_header(wav_format{channels, wav_rate, bits_per_sample},
                      static_cast<uint32_t>(frames * wav_frame_bytes));
}

result wav_check_frames(const std::string& path, uint64_t frames)
{
    if (frames <= wav_max_frames)
        return {};
    return failure(path + ": the sound would be " + duration(frames) + " long (" +
                   std::to_string(frames) + " frames), more than the " + duration(wav_max_frames) +
                   " a WAV file can hold");
}

result wav_begin(wav_output& wav, const std::string& path)
{
    wav.frames = 0;
    if (!output_begin(wav.file, path))
        return wav.file.state;
    const std::vector<uint8_t> h = wav_header(0);
    output_write(wav.file, h.data(), h.size());
    return wav.file.state;
}

bool wav_write(wav_output& wav, const int16_t* interleaved, size_t frames)
{
    if (!wav.file.state)
        return false;
    // Tested before this call writes anything. Storing the refusal in the state makes the later
    // commit remove the file.
    if (wav.frames + frames > wav_max_frames) {
        wav.file.state = wav_check_frames(wav.file.path, wav.frames + frames);
        return false;
    }
    uint8_t bytes[chunk_frames * wav_frame_bytes];
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min(chunk_frames, frames - done);
        // Two samples a frame, each stored low byte first whatever the machine's own order.
        for (size_t i = 0; i < 2 * n; ++i)
            put16(bytes + 2 * i, static_cast<uint16_t>(interleaved[2 * done + i]));
        if (!output_write(wav.file, bytes, n * wav_frame_bytes))
            return false;
        done += n;
    }
    // Counted only once all chunks are written, as the final header is built from this number.
    wav.frames += frames;
    return true;
}

bool wav_write_sides(wav_output& wav, const int16_t* left, const int16_t* right, size_t frames)
{
    int16_t pairs[2 * chunk_frames];
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min(chunk_frames, frames - done);
        for (size_t i = 0; i < n; ++i) {
            pairs[2 * i] = left[done + i];
            pairs[2 * i + 1] = right[done + i];
        }
        if (!wav_write(wav, pairs, n))
            return false;
        done += n;
    }
    return wav.file.state.ok;
}

result wav_begin(wav_output& wav, const std::string& path, output_set& set)
{
    set.files.push_back(&wav.file);
    return wav_begin(wav, path);
}

bool wav_end(wav_output& wav)
{
    const std::vector<uint8_t> h = wav_header(wav.frames);
    return output_write_at(wav.file, 0, h.data(), h.size());
}

result wav_finish(wav_output& wav)
{
    wav_end(wav);
    return output_commit(wav.file);
}

result write_wav(const std::string& path, const int16_t* interleaved, size_t frames)
{
    // Checked first, so a sound that is too long never creates a temporary file.
    const result fits = wav_check_frames(path, frames);
    if (!fits)
        return fits;
    wav_output wav;
    if (wav_begin(wav, path))
        wav_write(wav, interleaved, frames);
    // Runs even after a failed begin or write: it then writes nothing, cleans up and returns the
    // first failure.
    return wav_finish(wav);
}

}  // namespace fileio
