// The converters as the conversion pipeline sees them. The MIDI and GYM
// converters implement this; tests fake it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "conversion_context.h"
#include "converted_song.h"

namespace cadenzo {

// GYM status codes of the last file operation.
inline constexpr uint16_t kGymStatusOk = 0;
inline constexpr uint16_t kGymStatusCannotOpen = 0x8100;
inline constexpr uint16_t kGymStatusPacked = 0x8201;
inline constexpr uint16_t kGymStatusListed = 0x8400;

// The GYM files of one pipeline run: collected, preprocessed once into note
// events and a merged snapshot table, then converted one by one.
class IGymConverter {
public:
    virtual ~IGymConverter() = default;
    // Reads the file into the run; kGymStatusListed for a path already there.
    // Failures to read throw CBuildMusicException.
    virtual uint16_t AddGymFile(const std::string& path) = 0;
    // Decodes every added file and merges their snapshots; result 1.
    virtual int PreprocessGymFiles() = 0;
    // The song of one added file (none when it made no event). Throws
    // CBuildMusicException for a path that was not added.
    virtual std::optional<ConvertedSong> ConvertGymFile(ConversionContext& context,
                                                        const std::string& path) = 0;
};

class IMusicConverters {
public:
    virtual ~IMusicConverters() = default;
    // A fresh GYM converter for one pipeline run.
    virtual std::unique_ptr<IGymConverter> CreateGymConverter() = 0;
    // The song of one MIDI file (none when it made no event); failures throw
    // CBuildMusicException.
    virtual std::optional<ConvertedSong> ConvertMidiFile(ConversionContext& context,
                                                         const std::string& path, uint32_t polyphony,
                                                         uint8_t channel_mask) = 0;
};

}  // namespace cadenzo
