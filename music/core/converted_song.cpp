/*
 * Flattens a song byte by byte, PutWord for the header and PackMusicEvent for the events, so the
 * block does not depend on host byte order or struct padding.
 */
#include "converted_song.h"

namespace cadenzo {

namespace {

void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

std::vector<uint8_t> PackConvertedSong(const ConvertedSong& song)
{
    std::vector<uint8_t> out;
    // Two events need 28 + 2 x 8 = 44 bytes, reserved in one allocation.
    out.reserve(kSongHeaderBytes + kMusicEventBytes * song.events.size());
    for (uint32_t word : {song.EventCount(), song.tick_count, song.notes, song.dropped_polyphony,
                          song.dropped_channel, song.stolen, song.channel6_off}) {
        PutWord(out, word);
    }
    for (const MusicEvent& event : song.events) {
        const PackedMusicEvent packed = PackMusicEvent(event);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

}  // namespace cadenzo
