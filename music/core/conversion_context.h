// The tables one conversion run fills, shared by every song of the run:
// the instrument table, the drum list and the song under construction.
// Converters reach the document only through this object.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "converted_song.h"
#include "host_interfaces.h"
#include "instrument_record.h"
#include "music_event.h"

namespace cadenzo {

inline constexpr int kLibraryPrograms = 128;
using InstrumentLibrary = std::array<InstrumentRecord, kLibraryPrograms>;

// The event's 14-bit index field names at most this many instruments.
inline constexpr std::size_t kMaxInstruments = kMaxEventIndex + 1;
inline constexpr std::size_t kMaxDrums = 128;

class ConversionContext {
public:
    ConversionContext(const InstrumentLibrary& library, IMessageBox& messages);

    // The library record of a MIDI program (program & 127).
    const InstrumentRecord& LibraryInstrument(uint8_t program) const;
    // Plain message boxes that do not stop the conversion.
    IMessageBox& Messages() { return m_Messages; }

    // Index of an identical record already in the table, else the record is
    // appended. Throws CBuildMusicException("太多的音色数据") when the table is
    // full.
    int AddInstrument(const InstrumentRecord& record);
    // Index of note & 127 in the drum list, appended when new.
    int AddDrum(uint8_t note);

    // Appends to the song under construction, starting one if there is none.
    // A delta beyond kMaxEventDelta is split: filler events that change
    // nothing audible carry the excess, the event itself the rest.
    void AppendEvent(const MusicEvent& event);
    void AppendKeyOff(uint32_t delta, uint8_t channel);

    // Every converter starts with no song under construction.
    void StartSong();
    // The song under construction, or null when no event was appended.
    ConvertedSong* Song();
    // Hands out the song under construction (none without events) and
    // starts afresh.
    std::optional<ConvertedSong> TakeSong();

    const std::vector<InstrumentRecord>& Instruments() const { return m_Instruments; }
    const std::vector<uint8_t>& Drums() const { return m_Drums; }
    // Empties the instrument table, the drum list and the song.
    void Clear();

private:
    struct ChannelTrace {
        bool sounding = false;
        uint8_t block = 0;
        uint16_t fnumber = 0;
    };
    MusicEvent FillerEvent() const;
    void Store(const MusicEvent& event);

    const InstrumentLibrary& m_Library;
    IMessageBox& m_Messages;
    std::vector<InstrumentRecord> m_Instruments;
    std::vector<uint8_t> m_Drums;
    std::optional<ConvertedSong> m_Song;
    std::array<ChannelTrace, kFmChannels> m_Trace{};
};

}  // namespace cadenzo
