// The console forms of a song and an instrument: the play-data stream the
// console's sound driver reads, and the instrument in register form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "converted_song.h"
#include "instrument_record.h"
#include "stream_blk.h"

namespace cadenzo {

// Widths of the stream's fields.
inline constexpr uint32_t kStreamMaxChannel = 7;
inline constexpr uint32_t kStreamMaxIndex = 0x3FFF;
inline constexpr uint32_t kStreamMaxBlock = 7;
inline constexpr uint32_t kStreamMaxFnumber = 0x7FF;
// The song entry's event count is a 16-bit word.
inline constexpr uint32_t kStreamMaxEvents = 0xFFFF;

// Second words of a sounding event: bits 15-14 tell the kinds apart.
inline constexpr uint16_t kStreamDrumTag = 0x4000;
inline constexpr uint16_t kStreamFrequencyTag = 0x8000;

inline constexpr std::size_t kExportedInstrumentBytes = 28;
using ExportedInstrument = std::array<uint8_t, kExportedInstrumentBytes>;

// True when every event of the song fits the stream's fields exactly, so
// nothing would be cut off.
bool SongFitsStream(const ConvertedSong& song);

// The stream of a song that fits (SongFitsStream).
CStreamBlk BuildPlayData(const ConvertedSong& song);

ExportedInstrument ExportInstrument(const InstrumentRecord& record);

}  // namespace cadenzo
