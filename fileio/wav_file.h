// The one WAV writer: 16-bit stereo PCM at 22050 Hz, the rate of every
// program's sound.
#pragma once

#include "fileio.h"

namespace fileio {

constexpr uint32_t wav_rate = 22050;
constexpr uint32_t wav_header_size = 44;
constexpr uint32_t wav_frame_bytes = 4;  // two 16-bit samples
// The RIFF sizes are 32-bit: the data may take 2^32 - 1 bytes less the header after the size field.
constexpr uint64_t wav_max_frames = (0xFFFFFFFFull - (wav_header_size - 8)) / wav_frame_bytes;

// Refuses a sound of `frames` frames that no WAV file can hold, with a
// message that gives its length.
result wav_check_frames(const std::string& path, uint64_t frames);

// A WAV file written as its frames come; the sizes are filled in at the end.
struct wav_output {
    output_file file;
    uint64_t frames = 0;
};

result wav_begin(wav_output& wav, const std::string& path);
// The same as one output of `set`: `wav_end` fills in the sizes and the
// set's commit puts the file in place.
result wav_begin(wav_output& wav, const std::string& path, output_set& set);
// `frames` interleaved left/right frames; false once anything failed or the
// file would pass the limit.
bool wav_write(wav_output& wav, const int16_t* interleaved, size_t frames);
// The same from separate left and right buffers.
bool wav_write_sides(wav_output& wav, const int16_t* left, const int16_t* right, size_t frames);
// Fills in the sizes, leaving the file for its set to commit.
bool wav_end(wav_output& wav);
// Fills in the sizes and puts the file in place.
result wav_finish(wav_output& wav);

// The whole sound at once.
result write_wav(const std::string& path, const int16_t* interleaved, size_t frames);

// The 44-byte header of a file of `frames` frames.
std::vector<uint8_t> wav_header(uint64_t frames);

// The same for other PCM formats (the converter's mono drum samples) and
// `data_bytes` bytes of samples.
struct wav_format {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
};
std::vector<uint8_t> wav_header(const wav_format& format, uint32_t data_bytes);

}  // namespace fileio
