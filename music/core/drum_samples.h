// Drum samples: MIDI notes of channel 10 play recorded WAV files, a 16-bit
// set for the preview and an 8 kHz 8-bit set for the console data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data_paths.h"
#include "host_interfaces.h"

namespace cadenzo {

// The canonical header read as one block.
inline constexpr std::size_t kWavHeaderBytes = 44;
inline constexpr std::size_t kWavChannelsOffset = 22;
inline constexpr std::size_t kWavRateOffset = 24;
inline constexpr std::size_t kWavBitsOffset = 34;
inline constexpr std::size_t kWavDataSizeOffset = 40;

inline constexpr uint32_t kExportDrumRate = 8000;
inline constexpr uint16_t kExportDrumBits = 8;
// Unsigned 8-bit silence appended behind every export sample.
inline constexpr uint8_t kExportSilence = 0x80;
inline constexpr std::size_t kExportSilenceBytes = 16;
// The sample data of a preview drum: over 23 s of 44.1 kHz 16-bit mono, far
// beyond any drum, and all 128 notes together stay below 300 MB.
inline constexpr uint32_t kMaxPreviewDrumBytes = uint32_t{2} << 20;
// The export sample count is a 16-bit word.
inline constexpr uint32_t kMaxExportSamples = 0xFFFF;

// One drum name per MIDI note.
inline constexpr int kDrumNotes = 128;

// The file name (without extension) of a note's drum; several notes share one.
const char* DrumName(uint8_t note);

std::string PreviewDrumPath(const DataPaths& paths, uint8_t note);
std::string ExportDrumPath(const DataPaths& paths, uint8_t note);

// Every data file the converter may read: the default library and the drums
// of both sets, wherever each is found. No output may replace one of them.
std::vector<std::string> DataFilesRead(const DataPaths& paths);

struct PreviewDrumSample {
    std::string name;           // base name without directory and extension
    uint32_t sample_count = 0;  // data bytes / 2
    uint32_t sample_rate = 0;
    std::vector<uint8_t> data;  // the data bytes as read (16-bit little-endian)
};

// None, after a message box, when the file is no usable mono RIFF file or
// holds more than kMaxPreviewDrumBytes of sample data.
std::optional<PreviewDrumSample> LoadPreviewDrum(const std::string& path, IMessageBox& messages);

struct ExportDrumSample {
    uint16_t sample_count = 0;
    // sample_count unsigned 8-bit samples, then kExportSilenceBytes of silence.
    std::vector<uint8_t> samples;
};

// The 8 kHz 8-bit mono sample at `path`; failures throw CBuildMusicException
// with a text naming the path.
ExportDrumSample LoadExportDrum(const std::string& path);

}  // namespace cadenzo
