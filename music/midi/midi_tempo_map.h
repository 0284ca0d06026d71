// A MIDI file's tempo map: the tempo changes of its tracks merged by tick,
// turning a MIDI tick count since the start of a track into microseconds.
#pragma once

#include <cstdint>
#include <vector>

namespace cadenzo {

struct MidiTempoChange {
    uint64_t tick = 0;   // MIDI ticks since the start of the track
    uint32_t tempo = 0;  // microseconds per quarter note
};

class MidiTempoMap {
public:
    // `tempo` microseconds per `division` MIDI ticks until the first change.
    // Each change holds from its tick on; of changes on one tick the last in
    // `changes` wins.
    MidiTempoMap(uint32_t division, uint32_t tempo, std::vector<MidiTempoChange> changes);

    // Saturates at UINT64_MAX instead of wrapping.
    uint64_t Microseconds(uint64_t tick) const;

private:
    struct Segment {
        uint64_t tick = 0;
        uint64_t start = 0;  // microseconds at `tick`
        uint32_t tempo = 0;
    };
    uint64_t Span(uint64_t ticks, uint32_t tempo) const;

    uint32_t m_nDivision = 1;
    std::vector<Segment> m_Segments;
};

}  // namespace cadenzo
