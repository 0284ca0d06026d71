/*
 * Turns a list of tempo changes into segments ordered by tick, each storing the microseconds at
 * which it begins. The constructor accumulates those starts once; a query then finds its segment
 * by binary search and adds the time elapsed inside it. Sums and products clamp at the 64-bit
 * maximum.
 */
#include "midi_tempo_map.h"

#include <algorithm>

namespace cadenzo {

namespace {

uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

uint64_t SaturatingMultiply(uint64_t a, uint64_t b)
{
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

}  // namespace

MidiTempoMap::MidiTempoMap(uint32_t division, uint32_t tempo, std::vector<MidiTempoChange> changes)
    : m_nDivision(division == 0 ? 1 : division)
{
    std::stable_sort(changes.begin(), changes.end(),
                     [](const MidiTempoChange& a, const MidiTempoChange& b) { return a.tick < b.tick; });
    m_Segments.push_back(Segment{0, 0, tempo});
    for (const MidiTempoChange& change : changes) {
        Segment& last = m_Segments.back();
        // A change on the segment's own tick replaces its tempo, so a change at tick 0 overrides
        // the initial tempo and segment ticks stay strictly increasing.
        if (change.tick == last.tick) {
            last.tempo = change.tempo;
            continue;
        }
        const uint64_t start = SaturatingAdd(last.start, Span(change.tick - last.tick, last.tempo));
        m_Segments.push_back(Segment{change.tick, start, change.tempo});
    }
}

// `ticks` x tempo / division without losing the fraction of a quarter note
// and without overflowing on long spans.
uint64_t MidiTempoMap::Span(uint64_t ticks, uint32_t tempo) const
{
    const uint64_t quarters = SaturatingMultiply(ticks / m_nDivision, tempo);
    // The remainder is below the 32-bit division, so its product with the tempo fits 64 bits. With
    // division 480 and tempo 500000, tick 720 gives 500000 + 250000.
    return SaturatingAdd(quarters, ticks % m_nDivision * tempo / m_nDivision);
}

uint64_t MidiTempoMap::Microseconds(uint64_t tick) const
{
    const auto after =
        std::upper_bound(m_Segments.begin(), m_Segments.end(), tick,
                         [](uint64_t t, const Segment& segment) { return t < segment.tick; });
    const Segment& segment = *(after - 1);
    return SaturatingAdd(segment.start, Span(tick - segment.tick, segment.tempo));
}

}  // namespace cadenzo
