// A converted song: header counters and music events in time order.
#pragma once

#include <cstdint>
#include <vector>

#include "music_event.h"

namespace cadenzo {

inline constexpr std::size_t kSongHeaderBytes = 28;

struct ConvertedSong {
    // Header words 1-6 (word 0, the event count, is events.size()).
    uint32_t tick_count = 0;         // length of the song in ticks
    uint32_t notes = 0;              // note-ons seen on MIDI channels other than 10
    uint32_t dropped_polyphony = 0;  // dropped: voice slot beyond the polyphony
    uint32_t dropped_channel = 0;    // dropped: no FM channel free or takeable
    uint32_t stolen = 0;             // channels stolen from other notes
    uint32_t channel6_off = 0;       // 1: FM channel 6 unavailable to FM notes
    std::vector<MusicEvent> events;  // every delta <= kMaxEventDelta

    uint32_t EventCount() const { return static_cast<uint32_t>(events.size()); }
    bool operator==(const ConvertedSong&) const = default;
};

// The song as one block: seven little-endian 32-bit header words, then
// event count x 8 bytes of packed events.
std::vector<uint8_t> PackConvertedSong(const ConvertedSong& song);

}  // namespace cadenzo
