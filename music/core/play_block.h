// What the preview plays: one song with copies of the project's tables
// (event indices refer to the whole project's instrument table and drum list).
#pragma once

#include <cstdint>
#include <vector>

#include "converted_song.h"
#include "instrument_record.h"

namespace cadenzo {

struct PreviewPlayBlock {
    std::vector<InstrumentRecord> instruments;
    std::vector<uint8_t> drums;  // MIDI note per drum-list index
    ConvertedSong song;
    uint32_t cursor = 0;  // index of the next event to play
};

}  // namespace cadenzo
