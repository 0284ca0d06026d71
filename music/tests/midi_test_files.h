// Test helpers: a scratch directory, standard MIDI files built byte by byte,
// and MIDI files made from midicsv text by the csvmidi tool.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "host_interfaces.h"
#include "scratch_dir.h"

namespace cadenzo::test {

// Writes `csv` (midicsv's text form) to `csv_path` and runs csvmidi on it; the MIDI file lands at
// `midi_path`. Returns csvmidi's exit status (-1 when it could not run).
int CsvToMidi(const std::string& csv, const std::string& csv_path, const std::string& midi_path);

std::vector<uint8_t> VarLen(uint32_t value);

// A busy format-1 song laid out as real game music is: a conductor track
// with tempo changes, six melodic tracks on MIDI channels 1-6 playing
// two-note chords at full velocity and volume, a drum track, and one more
// tempo change in a later track.
struct RealStyleSong {
    struct Tempo {
        uint64_t tick;
        uint32_t tempo;  // microseconds per quarter note
    };
    std::string csv;
    uint32_t division = 0;
    uint64_t end_tick = 0;         // MIDI tick of every melodic track's last note-off
    std::vector<Tempo> tempo_map;  // by tick
    // The time of a MIDI tick by the tempo map, worked out here apart from
    // the reader.
    double SecondsAt(uint64_t tick) const;
};
RealStyleSong MakeRealStyleSong();

// Bytes of a whole file: header then chunks.
class SmfBuilder {
public:
    // Starts with an "MThd" chunk of length 6.
    SmfBuilder(uint16_t format, uint16_t tracks, uint16_t division);
    // Starts empty.
    SmfBuilder() = default;
    // An "MTrk" chunk holding exactly `events`.
    SmfBuilder& Track(const std::vector<uint8_t>& events);
    SmfBuilder& Chunk(const char tag[4], const std::vector<uint8_t>& data);
    SmfBuilder& Raw(const std::vector<uint8_t>& bytes);
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// Concatenates byte lists, for writing events inline.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts);

// A format-1 file whose running status crosses a tempo event, a sysex and a
// real-time byte on channel 0, then ends on a silent note-on of channel 5
// that sets the running status the second track (a bare 71, 99) goes on
// with: notes 60, 62, 64, 65 on channel 0 and 71 on channel 5.
std::vector<uint8_t> RunningStatusFile();

class RecordingMessages final : public IMessageBox {
public:
    void Show(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

}  // namespace cadenzo::test
